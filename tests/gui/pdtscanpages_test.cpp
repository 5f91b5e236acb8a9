// The PDT scan pages in the main frame: opened and closed on default and full tables of two
// sub-types without a change, and edited as a user does: cells typed in both decimal separators,
// records added, deleted and moved on both grids, bands changed with the question answered.

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/records.h"
#include "core/pdt/pdtquickexch.h"
#include "core/pdt/pdtscanparamform.h"
#include "core/pdt/pdtscanrules.h"
#include "framefixture.h"
#include "gui/app/askyesno.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/pages/pdt/pdtscanexfixchfrm.h"
#include "gui/pages/pdt/pdtscanfixchfrm.h"
#include "gui/pages/pdt/pdtscanflexchfrm.h"
#include "gui/pages/pdt/pdtscanquickexchctrlch.h"
#include "gui/pages/pdt/pdtscanscanfrm.h"
#include "gui/pages/secondgrid.h"
#include "loglines.h"
#include "pageinput.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace PdtScan;

namespace {

constexpr int kFixed = 32933;
constexpr int kExtended = 34047;
constexpr int kFlexible = 32995;
constexpr int kQuick = 33964;
constexpr int kScan = 32993;
constexpr int kCommands[] = {kFixed, kExtended, kFlexible, kQuick, kScan};

class PdtScanPages : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (!HasFatalFailure())
            openOn(0x32, false);
    }
    void TearDown() override
    {
        SetAskYesNoForTests(nullptr);
        ShippedDirFixture::TearDown();
    }
    void openOn(int subType, bool full)
    {
        m_frame.reset();
        useImage("VR615", subType, 1, 400, 470);
        if (full)
            fillFull();
        createFrame();
        m_frame->show();
    }
    // 200 flexible and fixed channels, 10 extra channels, 20 bands with 200 channels on them and
    // 32 quick-exchange entries, off the raster and with odd Flags, as a file may hold them.
    void fillFull()
    {
        CMachineData& m = *m_image;
        for (int i = 0; i < PDT_FLEX_CHANNELS; ++i) {
            PDT_FLEX_CHANNEL_ENTRY& e = m.m_pdtFlexChannels[i];
            e = m.m_pdtFlexChannels[0];
            e.State = uint16_t(i + 1);
            e.Number = uint16_t(i + 1);
            e.Freq1 = 400000000 + uint32_t(i) * 12345;
            e.Byte2 = uint8_t(i % 4); // 3 is no option the page offers
            setName(e.Name, QStringLiteral("Flex %1").arg(i + 1));
        }
        for (int i = 0; i < PDT_FIXED_CHANNELS; ++i) {
            PDT_FIXED_CHANNEL_ENTRY& e = m.m_pdtFixedChannels.Entries[i];
            e = m.m_pdtFixedChannels.Entries[0];
            e.State = uint16_t(i + 1);
            e.Word2 = uint16_t(3360 - i);
            e.Freq2 = 400000001 + uint32_t(i);
            SetLabel(e, QStringLiteral("Fixed %1").arg(i + 1));
            SetFlags(e, uint8_t(i % 3));
            PDT_FIXED_CHANNEL_ENTRY& x = m.m_pdtExtFixedChannels.Entries[i];
            x = e;
            x.Word2 = uint16_t(i + 1);
        }
        for (int i = 0; i < PDT_EXTRA_FIXED_CHANNELS; ++i) {
            m.m_pdtExtraFixedChannels.Entries[i] = m.m_pdtFixedChannels.Entries[i];
            m.m_pdtExtraFixedChannels.Entries[i].Word12 = 0; // a code the page would not take
        }
        for (int k = 0; k < kBands; ++k)
            WriteBand(m.m_pdtExtFixedChannels, k,
                      Band{400012500 + uint32_t(k) * 1000000, 410012500, uint8_t(k + 1), uint8_t(k % 2),
                           uint8_t(k % 17), 4, uint16_t(k * 10 + 1), uint16_t(k * 10 + 10)});
        CPdtQuickExch quick(m);
        for (int s = 0; s < CPdtQuickExch::kEntries; ++s)
            quick.Write(s, {uint16_t(s + 1), uint16_t(s + 100), uint16_t(s == 3 ? 0xFFFF : s + 7),
                            s % 2 ? QStringLiteral("Q%1").arg(s) : QString()});
    }
    static void editCell(CGridPage* page, int row, int col, const QString& text)
    {
        clickCell(page->Grid(), row, col);
        ASSERT_TRUE(page->CellEdit()->isVisible()) << row << "," << col;
        page->CellEdit()->selectAll();
        QTest::keyClick(page->CellEdit(), Qt::Key_Delete);
        QTest::keyClicks(page->CellEdit(), text);
        ASSERT_TRUE(page->CommitEditor());
    }
    static void editCell(CSecondGrid* grid, int row, int col, const QString& text)
    {
        clickCell(grid->Grid(), row, col);
        ASSERT_TRUE(grid->CellEdit()->isVisible()) << row << "," << col;
        grid->CellEdit()->selectAll();
        QTest::keyClick(grid->CellEdit(), Qt::Key_Delete);
        QTest::keyClicks(grid->CellEdit(), text);
        grid->CommitEditor();
    }
    static void chooseCell(CSecondGrid* grid, int row, int col, int data)
    {
        clickCell(grid->Grid(), row, col);
        ASSERT_TRUE(grid->CellCombo()->isVisible()) << row << "," << col;
        grid->CellCombo()->setCurrentIndex(grid->CellCombo()->findData(data));
        grid->CommitEditor();
    }
    static QString cell(CFlexGrid* grid, int row, int col) { return grid->GetTextMatrix(row, col); }
    static void press(QWidget* page, int id)
    {
        auto* b = page->findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
};

// Every scan page opened and closed keeps the image byte for byte (the page-only quick-exchange
// table too) and flags nothing, on the defaults and full tables of both layouts.
TEST_F(PdtScanPages, OpenAndCloseKeepTheImage)
{
    for (const int subType : {0x12, 0x32})
        for (const bool full : {false, true}) {
            openOn(subType, full);
            for (const int command : kCommands) {
                SCOPED_TRACE(QStringLiteral("%1 sub-type %2 full %3")
                                 .arg(command)
                                 .arg(subType)
                                 .arg(full)
                                 .toStdString());
                const QByteArray before = bytes();
                const PDT_PAGE_BLOCKS pages = m_image->m_pdtPageBlocks;
                g_bModified = 0;
                QMdiSubWindow* window = m_frame->OnPageCommand(command);
                ASSERT_NE(window, nullptr);
                QCoreApplication::processEvents();
                ASSERT_NE(qobject_cast<CPageView*>(window->widget()), nullptr);
                deactivate(*m_frame);
                closeAll();
                EXPECT_EQ(g_bModified, 0);
                EXPECT_TRUE(bytes() == before);
                EXPECT_TRUE(m_image->m_pdtPageBlocks == pages);
            }
        }
}

TEST_F(PdtScanPages, FlexibleChannelsAddDeleteAndTypeFrequencies)
{
    auto* page = open<CPdtScanFlexChFrm>(kFlexible);
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 4; ++i)
        page->OnAdd();
    ASSERT_EQ(page->Grid()->GetRows(), 6);
    EXPECT_EQ(cell(page->Grid(), 2, 1), u"2"_qs);
    EXPECT_EQ(cell(page->Grid(), 2, 2), u"410.037500"_qs);
    EXPECT_EQ(cell(page->Grid(), 2, 3), u"400.037500"_qs);
    EXPECT_EQ(cell(page->Grid(), 2, 6), u"002"_qs);

    // Index 3 deleted, then added again: its row is the third.
    page->Grid()->SetRow(3);
    page->OnDelete();
    EXPECT_EQ(m_image->m_pdtFlexChannels[2].State, 0xFFFF);
    page->OnAdd();
    EXPECT_EQ(page->SlotOfRow(3), 2);
    EXPECT_EQ(page->Grid()->GetRow(), 3);

    // Typed frequencies reach the image exactly, in either separator; out of band is limited.
    editCell(page, 1, 3, u"465.0125"_qs);
    EXPECT_EQ(m_image->m_pdtFlexChannels[0].Freq1, 465012500u);
    g_strDecimalSep = u","_qs;
    editCell(page, 1, 2, u"466,05"_qs);
    EXPECT_EQ(m_image->m_pdtFlexChannels[0].Freq2, 466050000u);
    EXPECT_EQ(cell(page->Grid(), 1, 2), u"466,050000"_qs);
    editCell(page, 2, 2, u"520"_qs);
    EXPECT_EQ(cell(page->Grid(), 2, 2), u"470,000000"_qs);
    g_strDecimalSep.clear();
    editCell(page, 2, 1, u"1"_qs);
    EXPECT_EQ(cell(page->Grid(), 2, 1), u"2"_qs) << "a number another row holds is refused";
    EXPECT_TRUE(m_messages.isEmpty());

    // Full: the 201st record is refused with the capacity.
    for (int i = 0; i < 200; ++i)
        page->OnAdd();
    EXPECT_EQ(page->Grid()->GetRows(), 201);
    ASSERT_FALSE(m_messages.isEmpty());
    EXPECT_TRUE(m_messages.last().contains(u"200"_qs));
}

// Export and Import on the page go through the workbook: a table changed after the export comes
// back as it was exported, and the grid shows it.
TEST_F(PdtScanPages, FlexibleChannelsGoOutAndComeBackThroughTheirSheet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("flex.xlsx"));
    tablesheetui::SetFilePicker([&book](bool, SheetKind kind) {
        EXPECT_EQ(kind, SheetKind::PdtFlexScan);
        return book;
    });
    auto* page = open<CPdtScanFlexChFrm>(kFlexible);
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 2; ++i)
        page->OnAdd();
    const int rows = page->Grid()->GetRows();
    const uint32_t freq = m_image->m_pdtFlexChannels[1].Freq1;
    QTest::mouseClick(page->findChild<QPushButton*>(u"32976"_qs), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(book));

    page->Grid()->SetRow(2);
    page->OnDelete();
    ASSERT_EQ(page->Grid()->GetRows(), rows - 1);
    QTest::mouseClick(page->findChild<QPushButton*>(u"32975"_qs), Qt::LeftButton);
    EXPECT_EQ(page->Grid()->GetRows(), rows);
    EXPECT_EQ(m_image->m_pdtFlexChannels[1].Freq1, freq);
    tablesheetui::SetFilePicker(nullptr);
}

TEST_F(PdtScanPages, FixedChannelsBasesGridsAndMoves)
{
    openOn(0x12, false);
    auto* page = open<CPdtScanFixChFrm>(kFixed);
    ASSERT_NE(page, nullptr);
    PDT_FIXED_CHANNELS_INFO& main = m_image->m_pdtFixedChannels;
    page->OnAdd();
    page->OnAdd();
    ASSERT_EQ(page->Grid()->GetRows(), 4);
    EXPECT_EQ(cell(page->Grid(), 3, 1), u"3"_qs);
    EXPECT_EQ(cell(page->Grid(), 3, 2), u"410.037500"_qs);
    editCell(page, 3, 1, u"3360"_qs);
    EXPECT_EQ(main.Entries[2].Freq1, 410000000u + 3360u * 12500u);
    editCell(page, 3, 1, u"0"_qs);
    EXPECT_EQ(main.Entries[2].Word2, 3360);
    editCell(page, 2, 4, u"5000"_qs);
    EXPECT_EQ(main.Entries[1].Word52, 4095);
    editCell(page, 2, 6, u"7"_qs);
    EXPECT_EQ(cell(page->Grid(), 2, 6), u"007"_qs);

    // Move: row 3's record goes up to slot 2 and back down; numbers follow the slots.
    page->Grid()->SetRow(3);
    page->OnMove(-1);
    EXPECT_EQ(main.Entries[1].Word2, 3360);
    EXPECT_EQ(main.Entries[1].State, 2);
    EXPECT_EQ(page->Grid()->GetRow(), 2);
    page->OnMove(-1);
    page->OnMove(-1); // row 1 has no row above
    EXPECT_EQ(main.Entries[0].Word2, 3360);
    page->Grid()->SetRow(3);
    page->OnMove(1); // nor the last one a row below
    page->OnDelete();
    page->OnDelete();
    page->OnDelete();
    EXPECT_EQ(page->Grid()->GetRows(), 2) << "the last record stays";

    // A base changes the main grid's frequencies, not the extra grid's.
    const uint32_t extraBefore = m_image->m_pdtExtraFixedChannels.Entries[0].Freq1;
    CSubEdit* base = page->HeaderEdit(CPdtScanFixChFrm::kBase1);
    base->setFocus();
    base->selectAll();
    QTest::keyClicks(base, u"420"_qs);
    page->HeaderEdit(CPdtScanFixChFrm::kBase2)->setFocus();
    EXPECT_EQ(main.Freq1, 420000000u);
    EXPECT_EQ(main.Entries[0].Freq1, 420000000u + 3360u * 12500u);
    EXPECT_EQ(m_image->m_pdtExtraFixedChannels.Entries[0].Freq1, extraBefore);

    // Extra grid: a channel typed into a free row starts a record; clearing it frees the row.
    CSecondGrid* extra = page->ExtraGrid();
    editCell(extra, 3, 1, u"12"_qs);
    const PDT_FIXED_CHANNEL_ENTRY& e = m_image->m_pdtExtraFixedChannels.Entries[2];
    EXPECT_EQ(e.State, 3);
    EXPECT_EQ(e.Word52, 12);
    EXPECT_EQ(e.Word12, 12);
    EXPECT_EQ(LabelOf(e), u"12"_qs);
    EXPECT_EQ(e.Freq1, 420000000u + 12u * 12500u);
    EXPECT_EQ(cell(extra->Grid(), 3, 6), u"012"_qs);
    editCell(extra, 4, 1, u"13"_qs);
    editCell(extra, 3, 1, QString());
    EXPECT_EQ(m_image->m_pdtExtraFixedChannels.Entries[2].State, 0xFFFF);
    EXPECT_EQ(m_image->m_pdtExtraFixedChannels.Entries[3].Word2, 13);
    EXPECT_EQ(cell(extra->Grid(), 3, 1), QString());
}

// A header field takes what reads whole as a number (a decimal comma typed in a base gives the
// separator) and names anything else as it is left, storing nothing; where nobody can be told (the
// display gone) such a text is not taken either, and the page says so.
TEST_F(PdtScanPages, HeaderFieldsTakeWholeNumbersOrNameTheText)
{
    using F = CPdtScanFixChFrm;
    openOn(0x12, false);
    auto* page = open<CPdtScanFixChFrm>(kFixed);
    ASSERT_NE(page, nullptr);
    const PDT_FIXED_CHANNELS_INFO& main = m_image->m_pdtFixedChannels;
    const uint16_t high = m_image->m_pdtScanParams.Word4;
    const auto type = [&](int id, const QString& typed) {
        CSubEdit* edit = page->HeaderEdit(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    };
    const auto leave = [&](int id, const QString& typed) {
        type(id, typed);
        page->HeaderEdit(id == F::kBase2 ? F::kBase1 : F::kBase2)->setFocus();
    };
    m_messages.clear();
    leave(F::kBase1, u"420,5"_qs);
    EXPECT_EQ(main.Freq1, 420500000u);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    const struct {
        int id;
        QString typed;
        int text;
        QString shownAgain;
    } refused[] = {
        {F::kBase1, u"420.1.5"_qs, 97450, u"420.500000"_qs},
        {F::kScanHigh, u"1,5"_qs, 97451, QString::number(high)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed.toStdString());
        m_messages.clear();
        leave(c.id, c.typed);
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(c.text).arg(c.typed, c.shownAgain)});
        EXPECT_EQ(page->HeaderEdit(c.id)->text(), c.shownAgain);
        EXPECT_EQ(main.Freq1, 420500000u);
        EXPECT_EQ(m_image->m_pdtScanParams.Word4, high);
    }
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed.toStdString());
        type(c.id, c.typed);
        LogLines log;
        page->KeepInImage(true);
        EXPECT_EQ(log.With(QStringLiteral("could not be taken")).size(), 1);
        EXPECT_EQ(main.Freq1, 420500000u);
        EXPECT_EQ(m_image->m_pdtScanParams.Word4, high);
    }
}

// The display gone: the header fields being typed are taken by the rule their commit uses, with
// no field shown again; an extra channel or a band still being typed commits only by being drawn
// again, so it is not taken, and the page says so; nothing typed, nothing said.
TEST_F(PdtScanPages, TheDisplayGoneTakesTheHeaderAndNamesTheCellsItCannotTake)
{
    openOn(0x12, false);
    auto* page = open<CPdtScanFixChFrm>(kFixed);
    ASSERT_NE(page, nullptr);
    const QString notTaken = QStringLiteral("could not be taken");
    {
        LogLines log;
        page->KeepInImage(true);
        EXPECT_TRUE(log.With(notTaken).isEmpty());
    }
    // Typed as they are, each beyond what its rule takes: the base above the band, the scan
    // range above its spin.
    const struct {
        int id;
        QString typed;
    } fields[] = {{CPdtScanFixChFrm::kBase1, u"420"_qs},  {CPdtScanFixChFrm::kBase2, u"999"_qs},
                  {CPdtScanFixChFrm::kOption, u"1"_qs},   {CPdtScanFixChFrm::kVersion, u"300"_qs},
                  {CPdtScanFixChFrm::kScanLow, u"12"_qs}, {CPdtScanFixChFrm::kScanHigh, u"9999"_qs}};
    for (const auto& field : fields) {
        CSubEdit* edit = page->HeaderEdit(field.id);
        edit->selectAll();
        QTest::keyClicks(edit, field.typed);
    }
    {
        LogLines log;
        page->KeepInImage(true);
        EXPECT_TRUE(log.With(notTaken).isEmpty()) << log.Lines().join('\n').toStdString();
    }
    for (const auto& field : fields)
        EXPECT_EQ(page->HeaderEdit(field.id)->text(), field.typed) << "shown again: " << field.id;
    const PDT_FIXED_CHANNELS_INFO& fixed = m_image->m_pdtFixedChannels;
    EXPECT_EQ(fixed.Freq1, 420000000u);
    EXPECT_EQ(fixed.Freq2, 470000000u);
    EXPECT_EQ(fixed.Byte8, 1);
    EXPECT_EQ(fixed.Byte9, 255);
    EXPECT_EQ(m_image->m_pdtScanParams.Word2, 12);
    EXPECT_EQ(m_image->m_pdtScanParams.Word4, 3200);

    CSecondGrid* extra = page->ExtraGrid();
    extra->OpenEditor(3, 1);
    QTest::keyClicks(extra->CellEdit(), u"12"_qs);
    {
        LogLines log;
        page->KeepInImage(true);
        EXPECT_EQ(log.With(notTaken).size(), 1);
    }

    auto* extended = open<CPdtScanExFixChFrm>(kExtended);
    ASSERT_NE(extended, nullptr);
    CSecondGrid* bands = extended->BandGrid();
    const QByteArray before(reinterpret_cast<const char*>(&m_image->m_pdtExtFixedChannels),
                            sizeof m_image->m_pdtExtFixedChannels);
    bands->OpenEditor(1, 3);
    ASSERT_TRUE(bands->CellEdit()->isVisible());
    bands->CellEdit()->selectAll();
    QTest::keyClicks(bands->CellEdit(), u"401"_qs);
    LogLines log;
    extended->KeepInImage(true);
    EXPECT_EQ(log.With(notTaken).size(), 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&m_image->m_pdtExtFixedChannels),
                         sizeof m_image->m_pdtExtFixedChannels),
              before);
}

TEST_F(PdtScanPages, ShiftedBasesOfTheWideSubTypes)
{
    auto* page = open<CPdtScanFixChFrm>(kFixed);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->ExtraGrid()->isVisibleTo(page));
    CSubEdit* base = page->HeaderEdit(CPdtScanFixChFrm::kBase1);
    base->setFocus();
    base->selectAll();
    QTest::keyClicks(base, u"401"_qs);
    page->HeaderEdit(CPdtScanFixChFrm::kBase2)->setFocus();
    EXPECT_EQ(m_image->m_pdtFixedChannels.Freq1, 400987500u);
    EXPECT_EQ(cell(page->Grid(), 1, 2), u"401.000000"_qs);
    closeAll();
    page = open<CPdtScanFixChFrm>(kFixed);
    EXPECT_EQ(page->HeaderEdit(CPdtScanFixChFrm::kBase1)->text(), u"401.000000"_qs);
}

TEST_F(PdtScanPages, BandChangesAskBeforeTheyReplaceTheChannels)
{
    auto* page = open<CPdtScanExFixChFrm>(kExtended);
    ASSERT_NE(page, nullptr);
    CSecondGrid* bands = page->BandGrid();
    page->OnAdd();
    ASSERT_EQ(page->Grid()->GetRows(), 3);
    EXPECT_EQ(cell(page->Grid(), 2, 2), u"410.022500"_qs);
    page->OnAdd();
    EXPECT_EQ(page->Grid()->GetRows(), 3) << "channels 1 and 2 are the band's only ones";
    ASSERT_EQ(m_messages.size(), 1);

    QStringList asked;
    bool answer = false;
    SetAskYesNoForTests([&](const QString& q) {
        asked << q;
        return answer;
    });
    // No keeps the channels and the band.
    chooseCell(bands, 1, 4, 6);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(ReadBand(m_image->m_pdtExtFixedChannels, 0).step1, 4);
    EXPECT_EQ(cell(bands->Grid(), 1, 4), u"10.00"_qs);
    EXPECT_EQ(page->Grid()->GetRows(), 3);
    // The choice column asks nothing and keeps the channels.
    chooseCell(bands, 1, 5, 0);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(ReadBand(m_image->m_pdtExtFixedChannels, 0).choice, 0);
    EXPECT_EQ(page->Grid()->GetRows(), 3);
    // Yes stores the band and leaves one channel on its first channel.
    answer = true;
    chooseCell(bands, 1, 4, 6);
    EXPECT_EQ(ReadBand(m_image->m_pdtExtFixedChannels, 0).step1, 6);
    EXPECT_EQ(page->Grid()->GetRows(), 2);

    // A second band starts after the first; a last channel onto it moves it up by one.
    page->OnAddBand();
    ASSERT_EQ(bands->Grid()->GetRows(), 3);
    EXPECT_EQ(cell(bands->Grid(), 2, 1), u"3"_qs);
    chooseCell(bands, 1, 2, 3);
    EXPECT_EQ(ReadBand(m_image->m_pdtExtFixedChannels, 1).first, 4);
    editCell(bands, 2, 3, u"600"_qs);
    EXPECT_EQ(ReadBand(m_image->m_pdtExtFixedChannels, 1).start1, 470000000u);
    for (int i = 0; i < 3; ++i)
        page->OnAdd();
    EXPECT_EQ(cell(page->Grid(), 3, 1), u"3"_qs);
    EXPECT_EQ(cell(page->Grid(), 3, 2), u"410.037500"_qs) << "step 12.50 kHz";
    EXPECT_EQ(cell(page->Grid(), 4, 1), u"4"_qs);
    EXPECT_EQ(cell(page->Grid(), 4, 2), u"470.000000"_qs);
    editCell(page, 4, 1, u"9"_qs);
    EXPECT_EQ(cell(page->Grid(), 4, 1), u"4"_qs) << "no band holds channel 9";

    // Channel moves, then a band deleted: asked, the channels reset.
    page->Grid()->SetRow(4);
    page->OnMove(-1);
    EXPECT_EQ(m_image->m_pdtExtFixedChannels.Entries[2].Word2, 4);
    bands->SelectRow(1);
    page->OnDeleteBand();
    EXPECT_EQ(asked.size(), 5);
    EXPECT_EQ(bands->Grid()->GetRows(), 2);
    EXPECT_EQ(ReadBand(m_image->m_pdtExtFixedChannels, 0).first, 1);
    EXPECT_EQ(ReadBand(m_image->m_pdtExtFixedChannels, 1).bandNo, 0xFF);
    EXPECT_EQ(page->Grid()->GetRows(), 2);
    page->OnDeleteBand();
    EXPECT_EQ(bands->Grid()->GetRows(), 2) << "the last band stays";

    for (int i = 0; i < 25; ++i)
        page->OnAddBand();
    EXPECT_EQ(bands->Grid()->GetRows(), 21);
    EXPECT_TRUE(m_messages.last().contains(u"20"_qs));
}

TEST_F(PdtScanPages, ScanParametersLevelArrowsStopAtTheEnds)
{
    auto* page = open<CPdtScanScanFrm>(kScan);
    ASSERT_NE(page, nullptr);
    using namespace PdtScanParamIds;
    click(page, HuntSwitch);
    type(page, HuntLevel, u"-61"_qs);
    CSubSpin* spin = page->Spin(1907);
    ASSERT_NE(spin, nullptr);
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(qobject_cast<QLineEdit*>(page->ControlWidget(HuntLevel))->text(), u"-60"_qs);
    type(page, HuntTime, u"0"_qs);
    page->ControlWidget(HuntLevel)->setFocus();
    EXPECT_EQ(qobject_cast<QLineEdit*>(page->ControlWidget(HuntTime))->text(), u"1"_qs);
    deactivate(*m_frame);
    EXPECT_EQ(m_image->m_pdtScanParams.Byte6, 90);
    EXPECT_EQ(m_image->m_pdtScanParams.Byte7, 1);
    EXPECT_EQ(m_image->m_pdtScanParams.Flags & 1, 1);
}

TEST_F(PdtScanPages, QuickExchangeRowsFillFromTheChannel)
{
    auto* page = open<CPdtScanQuickExchCtrlCh>(kQuick);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid()->GetRows(), 33);
    EXPECT_FALSE(page->AddButton()->isVisibleTo(page));
    EXPECT_FALSE(
        page->findChild<QLabel*>(QString::number(CPdtScanQuickExchCtrlCh::kNoteId))->text().isEmpty());
    editCell(page, 1, 1, u"5"_qs);
    EXPECT_EQ(cell(page->Grid(), 1, 2), u"005"_qs);
    EXPECT_EQ(cell(page->Grid(), 1, 4), u"5"_qs);
    editCell(page, 1, 3, u"5000"_qs);
    EXPECT_EQ(cell(page->Grid(), 1, 3), u"5"_qs);
    editCell(page, 1, 1, QString());
    EXPECT_EQ(cell(page->Grid(), 1, 2), QString());
    EXPECT_FALSE(CPdtQuickExch(*m_image).InUse(0));
}

// The scan tables as a user leaves them are what the data file holds after a save and a reload.
TEST_F(PdtScanPages, EditedTablesSurviveSaveAndLoad)
{
    auto* flex = open<CPdtScanFlexChFrm>(kFlexible);
    flex->OnAdd();
    editCell(flex, 2, 3, u"462.5125"_qs);
    auto* ext = open<CPdtScanExFixChFrm>(kExtended);
    ext->OnAddBand();
    closeAll();
    QByteArray saved;
    ASSERT_TRUE(m_image->SaveDataBytes(saved));
    CMachineData loaded;
    ASSERT_TRUE(loaded.LoadDataBytes(saved));
    EXPECT_TRUE(loaded.m_pdtFlexChannels[1] == m_image->m_pdtFlexChannels[1]);
    EXPECT_EQ(loaded.m_pdtFlexChannels[1].Freq1, 462512500u);
    EXPECT_TRUE(loaded.m_pdtExtFixedChannels == m_image->m_pdtExtFixedChannels);
    EXPECT_EQ(ReadBand(loaded.m_pdtExtFixedChannels, 1).first, 3);
}

// OLVY_PAGE_SHOTS=dir: each scan page on full tables of a wide portable, in English and Chinese.
TEST_F(PdtScanPages, Screenshots)
{
    const QString dir = qEnvironmentVariable("OLVY_PAGE_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
    for (const int base : {200000, 100000}) {
        g_nLangBase = base;
        openOn(0x32, true);
        m_frame->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        for (const int command : kCommands) {
            QMdiSubWindow* window = m_frame->OnPageCommand(command);
            ASSERT_NE(window, nullptr);
            QCoreApplication::processEvents();
            const QString name =
                QStringLiteral("%1/%2-%3.png")
                    .arg(dir, base == 200000 ? u"en"_qs : u"zh"_qs, window->widget()->objectName());
            EXPECT_TRUE(m_frame->grab().save(name)) << name.toStdString();
            closeAll();
        }
    }
}

} // namespace
