#include "core/analog/analogeditrules.h"
#include "core/app/ufapp.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/link/fakesysfs.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/gridfind.h"
#include "gui/controls/qtcombox.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/channels/analogchaneditdlg.h"
#include "gui/pages/channels/analogchaninfofrm.h"
#include "gui/pages/channels/channelpagekit.h"
#include "gui/pages/channels/trainchaneditdlg.h"
#include "shippedfiles.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace {

using namespace AnalogDlgId;

QString tr(int number)
{
    return theUf.LoadLangString(number);
}

class AnalogPageTest : public ShippedDirFixture {
protected:
    // A new image of the model, band 400..470 MHz, and the main window over it.
    void makeImage(const char* model = "VR615")
    {
        useImage(model, 0x04, 1, 400, 470);
        createFrame();
        ASSERT_FALSE(HasFailure());
        m_frame->show();
    }
    // Only analog channels 1..count, each 400 MHz + 0.1 MHz per number, named "Ch n".
    void onlyAnalog(int count)
    {
        std::memset(m_image->m_channels, 0xFF, sizeof m_image->m_channels);
        std::memset(m_image->m_channelKinds, 0, sizeof m_image->m_channelKinds);
        ChannelTable table(*m_image);
        AnalogChannelRules rules;
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(table.Add(rules, NewChannelArgs{.train = false}).status, ChannelStatus::Ok);
            CHANNEL_INFO& ch = m_image->m_channels[i];
            ch.RxFreq = ch.TxFreq = 400.0 + 0.1 * (i + 1);
            setName(ch.Name, QStringLiteral("Ch %1").arg(i + 1));
        }
    }
    CAnaChanInfoFrm* openPage()
    {
        QMdiSubWindow* window = m_frame->OnPageCommand(32862);
        QCoreApplication::processEvents();
        return window ? qobject_cast<CAnaChanInfoFrm*>(window->widget()) : nullptr;
    }
    QByteArray imageBytes()
    {
        QByteArray bytes;
        EXPECT_TRUE(m_image->SaveDataBytes(bytes));
        return bytes;
    }
    QString consistency() { return ChannelTable(*m_image).Inconsistency(); }
    CHANNEL_INFO& channel(int number) { return m_image->m_channels[number - 1]; }
    static QString nameOf(const CHANNEL_INFO& ch)
    {
        return theUf.WideFieldToString(ch.Name, int(sizeof ch.Name));
    }

    static void click(CAnaChanInfoFrm* page, int row, int col)
    {
        CFlexGrid* grid = page->Grid();
        grid->ShowCell(row, col);
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void typeInto(CAnaChanInfoFrm* page, int row, int col, const QString& text)
    {
        click(page, row, col);
        ASSERT_TRUE(page->CellEdit()->isVisible());
        page->CellEdit()->clear();
        QTest::keyClicks(page->CellEdit(), text);
        page->CommitEditor();
    }
    static void choose(CAnaChanInfoFrm* page, int row, int col, int data)
    {
        click(page, row, col);
        ASSERT_TRUE(page->CellCombo()->isVisible());
        const int index = page->CellCombo()->findData(data);
        ASSERT_GE(index, 0);
        page->CellCombo()->setCurrentIndex(index);
        Q_EMIT page->CellCombo()->activated(index);
    }
    static QStringList column(CAnaChanInfoFrm* page, int col)
    {
        QStringList out;
        for (int r = 1; r < page->Grid()->GetRows(); ++r)
            out << page->Grid()->GetTextMatrix(r, col);
        return out;
    }
    // A left click on a row's number, as the user makes it.
    static void clickRowNumber(CAnaChanInfoFrm* page, int row)
    {
        QHeaderView* header = page->Grid()->verticalHeader();
        const QPoint at(header->width() / 2,
                        header->sectionViewportPosition(row - 1) + header->sectionSize(row - 1) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Rows first..last selected after a press on the row numbers.
    static void selectRows(CAnaChanInfoFrm* page, int first, int last)
    {
        page->SetHeaderPressed(true);
        page->Grid()->SetRow(first);
        page->Grid()->selectionModel()->clearSelection();
        for (int r = first; r <= last; ++r)
            page->Grid()->selectionModel()->select(page->Grid()->model()->index(r - 1, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    CAnaChanEditBase* openDialog(CAnaChanInfoFrm* page, int row)
    {
        page->Grid()->SetRow(row);
        page->OnEdit();
        QCoreApplication::processEvents();
        return page->ActiveEditor();
    }
    static void leaveEdit(CAnaChanEditBase* dlg, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(dlg->ControlWidget(id));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
    static void step(CAnaChanEditBase* dlg, bool up)
    {
        auto* spin = qobject_cast<CSubSpin*>(dlg->ControlWidget(RowSpin));
        ASSERT_NE(spin, nullptr);
        QTest::mouseClick(up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

} // namespace

// Frequency cells are brought into the band as typed values; an emptied cell keeps its value.
TEST_F(AnalogPageTest, FrequencyCellsKeepToTheBand)
{
    makeImage();
    onlyAnalog(2);
    CAnaChanInfoFrm* page = openPage();
    const int rxCol = page->ColumnOf(AnalogColumn::RxFreq);
    const int txCol = page->ColumnOf(AnalogColumn::TxFreq);
    struct Case {
        bool rx;
        const char* typed;
        double stored;
        const char* shown;
    };
    const Case cases[] = {
        {true, "999", 470.0, "470.000000"},   {true, "", 470.0, "470.000000"},
        {true, "433.5", 433.5, "433.500000"}, {false, "12", 400.0, "400.000000"},
        {false, "", 400.0, "400.000000"},
    };
    for (const Case& c : cases) {
        typeInto(page, 1, c.rx ? rxCol : txCol, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(c.rx ? channel(1).RxFreq : channel(1).TxFreq, c.stored) << c.typed;
        EXPECT_EQ(page->Grid()->GetTextMatrix(1, c.rx ? rxCol : txCol), QString::fromLatin1(c.shown));
    }
    // Equal frequencies on both sides with equal tones: the row save leaves talkaround off.
    typeInto(page, 1, txCol, u"433.5"_qs);
    EXPECT_EQ(channel(1).FlagE6, 0);
    EXPECT_EQ(consistency(), QString());
}

// Add takes the lowest free slot and the next row; Delete closes the row numbers; clearing the
// filter row renumbers in slot order. The table stays consistent after every step.
TEST_F(AnalogPageTest, AddDeleteAndRenumberThroughTheFilter)
{
    makeImage();
    onlyAnalog(3);
    // The name a new channel would take from the last row's frequency is taken already.
    setName(channel(1).Name, u"A400.325"_qs);
    CAnaChanInfoFrm* page = openPage();
    EXPECT_TRUE(page->findChild<QPushButton*>(QString::number(CGridPage::kCancelId))->isHidden());
    // The channel lists' own Add and Delete.
    EXPECT_EQ(page->AddButton()->objectName(), u"1475"_qs);
    EXPECT_EQ(page->AddButton()->text(), theUf.LoadLangString(4248));
    EXPECT_EQ(page->DeleteButton()->objectName(), u"1476"_qs);
    EXPECT_EQ(page->DeleteButton()->text(), theUf.LoadLangString(4249));
    const int numberCol = page->Grid()->GetCols() - 1;

    page->Grid()->SetRow(2);
    page->OnDelete();
    EXPECT_EQ(consistency(), QString());
    EXPECT_EQ(column(page, numberCol), (QStringList{u"1"_qs, u"3"_qs}));

    page->OnAdd();
    EXPECT_EQ(consistency(), QString());
    EXPECT_EQ(column(page, numberCol), (QStringList{u"1"_qs, u"3"_qs, u"2"_qs}));
    EXPECT_EQ(channel(2).ListPosition, 3);
    EXPECT_DOUBLE_EQ(channel(2).RxFreq, 400.325); // on from the last row
    EXPECT_NE(nameOf(channel(2)), u"A400.325"_qs);
    EXPECT_EQ(ChannelTable(*m_image).Counts().analog, 3);

    CGridFind* filter = page->Filter();
    filter->FilterEdit(0)->setText(u"4"_qs);
    filter->FilterEdit(0)->clear();
    EXPECT_EQ(column(page, numberCol), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    EXPECT_EQ(channel(2).ListPosition, 2);
    EXPECT_EQ(consistency(), QString());

    // The last channel of the list stays.
    page->Grid()->SetRow(1);
    page->OnDelete();
    page->OnDelete();
    page->OnDelete();
    EXPECT_EQ(page->RecordCount(), 1);
    EXPECT_EQ(consistency(), QString());
}

// Copied rows paste as new channels at the end, named from text 1724; a paste beyond the
// capacity is refused before anything is made.
TEST_F(AnalogPageTest, CopyAndPasteRows)
{
    makeImage();
    onlyAnalog(3);
    channel(2).OptC1 = 2;
    CAnaChanInfoFrm* page = openPage();
    selectRows(page, 2, 3);
    page->OnCopyRows();
    ASSERT_TRUE(page->RowsCopied());
    page->OnPasteRows();
    ASSERT_EQ(page->RecordCount(), 5);
    EXPECT_EQ(consistency(), QString());
    EXPECT_EQ(nameOf(channel(4)), tr(1724) + u" 1"_qs);
    EXPECT_EQ(nameOf(channel(5)), tr(1724) + u" 2"_qs);
    EXPECT_DOUBLE_EQ(channel(4).RxFreq, channel(2).RxFreq);
    EXPECT_EQ(channel(4).OptC1, 2);
    EXPECT_EQ(page->Grid()->GetTextMatrix(4, page->Grid()->GetCols() - 1), u"4"_qs);

    // After Add, Paste or Delete, a click on a row number copies that row alone, and Delete then
    // removes that row.
    const int numberCol = page->Grid()->GetCols() - 1;
    const std::function<void()> commands[] = {[page] { page->OnAdd(); }, [page] { page->OnPasteRows(); },
                                              [page] { page->OnDelete(); }};
    for (const auto& command : commands) {
        command();
        const int rows = page->RecordCount();
        clickRowNumber(page, 2);
        page->OnCopyRows();
        page->OnPasteRows();
        ASSERT_EQ(page->RecordCount(), rows + 1);
        const int pasted = page->Grid()->GetTextMatrix(rows + 1, numberCol).toInt();
        EXPECT_DOUBLE_EQ(channel(pasted).RxFreq, channel(2).RxFreq);
        EXPECT_EQ(channel(pasted).OptC1, 2);
        const int third = page->Grid()->GetTextMatrix(3, numberCol).toInt();
        clickRowNumber(page, 3);
        page->OnDelete();
        EXPECT_FALSE(channel(third).isUsed());
        EXPECT_EQ(page->RecordCount(), rows);
        EXPECT_EQ(consistency(), QString());
    }

    // Two more rows with one slot free.
    ChannelTable table(*m_image);
    AnalogChannelRules rules;
    while (table.CountedChannels() < MAX_CHANNELS - 1)
        ASSERT_EQ(table.Add(rules).status, ChannelStatus::Ok);
    page->ReloadGrid();
    const QByteArray before = imageBytes();
    m_messages.clear();
    selectRows(page, 1, 2);
    page->OnCopyRows();
    page->OnPasteRows();
    EXPECT_EQ(m_messages, QStringList{tr(TEXT_CHANNEL_TABLE_FULL)});
    EXPECT_EQ(imageBytes(), before);

    // Without a press on the row numbers the commands do nothing.
    page->SetHeaderPressed(false);
    page->OnPasteRows();
    EXPECT_EQ(imageBytes(), before);
}

// Names: the grid refuses an empty name and one that any channel of any list has; a scan list
// that is not in use shows as none.
TEST_F(AnalogPageTest, GridNamesAndStaleReferences)
{
    makeImage();
    ChannelTable table(*m_image);
    int digital = -1;
    for (int s = 0; s < MAX_CHANNELS && digital < 0; ++s)
        if (table.ListOf(s) == CHANNEL_LIST_DIGITAL)
            digital = s;
    ASSERT_GE(digital, 0);
    const int analog = table.SlotAtRow(CHANNEL_LIST_ANALOG, 1);
    ASSERT_GE(analog, 0);
    m_image->m_channels[analog].ScanList = 200; // no such list in use
    CAnaChanInfoFrm* page = openPage();
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, page->ColumnOf(AnalogColumn::ScanList)), tr(TEXT_NONE));

    const QString old = nameOf(m_image->m_channels[analog]);
    const int nameCol = page->ColumnOf(AnalogColumn::Name);
    click(page, 1, nameCol);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    for (const QString& refused : {nameOf(m_image->m_channels[digital]), QString()}) {
        m_messages.clear();
        page->CellEdit()->setText(refused);
        page->CellEdit()->setModified(true);
        EXPECT_FALSE(page->CommitEditor());
        EXPECT_EQ(nameOf(m_image->m_channels[analog]), old);
        // The edit and the cell show the previous name again.
        EXPECT_TRUE(page->CellEdit()->isVisible());
        EXPECT_EQ(page->CellEdit()->text(), old);
        EXPECT_EQ(page->Grid()->GetTextMatrix(1, nameCol), old);
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_EQ(m_messages[0], refused.isEmpty()
                                     ? tr(TEXT_NAME_EMPTY)
                                     : tr(TEXT_NAME_IN_USE_ROW) + u" 1 "_qs + tr(TEXT_NAME_IN_USE));
    }
    page->CellEdit()->setText(u"Fresh"_qs);
    page->CellEdit()->setModified(true);
    EXPECT_TRUE(page->CommitEditor());
    EXPECT_EQ(nameOf(m_image->m_channels[analog]), u"Fresh"_qs);

    // Escape drops what was typed; Enter commits it.
    struct Key {
        Qt::Key key;
        QString stored;
    };
    for (const Key& k : {Key{Qt::Key_Escape, u"Fresh"_qs}, Key{Qt::Key_Return, u"Typed"_qs}}) {
        click(page, 1, nameCol);
        ASSERT_TRUE(page->CellEdit()->isVisible());
        page->CellEdit()->selectAll();
        QTest::keyClicks(page->CellEdit(), u"Typed"_qs);
        QTest::keyClick(page->CellEdit(), k.key);
        EXPECT_FALSE(page->CellEdit()->isVisible()) << k.key;
        EXPECT_EQ(nameOf(m_image->m_channels[analog]), k.stored) << k.key;
        EXPECT_EQ(page->Grid()->GetTextMatrix(1, nameCol), k.stored) << k.key;
    }
}

// On the train model, switching a row to a train channel starts it afresh with the train
// defaults and the lowest free default name, keeping its number and row.
TEST_F(AnalogPageTest, TrainFlagRecreatesTheChannel)
{
    makeImage("VR605");
    onlyAnalog(3);
    setName(channel(1).Name, tr(7544) + u" 1"_qs);
    channel(2).OptC1 = 2;
    CAnaChanInfoFrm* page = openPage();
    ASSERT_EQ(page->Grid()->GetCols(), 12);
    const int trainCol = page->ColumnOf(AnalogColumn::Train);
    choose(page, 2, trainCol, 1);
    EXPECT_EQ(channel(2).UseExtension, 1);
    EXPECT_EQ(channel(2).OptC1, 0);
    EXPECT_EQ(channel(2).ListPosition, 2);
    EXPECT_EQ(nameOf(channel(2)), tr(7544) + u" 2"_qs);
    EXPECT_EQ(m_image->m_channelExt[1].ChannelNumber, 2);
    EXPECT_EQ(page->Grid()->GetTextMatrix(2, trainCol), tr(TEXT_YES));
    EXPECT_EQ(page->Grid()->GetTextMatrix(2, page->ColumnOf(AnalogColumn::RxFreq)),
              tr(TEXT_FREQ_POINT) + u" 1"_qs);
    // A train row picks a frequency point instead of a typed frequency.
    choose(page, 2, page->ColumnOf(AnalogColumn::RxFreq), 5);
    EXPECT_EQ(m_image->m_channelExt[1].ExtOpt1, 5);
    EXPECT_EQ(consistency(), QString());
}

// The dialog from the page: stepping wraps at both ends and stores each channel; the offset is
// clamped; a name another analog channel has keeps the dialog on its channel; a transmit
// signalling system the list does not offer survives the steps.
TEST_F(AnalogPageTest, EditDialogNavigationOffsetAndNames)
{
    makeImage();
    onlyAnalog(3);
    channel(3).OptA2 = 12;
    channel(3).EmergencySystem = 40; // an analog emergency system: the list does not offer it
    CAnaChanInfoFrm* page = openPage();
    CAnaChanEditBase* dlg = openDialog(page, 3);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->IsTrainDialog());
    EXPECT_EQ(dlg->Form().Text(Name), u"Ch 3"_qs);

    dlg->Form().SetText(Name, u"Third"_qs);
    step(dlg, true); // past the last row: row 1
    EXPECT_EQ(dlg->ShownRow(), 1);
    EXPECT_EQ(nameOf(channel(3)), u"Third"_qs);
    EXPECT_EQ(page->Grid()->GetTextMatrix(3, page->ColumnOf(AnalogColumn::Name)), u"Third"_qs);
    EXPECT_EQ(channel(3).OptA2, 12);
    EXPECT_EQ(channel(3).EmergencySystem, 40);
    step(dlg, false); // below row 1: the last row
    EXPECT_EQ(dlg->ShownRow(), 3);
    EXPECT_EQ(page->Current().slot, 2);

    leaveEdit(dlg, Offset, u"80"_qs);
    EXPECT_EQ(dlg->Form().Text(Offset), u"70.000000"_qs);
    EXPECT_EQ(m_image->m_channelOffsetText, u"70.000000"_qs);
    leaveEdit(dlg, Offset, u"-3.5"_qs);
    EXPECT_EQ(dlg->Form().Text(Offset), u"-3.500000"_qs);
    // From the band's top: the copy stays in the band.
    dlg->Form().SetText(AnalogEditId::RxFreq, u"470.000000"_qs);
    leaveEdit(dlg, Offset, u"10"_qs);
    QTest::mouseClick(qobject_cast<QPushButton*>(dlg->ControlWidget(TxCopy)), Qt::LeftButton);
    EXPECT_EQ(dlg->Form().Text(AnalogEditId::TxFreq), u"470.000000"_qs);

    m_messages.clear();
    dlg->Form().SetText(Name, u"Ch 1"_qs);
    step(dlg, true);
    EXPECT_EQ(m_messages, QStringList{tr(TEXT_CHANNEL_NAME_TAKEN)});
    EXPECT_EQ(dlg->ShownRow(), 3);
    EXPECT_EQ(nameOf(channel(3)), u"Third"_qs);
    {
        // A message box takes the focus from the name while it is up; that is no leave of the
        // user's: one message, then Enter in the name asks nothing, and the name has the focus.
        auto* nameEdit = qobject_cast<QLineEdit*>(dlg->ControlWidget(Name));
        ASSERT_NE(nameEdit, nullptr);
        nameEdit->setFocus();
        int boxes = 0;
        theUi.SetMessageSink([&](const QString& text) {
            m_messages << text;
            if (++boxes < 5) {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QCoreApplication::sendEvent(nameEdit, &out);
            }
        });
        m_messages.clear();
        step(dlg, true);
        QTest::keyClick(nameEdit, Qt::Key_Return);
        theUi.SetMessageSink([this](const QString& text) { m_messages << text; });
        EXPECT_EQ(m_messages, QStringList{tr(TEXT_CHANNEL_NAME_TAKEN)});
        EXPECT_EQ(dlg->focusWidget(), nameEdit);
        EXPECT_EQ(dlg->ShownRow(), 3);
    }
    EXPECT_FALSE(dlg->SaveAndClose());
    dlg->Form().SetText(Name, u"Last"_qs);
    EXPECT_TRUE(dlg->SaveAndClose());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->ActiveEditor(), nullptr);
    EXPECT_EQ(nameOf(channel(3)), u"Last"_qs);
    EXPECT_DOUBLE_EQ(channel(3).TxFreq, 470.0);
    EXPECT_EQ(channel(3).OptA2, 12);
    EXPECT_EQ(channel(3).EmergencySystem, 40);
    EXPECT_EQ(page->Grid()->GetRow(), 3);

    // A later dialog shows the offset typed last.
    dlg = openDialog(page, 1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Form().Text(Offset), u"10.000000"_qs);
    dlg->SaveAndClose();
}

// Receive only turns the transmit side off and clears what it cannot use.
TEST_F(AnalogPageTest, EditDialogReceiveOnly)
{
    makeImage();
    onlyAnalog(2);
    channel(1).FlagE4 = 1;
    m_image->m_generalSettings.Vox.bVox = 1;
    channel(1).TxFreq = 401.0;
    CAnaChanInfoFrm* page = openPage();
    // The ">>" cell opens the dialog of its row.
    click(page, 1, page->ColumnOf(AnalogColumn::Edit));
    CAnaChanEditBase* dlg = page->ActiveEditor();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->ShownRow(), 1);
    EXPECT_TRUE(dlg->Form().IsChecked(AnalogEditId::Vox));
    qobject_cast<QAbstractButton*>(dlg->ControlWidget(AnalogEditId::OnlyRx))->click();
    for (int id : {AnalogEditId::TxFreq, Power, TimeOut, AnalogEditId::Encode, AnalogEditId::Vox})
        EXPECT_FALSE(dlg->Form().IsEnabled(id)) << id;
    EXPECT_FALSE(dlg->Form().IsChecked(AnalogEditId::Vox));
    dlg->SaveAndClose();
    EXPECT_EQ(channel(1).FlagC4, 1);
    EXPECT_EQ(channel(1).FlagE4, 0);
}

// What the dialog shows goes by model: the mobiles have no VOX; some portables name
// personalities with texts of their own. Opening it and pressing OK change nothing.
TEST_F(AnalogPageTest, EditDialogFollowsTheModel)
{
    struct Case {
        const char* model;
        bool vox;
        int personalText;
    };
    for (const Case& c : {Case{"VR615", true, 3425}, Case{"VB520", false, 4877}, Case{"VR610", true, 4877},
                          Case{"VR625Max", true, 4877}}) {
        m_frame.reset();
        makeImage(c.model);
        onlyAnalog(1);
        // A simplex channel with talkaround stored on: the dialog shows it off and greyed, yet
        // opening it and pressing OK change nothing.
        channel(1).FlagE6 = 1;
        const QByteArray before = imageBytes();
        CAnaChanInfoFrm* page = openPage();
        CAnaChanEditBase* dlg = openDialog(page, 1);
        ASSERT_NE(dlg, nullptr) << c.model;
        EXPECT_EQ(dlg->Form().IsVisible(AnalogEditId::Vox), c.vox) << c.model;
        EXPECT_EQ(dlg->Form().Text(1463), tr(c.personalText == 4877 ? 4840 : c.personalText)) << c.model;
        dlg->SaveAndClose();
        QCoreApplication::processEvents();
        EXPECT_EQ(imageBytes(), before) << c.model;
    }
}

// On the train model the two dialogs hand a row to each other through the page: one ends, the
// other opens on the same row, never one inside the other.
TEST_F(AnalogPageTest, DialogsHandRowsToEachOther)
{
    makeImage("VR605");
    onlyAnalog(3);
    ChannelTable table(*m_image);
    ASSERT_TRUE(RecreateAnalogChannel(table, 2, true));
    CAnaChanInfoFrm* page = openPage();
    CAnaChanEditBase* dlg = openDialog(page, 1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->IsTrainDialog());
    dlg->Form().SetText(Name, u"First"_qs);
    step(dlg, true);
    QCoreApplication::processEvents();
    CAnaChanEditBase* train = page->ActiveEditor();
    ASSERT_NE(train, nullptr);
    EXPECT_TRUE(train->IsTrainDialog());
    EXPECT_EQ(train->ShownRow(), 2);
    EXPECT_EQ(nameOf(channel(1)), u"First"_qs); // stored before the hand-off

    // The train dialog stores its own settings and leaves the frequencies alone.
    const double rx = channel(2).RxFreq;
    train->Form().SetText(TrainDlgId::HoldTime, tr(TEXT_HOLD_TIME_OFF));
    train->Form().SetCurSel(TrainDlgId::HomeScan, 1);
    QCoreApplication::processEvents();
    step(train, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_image->m_channelExt[1].ExtOpt2, 0);
    EXPECT_DOUBLE_EQ(channel(2).RxFreq, rx);
    CAnaChanEditBase* back = page->ActiveEditor();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->IsTrainDialog());
    EXPECT_EQ(back->ShownRow(), 3);
    back->SaveAndClose();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->ActiveEditor(), nullptr);
    closeAll();
    EXPECT_EQ(g_bModified, 1);
}

// A change the train dialog makes to the train record alone still counts as a change.
TEST_F(AnalogPageTest, TrainRecordChangeIsFlagged)
{
    makeImage("VR605");
    onlyAnalog(2);
    ChannelTable table(*m_image);
    ASSERT_TRUE(RecreateAnalogChannel(table, 1, true));
    CAnaChanInfoFrm* page = openPage();
    CAnaChanEditBase* dlg = openDialog(page, 1);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->IsTrainDialog());
    dlg->Form().SetChecked(TrainDlgId::RecallTone, false);
    dlg->SaveAndClose();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_image->m_channelExt[0].ExtOpt3, 0);
    closeAll();
    EXPECT_EQ(g_bModified, 1);
}

// Every text the page and both dialogs look up ships in both languages.
TEST_F(AnalogPageTest, EveryTextAskedForIsShipped)
{
    std::set<int> asked;
    CBase::SetLangNumberObserver([&asked](int number) { asked.insert(number); });
    makeImage("VR605");
    onlyAnalog(2);
    ChannelTable table(*m_image);
    ASSERT_TRUE(RecreateAnalogChannel(table, 2, true));
    CAnaChanInfoFrm* page = openPage();
    for (int row : {1, 2}) {
        CAnaChanEditBase* dlg = openDialog(page, row);
        ASSERT_NE(dlg, nullptr);
        dlg->SaveAndClose();
        QCoreApplication::processEvents();
    }
    page->SetHeaderPressed(true);
    closeAll();
    CBase::SetLangNumberObserver(nullptr);
    const QString startDir = g_strStartDir;
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        for (int number : asked)
            EXPECT_FALSE(theUf.LoadLangString(number).isEmpty())
                << "text " << number << " (base " << base << ")";
    }
}

// With the filter row narrowing the grid, an edit keeps the channel's place in the list; an edit
// made before a dialog opened still counts as a change when the page closes.
TEST_F(AnalogPageTest, EditsUnderAFilterAndBeforeADialog)
{
    makeImage();
    onlyAnalog(3);
    const QByteArray before = imageBytes();
    CAnaChanInfoFrm* page = openPage();
    page->Filter()->FilterEdit(page->ColumnOf(AnalogColumn::Name) - 1)->setText(u"Ch 3"_qs);
    ASSERT_EQ(page->Grid()->GetRows(), 2);
    typeInto(page, 1, page->ColumnOf(AnalogColumn::Name), u"Three"_qs);
    EXPECT_EQ(nameOf(channel(3)), u"Three"_qs);
    EXPECT_EQ(channel(3).ListPosition, 3);
    EXPECT_EQ(consistency(), QString());

    CAnaChanEditBase* dlg = openDialog(page, 1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Form().Text(Name), u"Three"_qs);
    dlg->SaveAndClose();
    QCoreApplication::processEvents();
    closeAll();
    EXPECT_EQ(g_bModified, 1);
    EXPECT_NE(imageBytes(), before);
}

// Tone cells take a typed code (completed by the tone list) or a choice; the none entry stores
// no tone. A receive-only row's transmit cells open nothing.
TEST_F(AnalogPageTest, ToneCells)
{
    makeImage();
    onlyAnalog(2);
    CAnaChanInfoFrm* page = openPage();
    const int decodeCol = page->ColumnOf(AnalogColumn::Decode);
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"D023", "D023N"}, {"88.5", "88.5"}, {"", ""}};
    for (const auto& c : cases) {
        click(page, 1, decodeCol);
        CQtCombox* tone = page->CellToneCombo();
        ASSERT_TRUE(tone->isVisible());
        tone->setEditText(QString::fromLatin1(c.typed));
        EXPECT_TRUE(page->CommitEditor());
        EXPECT_EQ(ToneFieldText(channel(1).RxTone), QByteArray(c.stored)) << c.typed;
    }
    click(page, 1, decodeCol);
    page->CellToneCombo()->setCurrentIndex(0);
    page->CommitEditor();
    EXPECT_TRUE(ToneFieldText(channel(1).RxTone).isEmpty());
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, decodeCol), tr(TEXT_NONE));

    choose(page, 2, page->ColumnOf(AnalogColumn::OnlyRx), 1);
    EXPECT_EQ(channel(2).FlagC4, 1);
    click(page, 2, page->ColumnOf(AnalogColumn::Encode));
    EXPECT_FALSE(page->CellToneCombo()->isVisible());
    EXPECT_NE(page->Grid()->GetCellBackColorAt(2, page->ColumnOf(AnalogColumn::TxFreq)).rgb() & 0xFFFFFF,
              0xFFFFFFu);
}

// Without a language file every text is empty: stepping through every channel in both dialogs
// stores what it stores with the texts.
TEST_F(AnalogPageTest, MissingLanguageFileStoresTheSame)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    for (const char* model : {"VR615", "VR605"}) {
        std::vector<CHANNEL_INFO> channels[2];
        std::vector<CHANNEL_EXT_INFO> trains[2];
        for (int run = 0; run < 2; ++run) {
            g_strStartDir = run == 0 ? m_dir.path() : empty.path();
            makeImage(model);
            onlyAnalog(4);
            channel(1).OptB1 = 0; // time-out off
            channel(2).FlagE4 = 1;
            SetToneField(channel(3).RxTone, "67.0");
            ChannelTable table(*m_image);
            RecreateAnalogChannel(table, 4, true);
            setName(channel(4).Name, u"Train"_qs);
            m_image->m_channelExt[3].ExtOpt2 = 0; // hold time off
            CAnaChanInfoFrm* page = openPage();
            CAnaChanEditBase* dlg = openDialog(page, 1);
            ASSERT_NE(dlg, nullptr);
            for (int i = 0; i < 4 && page->ActiveEditor(); ++i)
                step(page->ActiveEditor(), true);
            if (page->ActiveEditor())
                page->ActiveEditor()->SaveAndClose();
            QCoreApplication::processEvents();
            closeAll();
            // The default records of a new image take names from texts: the channels are compared.
            channels[run].assign(m_image->m_channels, m_image->m_channels + 4);
            trains[run].assign(m_image->m_channelExt, m_image->m_channelExt + 4);
            m_frame.reset();
            g_pMachineData = nullptr;
        }
        EXPECT_TRUE(channels[0] == channels[1]) << model;
        EXPECT_TRUE(trains[0] == trains[1]) << model;
    }
}
