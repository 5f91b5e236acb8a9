#include "core/app/ufapp.h"
#include "core/channels/channeltable.h"
#include "core/channels/zoneform.h"
#include "core/config/globals.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digichanrules.h"
#include "core/digital/digigrid.h"
#include "core/digital/relaychannelrules.h"
#include "core/link/fakesysfs.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/gridfind.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/frame/gridprinter.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/navtreeview.h"
#include "gui/pages/channels/analogchaninfofrm.h"
#include "gui/pages/channels/analogeditbase.h"
#include "gui/pages/channels/digichaneditdlg.h"
#include "gui/pages/channels/digichaninfofrm.h"
#include "gui/pages/channels/dualchaneditdlg.h"
#include "gui/pages/channels/dualchaninfofrm.h"
#include "gui/pages/channels/trunkchaneditdlg.h"
#include "gui/pages/channels/trunkchaninfofrm.h"
#include "gui/pages/recordstrippage.h"
#include "pageinput.h"
#include "shippedfiles.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string_view>

namespace F = DigiField;

namespace {

QString T(int n)
{
    return theUf.LoadLangString(n);
}

class ChannelPagesTest : public ShippedDirFixture {
protected:
    void Start(const char* model)
    {
        useImage(model, 0x04, 1, 400, 470);
        createFrame();
        ASSERT_FALSE(HasFailure());
        m_frame->show();
    }

    // Every slot in use, the kinds in turn, with values in the stored fields; dual-network
    // channels name relay channels of both networks. Saved and read back, as a file holds it.
    void FillAllChannels()
    {
        int rows[4] = {0, 0, 0, 0};
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            const int kind = i % 4;
            if (kind == CHANNEL_KIND_ANALOG)
                m_image->NewAnalogChannelRecord(i + 1, rows[kind]++);
            else
                m_image->NewChannelRecord(i + 1, rows[kind]++);
            CHANNEL_INFO& ch = m_image->m_channels[i];
            ch.Kind = uint8_t(kind);
            setName(ch.Name, QStringLiteral("C%1").arg(i + 1));
            ch.RxFreq = 400 + i * 0.0125;
            ch.TxFreq = 410 + i * 0.00625;
            ch.ColourCode = uint8_t(i % 16);
            F::PowerLevel(ch) = uint8_t(i % 3);
            F::RelayNetwork(ch) = uint8_t((i / 4) % 2);
            F::RelayChannelNet0(ch) = uint16_t(3 + 8 * (i % 16));
            F::RelayChannelNet1(ch) = uint16_t(7 + 8 * (i % 16));
            F::DualFlag(ch) = uint8_t(i % 2);
        }
        QByteArray bytes;
        ASSERT_TRUE(m_image->SaveDataBytes(bytes));
        ASSERT_TRUE(m_image->LoadDataBytes(bytes));
    }

    QByteArray Bytes()
    {
        QByteArray bytes;
        EXPECT_TRUE(m_image->SaveDataBytes(bytes));
        return bytes;
    }
    template <class Page> Page* Open()
    {
        Page* page = nullptr;
        m_frame->OpenPage(900, [&] {
            return page = new Page(PageContext(
                       *m_image, *FindPageRegistration(QLatin1String(Page::staticMetaObject.className()))));
        });
        QCoreApplication::processEvents();
        return page;
    }
    // The page registered under that class name, opened as the frame opens it; null when there
    // is no such page or it is no Base.
    template <class Base> Base* OpenRegistered(const char* pageClass)
    {
        const PageRegistration* row = FindPageRegistration(QLatin1String(pageClass));
        if (row == nullptr)
            return nullptr;
        Base* page = nullptr;
        m_frame->OpenPage(900,
                          [&] { return page = qobject_cast<Base*>(row->make(PageContext(*m_image, *row))); });
        QCoreApplication::processEvents();
        return page;
    }
    static void Click(CGridPage* page, int row, int col)
    {
        CFlexGrid* grid = page->Grid();
        grid->ShowCell(row, col);
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static QStringList ComboTexts(CGridPage* page)
    {
        QStringList out;
        for (int i = 0; i < page->CellCombo()->count(); ++i)
            out << page->CellCombo()->itemText(i);
        return out;
    }
    // A left press on a row's number.
    static void ClickRowNumber(CGridPage* page, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QHeaderView* numbers = page->Grid()->verticalHeader();
        const QPoint at(numbers->width() / 2,
                        numbers->sectionViewportPosition(row - 1) + numbers->sectionSize(row - 1) / 2);
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, modifiers, at);
    }
    // The grid rows with a highlighted cell, as "2 3 4".
    static std::string HighlightedRows(const CFlexGrid* grid)
    {
        std::set<int> rows;
        for (const QModelIndex& index : grid->selectionModel()->selectedIndexes())
            rows.insert(index.row() + 1);
        QStringList out;
        for (const int row : rows)
            out << QString::number(row);
        return out.join(u' ').toStdString();
    }
    // A click on a page's button; a dialog it opens is closed at once and counted.
    static void ClickClosingDialogs(QPushButton* button, int* dialogs)
    {
        QTimer::singleShot(0, button, [dialogs] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++*dialogs;
                w->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    CHANNEL_INFO& Ch(int number) { return m_image->m_channels[number - 1]; }
    int SlotOfList(uint8_t list, int nth)
    {
        for (int i = 0; i < MAX_CHANNELS; ++i)
            if (ChannelListOf(m_image->m_channels[i]) == list && nth-- == 0)
                return i;
        return -1;
    }
    void UseRoamList(int list, std::initializer_list<uint16_t> members)
    {
        ROAM_LIST_INFO& r = m_image->m_roamLists[list - 1];
        std::memset(static_cast<void*>(&r), 0xFF, sizeof r);
        r.InUse = 0;
        setName(r.Name, QStringLiteral("Roam%1").arg(list));
        r.ListNumber = uint16_t(list);
        r.MemberCount = uint16_t(members.size());
        int i = 0;
        for (const uint16_t m : members)
            r.Members[i++] = m;
    }
};

} // namespace

// Opening and closing each page, and its dialog on every row it steps through, leaves the image
// as it was to the byte, with nothing flagged: on the default image and with every slot in use.
TEST_F(ChannelPagesTest, OpenAndCloseChangeNothing)
{
    for (const bool full : {false, true}) {
        for (const char* model : {"VR615", "VR625Max"}) {
            SCOPED_TRACE(testing::Message() << model << (full ? " full" : " default"));
            m_frame.reset();
            m_messages.clear();
            g_bModified = 0;
            Start(model);
            if (full)
                FillAllChannels();
            const QByteArray before = Bytes();
            std::vector<CHANNEL_INFO> chBefore(std::begin(m_image->m_channels),
                                               std::end(m_image->m_channels));
            const auto dumpDiff = [&] {
                for (int i = 0; i < MAX_CHANNELS; ++i)
                    if (!(chBefore[i] == m_image->m_channels[i])) {
                        const auto* a = reinterpret_cast<const uint8_t*>(&chBefore[i]);
                        const auto* b = reinterpret_cast<const uint8_t*>(&m_image->m_channels[i]);
                        QString d;
                        for (size_t k = 0; k < sizeof(CHANNEL_INFO); ++k)
                            if (a[k] != b[k])
                                d += QStringLiteral(" @%1:%2>%3").arg(k).arg(a[k]).arg(b[k]);
                        ADD_FAILURE() << "channel " << i + 1 << d.toStdString();
                        return;
                    }
            };
            const int steps = full ? 12 : 3;

            auto* digital = Open<CDigiChanInfoFrm>();
            ASSERT_NE(digital, nullptr);
            {
                CDigiChanEditDlg dlg(*m_image, digital->Table(), digital->RowNumbers(), 1, digital);
                for (int i = 0; i < steps; ++i)
                    ASSERT_TRUE(dlg.Step(+1));
                ASSERT_TRUE(dlg.OnOk());
            }
            closeAll();
            EXPECT_EQ(Bytes(), before) << "digital";
            dumpDiff();
            EXPECT_EQ(g_bModified, 0);
            if (QLatin1String(model) != QLatin1String("VR625Max"))
                continue;

            auto* relay = Open<CTrunkChanInfoFrm>();
            ASSERT_NE(relay, nullptr);
            {
                CTrunkChanEditDlg dlg(*m_image, relay->RowNumbers(), 1, relay);
                for (int i = 0; i < steps; ++i)
                    ASSERT_TRUE(dlg.Step(+1));
                ASSERT_TRUE(dlg.OnOk());
            }
            closeAll();
            EXPECT_EQ(Bytes(), before) << "relay";

            auto* dual = Open<CDualChanInfoFrm>();
            ASSERT_NE(dual, nullptr);
            {
                CDualChanEditDlg dlg(*m_image, dual->RowNumbers(), 1, dual);
                for (int i = 0; i < steps; ++i)
                    ASSERT_TRUE(dlg.Step(+1));
                ASSERT_TRUE(dlg.OnOk());
            }
            closeAll();
            EXPECT_EQ(Bytes(), before) << "dual-network";
            EXPECT_EQ(g_bModified, 0);
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        }
    }
}

// A silver cell refuses the click; an editable one opens its editor.
TEST_F(ChannelPagesTest, SilverCellRefusesClick)
{
    Start("VR615");
    Ch(1).RxFreq = Ch(1).TxFreq = 440;
    F::TdmaMode(Ch(1)) = 0;
    auto* page = Open<CDigiChanInfoFrm>();
    EXPECT_EQ(page->Grid()->GetCellBackColorAt(1, 10).rgb() & 0xFFFFFF, 0xC0C0C0u);
    Click(page, 1, 10);
    EXPECT_FALSE(page->CellCombo()->isVisible());
    EXPECT_FALSE(page->CellEdit()->isVisible());
    Click(page, 1, 7);
    EXPECT_TRUE(page->CellCombo()->isVisible());
}

// Typing a transmit frequency equal to the receive one takes the channel out of its roaming
// lists; a list it was the only member of is freed.
TEST_F(ChannelPagesTest, EqualFrequencyEditLeavesRoamLists)
{
    Start("VR615");
    UseRoamList(1, {1});
    UseRoamList(2, {2, 1});
    const double rx = m_image->Model().minRxFreq + 1;
    Ch(1).RxFreq = rx;
    Ch(1).TxFreq = rx + 0.5;
    F::RoamEnable(Ch(1)) = 1;
    Ch(1).RoamList = 1;
    Ch(1).ScanList = 0;
    auto* page = Open<CDigiChanInfoFrm>();
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 9), u"Roam1"_qs);
    Click(page, 1, 2);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    page->CellEdit()->clear();
    QTest::keyClicks(page->CellEdit(), QString::number(rx));
    ASSERT_TRUE(page->CommitEditor());
    EXPECT_DOUBLE_EQ(Ch(1).TxFreq, rx);
    EXPECT_FALSE(m_image->m_roamLists[0].isUsed());
    EXPECT_EQ(m_image->m_roamLists[1].MemberCount, 1);
    EXPECT_EQ(m_image->m_roamLists[1].Members[0], 2);
    EXPECT_EQ(Ch(1).RoamList, 0);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 9), T(90025));
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 10), u"1"_qs);
}

// Choosing receive only moves the emergency system of the channel to another channel with a
// group-call contact.
TEST_F(ChannelPagesTest, ReceiveOnlyChoiceRepointsEmergencySystem)
{
    Start("VR615");
    EMERGENCY_SYSTEM_INFO& s = m_image->m_emergencyDigital[0];
    std::memset(static_cast<void*>(&s), 0xFF, sizeof s);
    s.FreeMark = 0;
    s.SystemNumber = 1;
    s.EmergencyChannel = 2;
    const uint16_t other = FindChannelWithCallType(*m_image, 2, CALL_TYPE_GROUP);
    ASSERT_NE(other, 0xFFFF);
    auto* page = Open<CDigiChanInfoFrm>();
    Click(page, 2, 4);
    ASSERT_TRUE(page->CellCombo()->isVisible());
    QTest::keyClick(page->CellCombo(), Qt::Key_Up); // "no" to "yes"
    EXPECT_EQ(F::OnlyRx(Ch(2)), 1);
    EXPECT_EQ(s.EmergencyChannel, other);
    EXPECT_EQ(page->Grid()->GetCellBackColorAt(2, 2).rgb() & 0xFFFFFF, 0xC0C0C0u);
}

// Pasted digital channels take the free numbers of the paste name in turn: with 1 and 3 taken,
// two copies get 2 and 4.
TEST_F(ChannelPagesTest, PasteNamesFillGaps)
{
    Start("VR615");
    const QString text = T(1723);
    setName(Ch(1).Name, text + u" 1"_qs);
    setName(Ch(2).Name, text + u" 3"_qs);
    auto* page = Open<CDigiChanInfoFrm>();
    const int rows = page->Grid()->GetRows();
    page->SetHeaderPressed(true);
    page->OnCopyRows(1, 2);
    page->OnPasteRows();
    ASSERT_EQ(page->PastedNumbers().size(), 2u);
    EXPECT_EQ(ChannelNameText(Ch(page->PastedNumbers()[0]).Name), text + u" 2"_qs);
    EXPECT_EQ(ChannelNameText(Ch(page->PastedNumbers()[1]).Name), text + u" 4"_qs);
    EXPECT_EQ(page->Grid()->GetRows(), rows + 2);
    EXPECT_EQ(page->Grid()->GetTextMatrix(rows + 1, 11), text + u" 4"_qs);
}

// On every channel list a click on a row number selects that row, and the row-number menu there
// copies it, row 1 too, and no more.
TEST_F(ChannelPagesTest, RowMenuCopiesTheSelectedRows)
{
    Start("VR625Max");
    FillAllChannels();
    const std::function<CChanListBase*()> pages[] = {
        [this] { return Open<CAnaChanInfoFrm>(); },
        [this] { return Open<CDigiChanInfoFrm>(); },
        [this] { return Open<CTrunkChanInfoFrm>(); },
        [this] { return Open<CDualChanInfoFrm>(); },
    };
    for (const auto& openPage : pages) {
        CChanListBase* page = openPage();
        ASSERT_NE(page, nullptr);
        QHeaderView* header = page->Grid()->verticalHeader();
        for (const int row : {1, 3}) {
            const QPoint at(header->width() / 2,
                            header->sectionViewportPosition(row - 1) + header->sectionSize(row - 1) / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(page->Grid()->GetRow(), row);
            EXPECT_EQ(page->MenuRows(at), std::make_pair(row, 1))
                << page->metaObject()->className() << " " << row;
        }
        closeAll();
    }
}

// On every channel list a copy holds the channels copied: copied under a filter and pasted once it
// is cleared, it pastes them, not the channels the copied rows show then; a copied channel deleted
// before the paste is not pasted, with a word, even once a new channel has taken its number.
TEST_F(ChannelPagesTest, PasteTakesTheChannelsCopied)
{
    Start("VR625Max");
    const char* pages[] = {"CAnaChanInfoFrm", "CDigiChanInfoFrm", "CTrunkChanInfoFrm", "CDualChanInfoFrm"};
    for (const char* pageClass : pages) {
        SCOPED_TRACE(pageClass);
        CChanListBase* page = OpenRegistered<CChanListBase>(pageClass);
        ASSERT_NE(page, nullptr);
        CFlexGrid* grid = page->Grid();
        for (int i = 0; i < 4 && grid->GetRows() < 5; ++i)
            QTest::mouseClick(page->AddButton(), Qt::LeftButton);
        ASSERT_GE(grid->GetRows(), 5);
        // Each row's channel marked by a field its kind's paste copies: the frequency, or on the
        // dual-network list (which copies only the network fields) the pair flag of row 3.
        const bool dual = std::string_view(pageClass) == "CDualChanInfoFrm";
        const auto markOf = [dual](CHANNEL_INFO& ch) -> double {
            return dual ? DigiField::DualFlag(ch) : ch.RxFreq;
        };
        for (int row = 1; row < grid->GetRows(); ++row) {
            CHANNEL_INFO& ch = m_image->m_channels[page->SlotOfRow(row)];
            if (dual)
                DigiField::DualFlag(ch) = row == 3;
            else
                ch.RxFreq = 450 + row;
        }
        page->ReloadGrid();
        m_messages.clear();

        // Row 3 copied as the one row its number leaves; row 1 picked once the filter is cleared.
        const int copied = page->SlotOfRow(3);
        const int numberCol = grid->GetCols() - 1;
        QLineEdit* numberFilter = page->Filter()->FilterEdit(numberCol - 1);
        ASSERT_NE(numberFilter, nullptr);
        numberFilter->setText(QString::number(copied + 1));
        const int filteredRow = page->RowOfSlot(copied);
        ASSERT_GE(filteredRow, 1);
        ClickRowNumber(page, filteredRow);
        page->OnCopyRows();
        numberFilter->clear();
        ClickRowNumber(page, 1);
        page->OnPasteRows();
        ASSERT_EQ(page->PastedNumbers().size(), 1u);
        EXPECT_EQ(markOf(m_image->m_channels[page->PastedNumbers()[0] - 1]), dual ? 1 : 453)
            << "the paste copied another channel than the one copied";

        // The last row copied, then deleted, and a new channel in its place.
        const int last = grid->GetRows() - 1;
        const int deleted = page->SlotOfRow(last);
        const QString deletedName = ChannelNameText(m_image->m_channels[deleted].Name);
        ClickRowNumber(page, last);
        page->OnCopyRows();
        QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
        ASSERT_FALSE(page->IsRecordUsed(deleted));
        QTest::mouseClick(page->AddButton(), Qt::LeftButton);
        ASSERT_TRUE(page->IsRecordUsed(deleted));
        const QByteArray before = Bytes();
        m_messages.clear();
        ClickRowNumber(page, 1);
        page->OnPasteRows();
        EXPECT_TRUE(page->PastedNumbers().empty());
        EXPECT_TRUE(Bytes() == before) << "a channel deleted after the copy was pasted";
        EXPECT_EQ(m_messages, QStringList{T(96240).arg(deletedName)});
        closeAll();
    }
}

// On both lists with a workbook, a copy outlives the page's own import where the list still holds
// the copied channel by its name: row 1 copied, its frequency then changed in its cell, the list
// exported and imported again: Paste takes the channel as it stands. Row 1 renamed and copied, then
// a sheet without that name imported: the channel is named, not pasted.
TEST_F(ChannelPagesTest, PasteAfterTheWorkbookImportTakesTheChannelsItKept)
{
    Start("VR625Max");
    const QString sheet = m_dir.filePath(QStringLiteral("list.xlsx"));
    tablesheetui::SetFilePicker([&](bool, SheetKind) { return sheet; });
    const auto forgetPicker = qScopeGuard([] { tablesheetui::SetFilePicker(nullptr); });
    const struct {
        const char* pageClass;
        int nameCol;
    } pages[] = {{"CAnaChanInfoFrm", 8}, {"CDigiChanInfoFrm", DigiCol::Name}};
    for (const auto& [pageClass, nameCol] : pages) {
        SCOPED_TRACE(pageClass);
        CChanListBase* page = OpenRegistered<CChanListBase>(pageClass);
        ASSERT_NE(page, nullptr);
        const auto press = [page](int id) {
            auto* b = page->findChild<QPushButton*>(QString::number(id));
            ASSERT_NE(b, nullptr) << id;
            QTest::mouseClick(b, Qt::LeftButton);
        };
        const auto typeInto = [page](int col, const QString& text) {
            clickCell(page->Grid(), 1, col);
            ASSERT_TRUE(page->CellEdit()->isVisible());
            QTest::keyClick(page->CellEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(page->CellEdit(), text);
            QTest::keyClick(page->CellEdit(), Qt::Key_Return);
        };
        const auto copyRow1 = [&] {
            ClickRowNumber(page, 1);
            page->OnCopyRows();
        };
        while (page->Grid()->GetRows() < 3)
            QTest::mouseClick(page->AddButton(), Qt::LeftButton);
        const int slot = page->SlotOfRow(1);
        m_messages.clear();

        ASSERT_NO_FATAL_FAILURE(copyRow1());
        ASSERT_NO_FATAL_FAILURE(typeInto(1, u"455.5"_qs));
        ASSERT_DOUBLE_EQ(m_image->m_channels[slot].RxFreq, 455.5);
        ASSERT_NO_FATAL_FAILURE(press(CChanListBase::kExportId));
        ASSERT_NO_FATAL_FAILURE(press(CChanListBase::kImportId));
        ASSERT_EQ(m_messages.join(u'|').toStdString(), "");
        ClickRowNumber(page, 1);
        page->OnPasteRows();
        ASSERT_EQ(page->PastedNumbers().size(), 1u);
        EXPECT_DOUBLE_EQ(m_image->m_channels[page->PastedNumbers()[0] - 1].RxFreq, 455.5);
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "");

        // The sheet holds row 1 under the name it had before.
        ASSERT_NO_FATAL_FAILURE(press(CChanListBase::kExportId));
        ASSERT_NO_FATAL_FAILURE(typeInto(nameCol, u"Copied"_qs));
        ASSERT_NO_FATAL_FAILURE(copyRow1());
        ASSERT_NO_FATAL_FAILURE(press(CChanListBase::kImportId));
        const QByteArray imported = Bytes();
        m_messages.clear();
        ClickRowNumber(page, 1);
        page->OnPasteRows();
        EXPECT_TRUE(page->PastedNumbers().empty());
        EXPECT_TRUE(Bytes() == imported) << "a channel the import left out was pasted";
        EXPECT_EQ(m_messages, QStringList{T(96540).arg(u"Copied"_qs)});
        closeAll();
    }
}

// On a model with the relay lists: each combo of the dual-network page offers only its network;
// the last relay channel of a network cannot be deleted (text 4945), another one can.
TEST_F(ChannelPagesTest, NetworksKeepTheirRelayChannels)
{
    Start("VR625Max");
    const int relay0 = SlotOfList(RELAY_CHANNEL_LIST, 0);
    const int relay1 = SlotOfList(RELAY_CHANNEL_LIST, 1);
    ASSERT_GE(relay1, 0);
    ASSERT_EQ(F::RelayNetwork(m_image->m_channels[relay0]), 0);
    auto* dual = Open<CDualChanInfoFrm>();
    Click(dual, 1, 1);
    ASSERT_TRUE(dual->CellCombo()->isVisible());
    EXPECT_EQ(ComboTexts(dual), QStringList{ChannelNameText(m_image->m_channels[relay0].Name)});
    Click(dual, 1, 2);
    EXPECT_EQ(ComboTexts(dual), QStringList{ChannelNameText(m_image->m_channels[relay1].Name)});
    closeAll();

    auto* relay = Open<CTrunkChanInfoFrm>();
    relay->Grid()->SetRow(1);
    relay->OnDelete();
    EXPECT_EQ(m_messages, QStringList{T(TEXT_LAST_OF_NETWORK)});
    EXPECT_EQ(relay->Grid()->GetRows(), 3);
    EXPECT_TRUE(m_image->m_channels[relay0].isUsed());

    relay->OnAdd(); // network 1
    ASSERT_EQ(relay->Grid()->GetRows(), 4);
    relay->Grid()->SetRow(2);
    relay->OnDelete();
    EXPECT_FALSE(m_image->m_channels[relay1].isUsed());
    EXPECT_EQ(relay->Grid()->GetRows(), 3);
    EXPECT_EQ(relay->Grid()->GetTextMatrix(2, 0), u"2"_qs);
}

// The relay dialog refuses to move the last relay channel of a network; the dual-network
// dialog shows a reference to no relay channel as none and stores it back unchanged.
TEST_F(ChannelPagesTest, RelayAndDualDialogs)
{
    Start("VR625Max");
    auto* relay = Open<CTrunkChanInfoFrm>();
    {
        CTrunkChanEditDlg dlg(*m_image, relay->RowNumbers(), 1, relay);
        dlg.Form().SelectByData(CTrunkChanEditDlg::kNetwork, 1);
        dlg.OnNetworkChanged();
        EXPECT_EQ(m_messages, QStringList{T(TEXT_LAST_OF_NETWORK)});
        EXPECT_EQ(dlg.Form().SelData(CTrunkChanEditDlg::kNetwork), 0u);
        // Power level 1 is not offered: shown as the first entry, kept when stored.
        F::PowerLevel(m_image->m_channels[dlg.Slot()]) = 1;
        dlg.ShowRow(1);
        ASSERT_TRUE(dlg.OnOk());
        EXPECT_EQ(F::PowerLevel(m_image->m_channels[dlg.Slot()]), 1);
    }
    closeAll();

    const int pair = SlotOfList(NETWORK_PAIR_LIST, 0);
    F::RelayChannelNet1(m_image->m_channels[pair]) = 0xFFFF;
    auto* dual = Open<CDualChanInfoFrm>();
    EXPECT_EQ(dual->Grid()->GetTextMatrix(1, 2), T(90025));
    CDualChanEditDlg dlg(*m_image, dual->RowNumbers(), 1, dual);
    EXPECT_EQ(dlg.Form().Text(CDualChanEditDlg::kNet1), QString()) << "an edit text is not used";
    EXPECT_EQ(dlg.Form().Control(CDualChanEditDlg::kNet1).entries[0].text, T(90025));
    ASSERT_TRUE(dlg.OnOk());
    EXPECT_EQ(F::RelayChannelNet1(m_image->m_channels[pair]), 0xFFFF);
}

// The edit dialogs group their controls as the channel's sides: the relay dialog's two frequency
// edits stand in the boxes F1 (receive) and F2 (transmit), the digital dialog's in its receive and
// transmit groups, with the encryption controls in a box of their own.
TEST_F(ChannelPagesTest, DialogsGroupReceiveAndTransmit)
{
    Start("VR625Max");
    const auto groupOf = [](QWidget* dialog, const char* id) -> QString {
        QWidget* control = dialog->findChild<QWidget*>(QLatin1String(id));
        for (QWidget* w = control; w && w != dialog; w = w->parentWidget())
            if (auto* box = qobject_cast<QGroupBox*>(w))
                return box->title();
        return control ? QStringLiteral("-") : QStringLiteral("<missing>");
    };
    auto* relay = Open<CTrunkChanInfoFrm>();
    {
        CTrunkChanEditDlg dlg(*m_image, relay->RowNumbers(), 1, relay);
        EXPECT_EQ(groupOf(&dlg, "1394"), "F1");
        EXPECT_EQ(groupOf(&dlg, "1405"), "F1");
        for (const char* id : {"1395", "1393", "1404", "1407", "1396", "1993"})
            EXPECT_EQ(groupOf(&dlg, id), "F2") << id;
        EXPECT_EQ(groupOf(&dlg, "1440"), "-");
        ASSERT_TRUE(dlg.OnOk());
    }
    closeAll();
    auto* digital = Open<CDigiChanInfoFrm>();
    CDigiChanEditDlg dlg(*m_image, digital->Table(), digital->RowNumbers(), 1, digital);
    for (const char* id : {"1394", "1405", "1408", "1410"})
        EXPECT_EQ(groupOf(&dlg, id), T(5242)) << id;
    for (const char* id : {"1395", "1393", "1404", "1392", "1407", "1396"})
        EXPECT_EQ(groupOf(&dlg, id), T(5243)) << id;
    EXPECT_EQ(groupOf(&dlg, "1458"), T(4826));
    EXPECT_EQ(groupOf(&dlg, "1440"), "-");
    ASSERT_TRUE(dlg.OnOk());
}

// The digital dialog: stepping wraps at both ends; a name of another digital channel is refused
// (80020) while an analog channel's name is accepted.
TEST_F(ChannelPagesTest, DigitalDialogStepsAndNames)
{
    Start("VR615");
    auto* page = Open<CDigiChanInfoFrm>();
    const int rows = page->Grid()->GetRows() - 1;
    CDigiChanEditDlg dlg(*m_image, page->Table(), page->RowNumbers(), 1, page);
    ASSERT_TRUE(dlg.Step(-1));
    EXPECT_EQ(dlg.CurrentRow(), rows);
    ASSERT_TRUE(dlg.Step(+1));
    EXPECT_EQ(dlg.CurrentRow(), 1);

    const QString other = ChannelNameText(m_image->m_channels[SlotOfList(CHANNEL_LIST_DIGITAL, 1)].Name);
    dlg.Form().SetText(DigiEditId::Name, other);
    EXPECT_FALSE(dlg.Step(+1));
    EXPECT_EQ(m_messages, QStringList{T(80120)});
    EXPECT_EQ(dlg.CurrentRow(), 1);
    const QString analog = ChannelNameText(m_image->m_channels[SlotOfList(CHANNEL_LIST_ANALOG, 0)].Name);
    dlg.Form().SetText(DigiEditId::Name, analog);
    ASSERT_TRUE(dlg.OnOk());
    EXPECT_EQ(ChannelNameText(m_image->m_channels[dlg.Slot()].Name), analog);
}

// A name typed in the list that another row holds is refused naming both rows, each word apart.
TEST_F(ChannelPagesTest, ANameAnotherRowHoldsIsRefusedNamingBothRows)
{
    Start("VR615");
    CChanListBase* page = OpenRegistered<CChanListBase>("CDigiChanInfoFrm");
    ASSERT_NE(page, nullptr);
    while (page->Grid()->GetRows() < 3)
        QTest::mouseClick(page->AddButton(), Qt::LeftButton);
    const QString taken = ChannelNameText(m_image->m_channels[page->SlotOfRow(1)].Name);
    m_messages.clear();
    clickCell(page->Grid(), 2, DigiCol::Name);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    QTest::keyClick(page->CellEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->CellEdit(), taken);
    QTest::keyClick(page->CellEdit(), Qt::Key_Return);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(T(90018) + u' ' + T(90019).trimmed() + u" 2 "))
        << m_messages[0].toStdString();
}

// The frame's page commands open the channel pages.
TEST_F(ChannelPagesTest, FrameCommandsOpenThePages)
{
    Start("VR625Max");
    QMdiSubWindow* w = m_frame->OnPageCommand(32934);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<CDigiChanInfoFrm*>(w->widget()), nullptr);
    w = m_frame->OnPageCommand(34055);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<CTrunkChanInfoFrm*>(w->widget()), nullptr);
    w = m_frame->OnPageCommand(34056);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<CDualChanInfoFrm*>(w->widget()), nullptr);
}

// A contact renamed on its own page (a click on its name, the new name typed, Enter) shows under
// its new name on every row of the digital channels that calls it, and in their printout, once the
// channels are shown again by their tree item or by the Window menu: a VR605 of sub-type 4, six
// channels calling contact 1.
TEST_F(ChannelPagesTest, ChannelsShowTheNameTheContactPageGave)
{
    Start("VR605");
    m_frame->RebuildTreeAndMenu();
    constexpr int kChannels = 32934;
    constexpr int kContacts = 32928;
    QMdiSubWindow* window = m_frame->OnPageCommand(kChannels);
    ASSERT_NE(window, nullptr);
    auto* channels = qobject_cast<CDigiChanInfoFrm*>(window->widget());
    ASSERT_NE(channels, nullptr);
    while (channels->Grid()->GetRows() < 7)
        QTest::mouseClick(channels->AddButton(), Qt::LeftButton);
    const auto contactCells = [channels] {
        QStringList cells;
        for (int r = 1; r < channels->Grid()->GetRows(); ++r)
            cells << channels->Grid()->GetTextMatrix(r, DigiCol::Contact);
        return cells.join(u'|').toStdString();
    };
    const auto printedContacts = [channels] {
        PrintDocument doc;
        EXPECT_EQ(gridprint::DocumentOf(*channels, PrintMetrics::For(300, 300), doc),
                  PrintKind::DigitalChannels);
        QStringList values;
        for (const PrintSection& section : doc.sections)
            for (const auto& [label, value] : section.entries)
                if (label == T(DigiColumnHeader(DigiCol::Contact, 0x04)))
                    values << value;
        return values.join(u'|').toStdString();
    };
    const int contact = DigitalContactIndex(*m_image, Ch(channels->SlotOfRow(1) + 1).TxContact);
    ASSERT_GE(contact, 0);
    const QString first = ChannelNameText(m_image->m_digitalContacts[contact].name, 18);
    ASSERT_EQ(contactCells(), QStringList(6, first).join(u'|').toStdString());

    for (const bool tree : {true, false}) {
        SCOPED_TRACE(tree ? "tree item" : "Window menu");
        const QString name = tree ? u"Zed"_qs : u"Yak"_qs;
        QMdiSubWindow* contactsWindow = m_frame->OnPageCommand(kContacts);
        ASSERT_NE(contactsWindow, nullptr);
        auto* contacts = qobject_cast<CGridPage*>(contactsWindow->widget());
        ASSERT_NE(contacts, nullptr);
        const int row = contacts->RowOfSlot(contact);
        ASSERT_GE(row, 1);
        clickCell(contacts->Grid(), row, 1);
        ASSERT_TRUE(contacts->CellEdit()->isVisible());
        QTest::keyClick(contacts->CellEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(contacts->CellEdit(), name);
        QTest::keyClick(contacts->CellEdit(), Qt::Key_Return);
        ASSERT_EQ(ChannelNameText(m_image->m_digitalContacts[contact].name, 18), name);
        if (tree)
            ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kChannels));
        else
            activate(*m_frame, channels);
        ASSERT_TRUE(channels->IsActivePage());
        EXPECT_EQ(contactCells(), QStringList(6, name).join(u'|').toStdString());
        EXPECT_EQ(printedContacts(), QStringList(6, name).join(u'|').toStdString());
    }
    EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
}

// A yes/no setting prints as the grid and the channel dialog show it, Yes or No in the user's
// language, never as the 0 or 1 it is stored as: each channel list's printout.
TEST_F(ChannelPagesTest, PrintoutsShowFlagsAsYesOrNo)
{
    Start("VR615");
    const struct {
        int command;
        uint8_t CHANNEL_INFO::*flag;
        int label;
    } lists[] = {{32934, &CHANNEL_INFO::FlagD1, 4815}, {32862, &CHANNEL_INFO::FlagA7, 4903}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.command);
        auto* page = qobject_cast<CGridPage*>(m_frame->OnPageCommand(list.command)->widget());
        ASSERT_NE(page, nullptr);
        ASSERT_GE(page->Grid()->GetRows(), 3);
        Ch(page->SlotOfRow(1) + 1).*list.flag = 1;
        Ch(page->SlotOfRow(2) + 1).*list.flag = 0;
        PrintDocument doc;
        ASSERT_NE(gridprint::DocumentOf(*page, PrintMetrics::For(300, 300), doc), PrintKind::None);
        ASSERT_GE(doc.sections.size(), size_t(2));
        const auto value = [&doc](size_t section, int label) {
            for (const auto& [l, v] : doc.sections[section].entries)
                if (l == T(label))
                    return v;
            return u"<none>"_qs;
        };
        EXPECT_EQ(value(0, list.label), T(90003));
        EXPECT_EQ(value(1, list.label), T(90004));
        // Every flag of the record prints as a word: no section holds a bare 0 or 1 under a flag.
        for (const int flagLabel : {4817, 4818, 4819, 4820, 4821, 4822, 4823, 4824, 4825})
            EXPECT_TRUE(value(0, flagLabel) == T(90003) || value(0, flagLabel) == T(90004)) << flagLabel;
        m_frame->OnWindowCloseAll();
    }
}

// The digital channels, the zones and the contacts of a VR605 of sub-type 4 side by side (Window >
// Tile, then Cascade): a contact renamed on its page (a click on its name, the new name typed,
// Enter) shows at once on the channel rows that call it, and a channel renamed on the channel page
// shows at once among the zone's channels, while the page that shows the name stays inactive.
TEST_F(ChannelPagesTest, PagesSideBySideFollowARenameAtOnce)
{
    Start("VR605");
    m_frame->RebuildTreeAndMenu();
    auto* channels = qobject_cast<CDigiChanInfoFrm*>(m_frame->OnPageCommand(32934)->widget());
    auto* zones = qobject_cast<CRecordStripPage*>(m_frame->OnPageCommand(32859)->widget());
    auto* contacts = qobject_cast<CGridPage*>(m_frame->OnPageCommand(32928)->widget());
    ASSERT_TRUE(channels && zones && contacts);
    while (channels->Grid()->GetRows() < 4)
        QTest::mouseClick(channels->AddButton(), Qt::LeftButton);
    const int contact = DigitalContactIndex(*m_image, Ch(channels->SlotOfRow(1) + 1).TxContact);
    ASSERT_GE(contact, 0);
    const auto rename = [](CGridPage* page, int row, int col, const QString& name) {
        clickCell(page->Grid(), row, col);
        ASSERT_TRUE(page->CellEdit()->isVisible());
        QTest::keyClick(page->CellEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(page->CellEdit(), name);
        QTest::keyClick(page->CellEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // The zone's channels and those it may take, as "CH 4 (D):D411.825".
    const auto zoneEntries = [zones] {
        QStringList texts;
        for (const int id : {ZoneIds::kStrip.members, ZoneIds::kStrip.available})
            for (int i = 0; i < zones->ListBox(id)->count(); ++i)
                texts << zones->ListBox(id)->item(i)->text();
        return texts;
    };
    const auto zoneShows = [&](const QString& name) {
        const QStringList texts = zoneEntries();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const QString& t) { return t.endsWith(u':' + name); });
    };
    for (const int arrange : {CMainFrame::ID_WINDOW_TILE_HORZ, CMainFrame::ID_WINDOW_CASCADE}) {
        SCOPED_TRACE(arrange);
        const QString suffix = QString::number(arrange % 10);
        m_frame->OnMenuCommand(arrange);
        QCoreApplication::processEvents();

        const QString contactName = u"Con"_qs + suffix;
        ASSERT_NO_FATAL_FAILURE(rename(contacts, contacts->RowOfSlot(contact), 1, contactName));
        ASSERT_EQ(ChannelNameText(m_image->m_digitalContacts[contact].name, 18), contactName);
        EXPECT_FALSE(channels->IsActivePage());
        EXPECT_EQ(channels->Grid()->GetTextMatrix(1, DigiCol::Contact), contactName);

        const int slot = channels->SlotOfRow(1);
        const QString old = ChannelNameText(m_image->m_channels[slot].Name);
        ASSERT_TRUE(zoneShows(old));
        const QString channelName = u"Chan"_qs + suffix;
        ASSERT_NO_FATAL_FAILURE(rename(channels, 1, DigiCol::Name, channelName));
        ASSERT_EQ(ChannelNameText(m_image->m_channels[slot].Name), channelName);
        EXPECT_FALSE(zones->IsActivePage());
        EXPECT_TRUE(zoneShows(channelName)) << zoneEntries().join(u'|').toStdString();
        EXPECT_FALSE(zoneShows(old)) << zoneEntries().join(u'|').toStdString();
    }
    EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
}

// The row a user picks by its number is the row Delete removes, whichever way the focus then
// comes into the grid (the window's title bar, another window and back, Tab, the tree item of the
// page): the digital channels and contacts of a VR605 of sub-type 4, the windows cascaded. Row 2
// and then Shift and row 5 leave the row pressed last current (the channel list highlights the
// rows from 2 on, the contacts row 5 alone; row 5 stays highlighted): Delete removes that one.
TEST_F(ChannelPagesTest, DeleteRemovesTheRowPickedByItsNumber)
{
    Start("VR605");
    m_frame->RebuildTreeAndMenu();
    enum class Move { TitleBar, AnotherWindow, Tab, Tree };
    struct Pick {
        std::vector<std::pair<int, Qt::KeyboardModifiers>> presses;
        int current;
        const char* highlighted;  // on the channels
        const char* highlighted2; // on the contacts
    };
    const Pick picks[] = {{{{4, {}}}, 4, "4", "4"}, {{{2, {}}, {5, Qt::ShiftModifier}}, 5, "2 3 4 5", "5"}};
    const auto treeItem = [this](int command) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(m_frame->EditTree()); *it; ++it)
            if ((*it)->data(0, kNavCommandRole).toInt() == command)
                return *it;
        return nullptr;
    };
    for (const int command : {32934, 32928}) {
        for (const Pick& pick : picks) {
            for (const Move move : {Move::TitleBar, Move::AnotherWindow, Move::Tab, Move::Tree}) {
                SCOPED_TRACE(testing::Message()
                             << command << " pick " << pick.highlighted << " move " << int(move));
                QMdiSubWindow* window = m_frame->OnPageCommand(command);
                ASSERT_NE(window, nullptr);
                auto* page = qobject_cast<CGridPage*>(window->widget());
                ASSERT_NE(page, nullptr);
                while (page->Grid()->GetRows() < 7)
                    QTest::mouseClick(page->AddButton(), Qt::LeftButton);
                m_frame->OnMenuCommand(CMainFrame::ID_WINDOW_CASCADE);
                QCoreApplication::processEvents();
                std::vector<int> kept = page->ShownSlots();
                const int picked = page->SlotOfRow(pick.current);
                kept.erase(std::find(kept.begin(), kept.end(), picked));

                for (const auto& [row, modifiers] : pick.presses)
                    ClickRowNumber(page, row, modifiers);
                switch (move) {
                case Move::TitleBar: {
                    const int title =
                        window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
                    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() / 3, title / 2));
                    break;
                }
                case Move::AnotherWindow:
                    deactivate(*m_frame);
                    activate(*m_frame, page);
                    break;
                case Move::Tab:
                    page->AddButton()->setFocus();
                    QTest::keyClick(page->AddButton(), Qt::Key_Backtab);
                    break;
                case Move::Tree: {
                    deactivate(*m_frame);
                    QTreeWidgetItem* item = treeItem(command);
                    ASSERT_NE(item, nullptr);
                    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
                        p->setExpanded(true);
                    QTreeWidget* tree = m_frame->EditTree();
                    tree->scrollToItem(item);
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                      tree->visualItemRect(item).center());
                    QCoreApplication::processEvents();
                    break;
                }
                }
                EXPECT_TRUE(page->Grid()->hasFocus()) << "the focus did not come into the grid";
                EXPECT_EQ(page->Grid()->GetRow(), pick.current);
                // A window switch may leave the current row alone highlighted.
                EXPECT_THAT(HighlightedRows(page->Grid()),
                            testing::AnyOf(command == 32934 ? pick.highlighted : pick.highlighted2,
                                           std::to_string(pick.current)));

                QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
                EXPECT_FALSE(page->IsRecordUsed(picked));
                EXPECT_EQ(page->ShownSlots(), kept);
                EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
                // The row that took its place is the one highlighted and current.
                EXPECT_EQ(page->Grid()->GetRow(), pick.current);
                EXPECT_EQ(HighlightedRows(page->Grid()), std::to_string(pick.current));
                m_messages.clear();
                closeAll();
            }
        }
    }
}

// The user's path through a filter on the digital channels of a VR605 of sub-type 4, with rows of
// distinct receive frequencies: a filter that hides the picked row leaves no row current or
// highlighted, and Delete and Edit then do nothing, also once the filter is cleared; a picked row
// the filter keeps stays current and highlighted, and Delete removes it, the row after it taking
// its place.
TEST_F(ChannelPagesTest, FilterKeepsThePickedChannelOrNone)
{
    Start("VR605");
    auto* page = Open<CDigiChanInfoFrm>();
    while (page->Grid()->GetRows() < 7)
        QTest::mouseClick(page->AddButton(), Qt::LeftButton);
    const double freqs[] = {411.0, 421.7, 431.0, 421.71, 421.72, 441.0};
    std::vector<int> slots = page->ShownSlots();
    ASSERT_EQ(slots.size(), 6u);
    for (size_t i = 0; i < slots.size(); ++i)
        m_image->m_channels[slots[i]].RxFreq = freqs[i];
    closeAll();
    page = Open<CDigiChanInfoFrm>();
    CFlexGrid* grid = page->Grid();
    QLineEdit* rxFilter = page->Filter()->FilterEdit(0);
    auto* edit = page->findChild<QPushButton*>(QString::number(CChanListBase::kEditButtonId));
    ASSERT_NE(edit, nullptr);
    const auto rxColumn = [grid] {
        QStringList out;
        for (int r = 1; r < grid->GetRows(); ++r)
            out << grid->GetTextMatrix(r, 1);
        return out.join(u' ').toStdString();
    };
    const auto typeFilter = [rxFilter](const QString& text) {
        QTest::mouseClick(rxFilter, Qt::LeftButton);
        QTest::keyClick(rxFilter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(rxFilter, Qt::Key_Backspace);
        QTest::keyClicks(rxFilter, text);
    };
    // Delete and Edit, and Delete after the focus came into the grid: nothing changes.
    const auto rowCommandsDoNothing = [&] {
        const QByteArray before = Bytes();
        QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
        int dialogs = 0;
        ClickClosingDialogs(edit, &dialogs);
        EXPECT_EQ(dialogs, 0);
        grid->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(grid->HasCurrentRow());
        QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(HighlightedRows(grid), "");
    };

    ClickRowNumber(page, 3);
    ASSERT_EQ(HighlightedRows(grid), "3");
    typeFilter(u"421.7"_qs);
    EXPECT_EQ(rxColumn(), "421.700000 421.710000 421.720000");
    EXPECT_FALSE(grid->HasCurrentRow());
    EXPECT_EQ(HighlightedRows(grid), "");
    rowCommandsDoNothing();
    typeFilter(QString());
    EXPECT_EQ(grid->GetRows(), 7);
    EXPECT_FALSE(grid->HasCurrentRow());
    rowCommandsDoNothing();

    // The one row a filter leaves is the picked one: Delete removes it, and then nothing more.
    ClickRowNumber(page, 1);
    typeFilter(u"411"_qs);
    EXPECT_EQ(grid->GetRow(), 1);
    EXPECT_EQ(HighlightedRows(grid), "1");
    QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
    EXPECT_FALSE(page->IsRecordUsed(slots[0]));
    EXPECT_EQ(grid->GetRows(), 1);
    rowCommandsDoNothing();

    // Picked before the filter and kept by it.
    typeFilter(QString());
    ClickRowNumber(page, 3);
    ASSERT_EQ(page->SlotOfRow(3), slots[3]);
    typeFilter(u"421.7"_qs);
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(HighlightedRows(grid), "2");
    QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
    EXPECT_FALSE(page->IsRecordUsed(slots[3]));
    EXPECT_EQ(rxColumn(), "421.700000 421.720000");
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(HighlightedRows(grid), "2");
    // Cleared, the filter leaves the same channel current.
    typeFilter(QString());
    EXPECT_EQ(page->SlotOfRow(grid->GetRow()), slots[4]);
    EXPECT_EQ(HighlightedRows(grid), std::to_string(grid->GetRow()));
    EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
}

// Under a filter, the channel the user picked stays the one current and highlighted when the list
// is shown again after another writer changed its rows (a channel before it now passes the
// filter), and Delete removes that channel; OK in the edit dialog that takes the picked channel
// out of the filter leaves no row current, and Delete then removes nothing.
TEST_F(ChannelPagesTest, FilteredRowsKeepThePickedChannelThroughChangesAndEdits)
{
    Start("VR605");
    auto* page = Open<CDigiChanInfoFrm>();
    while (page->Grid()->GetRows() < 7)
        QTest::mouseClick(page->AddButton(), Qt::LeftButton);
    const std::vector<int> slots = page->ShownSlots();
    ASSERT_EQ(slots.size(), 6u);
    const char16_t* names[] = {u"BB1", u"AA2", u"BB3", u"AA4", u"AA5", u"BB6"};
    for (size_t i = 0; i < slots.size(); ++i)
        setName(m_image->m_channels[slots[i]].Name, QString::fromUtf16(names[i]));
    closeAll();
    page = Open<CDigiChanInfoFrm>();
    CFlexGrid* grid = page->Grid();
    page->Filter()->FilterEdit(DigiCol::Name - 1)->setText(u"AA"_qs);
    ASSERT_EQ(grid->GetRows(), 4);

    // Row 2 (AA4) picked; another writer renames BB1, the first row, into the filter.
    ClickRowNumber(page, 2);
    ASSERT_EQ(page->SlotOfRow(2), slots[3]);
    deactivate(*m_frame);
    setName(m_image->m_channels[slots[0]].Name, u"AA1"_qs);
    activate(*m_frame, page);
    ASSERT_EQ(grid->GetRows(), 5);
    EXPECT_EQ(page->SlotOfRow(grid->GetRow()), slots[3]);
    EXPECT_EQ(HighlightedRows(grid), "3");
    QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
    EXPECT_FALSE(page->IsRecordUsed(slots[3]));
    for (const int other : {slots[0], slots[1], slots[4]})
        EXPECT_TRUE(page->IsRecordUsed(other)) << other;

    // Row 2 (AA2) picked and renamed out of the filter in the edit dialog.
    ClickRowNumber(page, 2);
    ASSERT_EQ(page->SlotOfRow(2), slots[1]);
    bool edited = false;
    QTimer::singleShot(0, page, [page, &edited] {
        auto* dlg = page->findChild<CDigiChanEditDlg*>();
        if (!dlg)
            return;
        auto* name = dlg->findChild<QLineEdit*>(QString::number(DigiEditId::Name));
        auto* ok = dlg->findChild<QPushButton*>(QString::number(CDigiChanEditDlg::kOkId));
        if (!name || !ok)
            return;
        name->selectAll();
        QTest::keyClicks(name, u"CC2"_qs);
        edited = true;
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QString::number(CChanListBase::kEditButtonId)),
                      Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(edited);
    EXPECT_EQ(ChannelNameText(m_image->m_channels[slots[1]].Name), u"CC2"_qs);
    EXPECT_EQ(grid->GetRows(), 3);
    EXPECT_FALSE(grid->HasCurrentRow());
    EXPECT_EQ(HighlightedRows(grid), "");
    const QByteArray before = Bytes();
    QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
    EXPECT_TRUE(Bytes() == before) << "Delete removed a channel no row showed picked";
    EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
}

// Every grid page with a filter row: a filter that hides the row picked by its number leaves no
// row current, and every row command (Delete, Insert, Edit) changes nothing, with the focus in the
// grid and once the filter is cleared; a filter that keeps it keeps it current, and Delete removes
// that record alone.
TEST_F(ChannelPagesTest, EveryFilteredGridActsOnlyOnItsHighlightedRow)
{
    Start("VR625Max");
    const char* pages[] = {"CDigiChanInfoFrm",        "CAnaChanInfoFrm",    "CTrunkChanInfoFrm",
                           "CDualChanInfoFrm",        "CDigitalContactFrm", "C2TContactFrm",
                           "CMdcContactFrm",          "CCallListFrm",       "CDigitalDmrStatusMsgFrm",
                           "CDigitalQuickTextMsgFrm", "CMptContactFrm"};
    for (const char* pageClass : pages) {
        SCOPED_TRACE(pageClass);
        CGridPage* page = OpenRegistered<CGridPage>(pageClass);
        ASSERT_NE(page, nullptr);
        CFlexGrid* grid = page->Grid();
        for (int i = 0; i < 8 && grid->GetRows() < 6 && page->AddButton()->isEnabled(); ++i)
            QTest::mouseClick(page->AddButton(), Qt::LeftButton);
        ASSERT_GE(grid->GetRows(), 4);
        m_messages.clear();
        // The hidden number column's filter: the number of row 1 hides row 3, whose number does
        // not hold it.
        const int numberCol = grid->GetCols() - 1;
        QLineEdit* numberFilter = page->Filter()->FilterEdit(numberCol - 1);
        ASSERT_NE(numberFilter, nullptr);
        const QString first = grid->GetTextMatrix(1, numberCol);
        ASSERT_FALSE(grid->GetTextMatrix(3, numberCol).contains(first));
        std::vector<QPushButton*> commands{page->DeleteButton()};
        for (const char* id : {"1006", "1472"})
            if (auto* b = page->findChild<QPushButton*>(QLatin1String(id)); b && b->isVisible())
                commands.push_back(b);
        const auto commandsDoNothing = [&] {
            const QByteArray before = Bytes();
            int dialogs = 0;
            for (QPushButton* b : commands)
                ClickClosingDialogs(b, &dialogs);
            grid->setFocus(Qt::TabFocusReason);
            EXPECT_FALSE(grid->HasCurrentRow());
            QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
            EXPECT_EQ(dialogs, 0);
            EXPECT_TRUE(Bytes() == before) << "a row command changed the image";
            EXPECT_EQ(HighlightedRows(grid), "");
        };

        ClickRowNumber(page, 3);
        ASSERT_EQ(grid->GetRow(), 3);
        numberFilter->setText(first);
        EXPECT_FALSE(grid->HasCurrentRow());
        commandsDoNothing();
        numberFilter->clear();
        EXPECT_FALSE(grid->HasCurrentRow());
        commandsDoNothing();

        const std::vector<int> shown = page->ShownSlots();
        ClickRowNumber(page, 3);
        const int slot = page->SlotOfRow(3);
        ASSERT_GE(slot, 0);
        numberFilter->setText(grid->GetTextMatrix(3, numberCol));
        ASSERT_TRUE(grid->HasCurrentRow());
        EXPECT_EQ(page->SlotOfRow(grid->GetRow()), slot);
        EXPECT_EQ(HighlightedRows(grid), std::to_string(grid->GetRow()));
        if (page->DeleteButton()->isVisible()) {
            QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
            EXPECT_FALSE(page->IsRecordUsed(slot));
            for (const int s : shown)
                EXPECT_TRUE(s == slot || page->IsRecordUsed(s)) << s;
        }
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
        m_messages.clear();
        closeAll();
    }
}

// OK in the edit dialog of every channel list makes the channel the dialog's arrows went to the
// current row, highlighted whole.
TEST_F(ChannelPagesTest, EditDialogLeavesTheRowItEndedOnCurrent)
{
    Start("VR625Max");
    const char* pages[] = {"CAnaChanInfoFrm", "CDigiChanInfoFrm", "CTrunkChanInfoFrm", "CDualChanInfoFrm"};
    for (const char* pageClass : pages) {
        SCOPED_TRACE(pageClass);
        CChanListBase* page = OpenRegistered<CChanListBase>(pageClass);
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < 4 && page->Grid()->GetRows() < 5; ++i)
            QTest::mouseClick(page->AddButton(), Qt::LeftButton);
        ASSERT_GE(page->Grid()->GetRows(), 4);
        const int ended = page->SlotOfRow(3);
        ClickRowNumber(page, 1);
        bool stepped = false;
        // Two steps up and OK, in the dialog's own loop where it has one.
        const auto drive = [page, &stepped] {
            QDialog* dlg = nullptr;
            for (QDialog* d : page->findChildren<QDialog*>())
                if (d->isVisible())
                    dlg = d;
            if (!dlg)
                return;
            QAbstractButton* up = dlg->findChild<QToolButton*>(u"1438"_qs);
            if (auto* analog = qobject_cast<CAnaChanEditBase*>(dlg))
                if (auto* spin = qobject_cast<CSubSpin*>(analog->ControlWidget(AnalogDlgId::RowSpin)))
                    up = spin->UpButton();
            if (!up)
                return;
            QTest::mouseClick(up, Qt::LeftButton);
            QTest::mouseClick(up, Qt::LeftButton);
            QCoreApplication::processEvents();
            if (auto* ok = dlg->findChild<QPushButton*>(u"1066"_qs)) {
                stepped = true;
                QTest::mouseClick(ok, Qt::LeftButton);
            }
        };
        QTimer::singleShot(0, page, drive);
        QTest::mouseClick(page->findChild<QPushButton*>(QString::number(CChanListBase::kEditButtonId)),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(stepped);
        EXPECT_EQ(page->Grid()->GetRow(), 3);
        EXPECT_EQ(page->SlotOfRow(page->Grid()->GetRow()), ended);
        EXPECT_EQ(HighlightedRows(page->Grid()), "3");
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
        m_messages.clear();
        closeAll();
    }
}

// What a frequency cell is given is taken into the band (400 to 470 MHz) at the 10 Hz a channel is
// stored in, or not taken at all, and either is said; the text typed is never cut to the cell's
// length. The digital, analog and relay lists alike, receive and transmit.
TEST_F(ChannelPagesTest, FrequencyCellsSayWhatTheyTake)
{
    const QString band = u" MHz is outside the band of 400.000000 to 470.000000 MHz, so "_qs;
    const QString finer = u" MHz is finer than the 10 Hz steps a channel frequency is stored in, so "_qs;
    const auto tooLong = [](const char* typed) -> QString {
        return u"\""_qs + QLatin1String(typed) +
               u"\" is longer than the 10 characters the field holds, so it was not taken: it shows "
               u"\"431.000000\" again."_qs;
    };
    const struct {
        const char* typed;
        double stored;
        QString said;
    } cases[] = {
        {"441.5", 441.5, {}},
        {"", 431,
         u"The field was left empty, so nothing was taken: it shows \"431.000000\" again. Type a value."_qs},
        {"-0", 400, u"-0"_qs + band + u"400.000000 MHz was taken."_qs},
        {"480", 470, u"480"_qs + band + u"470.000000 MHz was taken."_qs},
        {"399.9", 400, u"399.9"_qs + band + u"400.000000 MHz was taken."_qs},
        {"999999999999", 431, tooLong("999999999999")},
        {"430.1234567", 431, tooLong("430.1234567")},
        {"430.123456", 430.12346, u"430.123456"_qs + finer + u"430.123460 MHz was taken."_qs},
        {"42O.5", 431,
         u"\"42O.5\" is not a number, so it was not taken: the field shows \"431.000000\" again. Type "
         u"digits, "
         u"with one decimal separator at most."_qs},
    };
    const auto tryCells = [&](CChanListBase* page) {
        ASSERT_NE(page, nullptr);
        const int slot = page->SlotOfRow(1);
        ASSERT_GE(slot, 0);
        CHANNEL_INFO& ch = m_image->m_channels[slot];
        for (const int col : {1, 2}) {
            double& freq = col == 1 ? ch.RxFreq : ch.TxFreq;
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "column " << col << " \"" << c.typed << "\"");
                freq = 431;
                page->ReloadGrid();
                m_messages.clear();
                Click(page, 1, col);
                CSubEdit* edit = page->CellEdit();
                ASSERT_TRUE(edit->isVisible());
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, QLatin1String(c.typed));
                EXPECT_EQ(edit->text(), QLatin1String(c.typed)) << "as typed, whole";
                QTest::keyClick(edit, Qt::Key_Return);
                EXPECT_NEAR(freq, c.stored, 1e-9);
                EXPECT_EQ(m_messages, c.said.isEmpty() ? QStringList() : QStringList{c.said});
            }
        }
    };
    Start("VR615");
    tryCells(Open<CDigiChanInfoFrm>());
    closeAll();
    tryCells(Open<CAnaChanInfoFrm>());
    closeAll();
    m_frame.reset();
    Start("VR625Max");
    tryCells(Open<CTrunkChanInfoFrm>());
}

// A save (Ctrl+S) and the page's closing take what an open frequency editor holds, saying what
// moved, or name a text that is no number; neither drops it without a word.
TEST_F(ChannelPagesTest, SavingOrClosingTakesOrNamesAnOpenFrequencyEditor)
{
    Start("VR615");
    m_frame->RebuildTreeAndMenu();
    g_strFileName = m_dir.filePath(u"radio.dat"_qs);
    const QString notNumber =
        u"\"42O.5\" is not a number, so it was not taken: the field shows \"431.000000\" again. Type digits, "
        u"with one decimal separator at most."_qs;
    const QString moved = u"480 MHz is outside the band of 400.000000 to 470.000000 MHz, so 470.000000 MHz "
                          u"was taken."_qs;
    const struct {
        const char* typed;
        bool save; // else the page is closed
        double stored;
        QString said;
    } cases[] = {
        {"42O.5", true, 431, notNumber},
        {"480", true, 470, moved},
        {"42O.5", false, 431, notNumber},
        {"480", false, 470, moved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.save ? " Ctrl+S" : " closed"));
        auto* page = Open<CDigiChanInfoFrm>();
        ASSERT_NE(page, nullptr);
        CHANNEL_INFO& ch = m_image->m_channels[page->SlotOfRow(1)];
        ch.RxFreq = 431;
        page->ReloadGrid();
        m_messages.clear();
        Click(page, 1, 1);
        CSubEdit* edit = page->CellEdit();
        ASSERT_TRUE(edit->isVisible());
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(c.typed));
        if (c.save) {
            g_bModified = 1;
            QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
            ASSERT_EQ(g_bModified, 0) << "saved";
            QFile file(g_strFileName);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            auto saved = std::make_unique<CMachineData>();
            ASSERT_TRUE(saved->LoadDataBytes(file.readAll()));
            EXPECT_NEAR(saved->m_channels[page->SlotOfRow(1)].RxFreq, c.stored, 1e-9);
        } else {
            closeAll();
        }
        EXPECT_NEAR(ch.RxFreq, c.stored, 1e-9);
        EXPECT_EQ(m_messages, QStringList{c.said});
        closeAll();
    }
}
