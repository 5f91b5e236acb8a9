#include "bigtablepage.h"
#include "core/config/globals.h"
#include "core/link/fakesysfs.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/gridfind.h"
#include "gui/controls/subedit.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/analog/2tcontactfrm.h"
#include "gui/pages/gridcolumns.h"
#include "pageinput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <memory>

namespace {

constexpr QRgb kGrey = 0xC0C0C0;

class GridPageTest : public PageFrameFixture {
protected:
    TWO_TONE_CONTACT_INFO& contact(int slot) { return m_image->m_twoToneContacts[slot]; }
    QString nameOf(int slot)
    {
        return theUf.WideFieldToString(contact(slot).name, int(sizeof contact(slot).name));
    }
    // Contacts in the given slots, named "Call <slot + 1>", in slot order.
    void useContacts(std::initializer_list<int> slots)
    {
        std::memset(m_image->m_twoToneContacts, 0xFF, sizeof m_image->m_twoToneContacts);
        std::memset(m_image->m_twoToneContactOrder, 0xFF, sizeof m_image->m_twoToneContactOrder);
        uint16_t position = 1;
        for (int s : slots) {
            TWO_TONE_CONTACT_INFO& c = contact(s);
            setName(c.name, QStringLiteral("Call %1").arg(s + 1));
            c.toneA = 6000;
            c.toneB = 7000;
            c.optionA = c.optionB = 0;
            c.systemNumber = 1;
            c.contactNumber = uint16_t(s + 1);
            m_image->m_twoToneContactOrder[s] = position++;
        }
    }
    QByteArray imageBytes()
    {
        QByteArray bytes;
        EXPECT_TRUE(m_image->SaveDataBytes(bytes));
        return bytes;
    }
    C2TContactFrm* openContacts()
    {
        QMdiSubWindow* window = m_frame->OnPageCommand(33025);
        QCoreApplication::processEvents();
        return window ? qobject_cast<C2TContactFrm*>(window->widget()) : nullptr;
    }
    CBigTablePage* openBig(BigTable& table)
    {
        CBigTablePage* page = nullptr;
        m_frame->OpenPage(900, [&] { return page = new CBigTablePage(table); });
        QCoreApplication::processEvents();
        return page;
    }
    void closeAll()
    {
        m_frame->OnWindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static void click(CGridPage* page, int row, int col)
    {
        CFlexGrid* grid = page->Grid();
        grid->ShowCell(row, col);
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void type(CGridPage* page, const QString& text)
    {
        page->CellEdit()->clear();
        QTest::keyClicks(page->CellEdit(), text);
    }
    static void tab(CGridPage* page)
    {
        QWidget* from = page->CellEdit()->isVisible()    ? static_cast<QWidget*>(page->CellEdit())
                        : page->CellCombo()->isVisible() ? static_cast<QWidget*>(page->CellCombo())
                                                         : static_cast<QWidget*>(page->Grid());
        QTest::keyClick(from, Qt::Key_Tab);
    }
    static QStringList column(CGridPage* page, int col)
    {
        QStringList out;
        for (int r = 1; r < page->Grid()->GetRows(); ++r)
            out << page->Grid()->GetTextMatrix(r, col);
        return out;
    }
    std::vector<uint16_t> order(int count)
    {
        return {m_image->m_twoToneContactOrder, m_image->m_twoToneContactOrder + count};
    }
};

} // namespace

// Open and close untouched: the saved image is the same to the byte and nothing is flagged.
// Edits reach the image when the page is deactivated; the close then flags the change.
TEST_F(GridPageTest, ContactPageLifeCycle)
{
    const QByteArray before = imageBytes();
    C2TContactFrm* page = openContacts();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FindPage<C2TContactFrm>(), page);
    EXPECT_EQ(page->Grid()->GetRows(), 2);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 1), u"Call 1"_qs);
    closeAll();
    EXPECT_EQ(imageBytes(), before);
    EXPECT_EQ(g_bModified, 0);

    page = openContacts();
    click(page, 1, 1);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    type(page, u"Alpha"_qs);
    click(page, 1, 2); // commits the name, opens the tone
    EXPECT_EQ(nameOf(0), u"Alpha"_qs);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    type(page, u"99999"_qs);
    deactivate(*m_frame);
    EXPECT_EQ(contact(0).toneA, 31060);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 2), u"3106.0"_qs); // drawn from the record
    EXPECT_FALSE(page->CellEdit()->isVisible());
    EXPECT_EQ(g_bModified, 0);
    closeAll();
    EXPECT_EQ(g_bModified, 1);
    EXPECT_NE(imageBytes(), before);
}

// Choosing single tone greys the second tone at once; the grey cell opens nothing and Tab walks
// over it and over the hidden columns, wrapping from the last row to row 1.
TEST_F(GridPageTest, ContactEditorsAndTabWalk)
{
    useContacts({0, 1});
    C2TContactFrm* page = openContacts();
    CFlexGrid* grid = page->Grid();
    click(page, 2, 4);
    ASSERT_TRUE(page->CellCombo()->isVisible());
    EXPECT_EQ(page->CellCombo()->currentData().toInt(), 0);
    QTest::keyClick(page->CellCombo(), Qt::Key_Down);
    EXPECT_EQ(contact(1).optionA, 1);
    EXPECT_FALSE(page->CellCombo()->isVisible());
    EXPECT_EQ(grid->GetTextMatrix(2, 4), theUf.LoadLangString(2602));
    EXPECT_EQ(grid->GetCellBackColorAt(2, 3).rgb() & 0xFFFFFF, kGrey);
    EXPECT_NE(grid->GetCellBackColorAt(1, 3).rgb() & 0xFFFFFF, kGrey);

    click(page, 2, 3);
    EXPECT_FALSE(page->CellEdit()->isVisible());
    EXPECT_FALSE(page->CellCombo()->isVisible());

    click(page, 2, 2);
    type(page, u"1000.5"_qs);
    tab(page); // commits, skips the grey cell
    EXPECT_EQ(contact(1).toneA, 10005);
    EXPECT_EQ(page->EditCol(), 4);
    EXPECT_TRUE(page->CellCombo()->isVisible());
    tab(page); // the option column is hidden: on to the system
    EXPECT_EQ(page->EditCol(), 6);
    EXPECT_EQ(page->CellCombo()->currentData().toInt(), 1);
    tab(page); // last editable cell of the last row
    EXPECT_EQ(page->EditRow(), 1);
    EXPECT_EQ(page->EditCol(), 1);
    EXPECT_TRUE(page->CellEdit()->isVisible());
    EXPECT_EQ(contact(1).systemNumber, 1);
}

// A refused name keeps the edit open with the previous name again, and the record as it was;
// leaving the page with a refused name in the edit drops it, silently.
TEST_F(GridPageTest, ContactNameFaults)
{
    useContacts({0, 1});
    C2TContactFrm* page = openContacts();
    ASSERT_TRUE(page->IsActivePage());
    struct Case {
        const char16_t* typed;
        QString message;
    } cases[] = {
        {u"Call 1", theUf.LoadLangString(90018) + u" 2 "_qs + theUf.LoadLangString(80020)},
        {u"", theUf.LoadLangString(80029)},
        {u"ABCDEFGHIJK99", theUf.LoadLangString(80031)},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        click(page, 2, 1);
        type(page, QString::fromUtf16(c.typed));
        tab(page);
        EXPECT_EQ(m_messages, QStringList{c.message});
        EXPECT_TRUE(page->CellEdit()->isVisible());
        EXPECT_EQ(page->CellEdit()->text(), u"Call 2"_qs);
        EXPECT_EQ(page->Grid()->GetTextMatrix(2, 1), u"Call 2"_qs);
        EXPECT_EQ(page->Grid()->GetRow(), 2);
        EXPECT_EQ(nameOf(1), u"Call 2"_qs);
        page->CellEdit()->setText(u"Call 2"_qs);
        tab(page);
        EXPECT_EQ(page->EditCol(), 2);
    }

    click(page, 2, 1);
    type(page, u"Call 1"_qs);
    m_messages.clear();
    deactivate(*m_frame); // the refused name goes, said; the record keeps its own
    EXPECT_EQ(m_messages.size(), 1) << m_messages.join(u"|"_qs).toStdString();
    EXPECT_EQ(nameOf(1), u"Call 2"_qs);
    EXPECT_EQ(page->Grid()->GetTextMatrix(2, 1), u"Call 2"_qs);
}

// A record another writer changed while the page was not active shows as changed once the page is
// activated again, also on a row the user is not on, and the user stays on the row they were on.
TEST_F(GridPageTest, ActivationShowsAnotherWritersChange)
{
    useContacts({0, 1});
    C2TContactFrm* page = openContacts();
    ASSERT_NE(page, nullptr);
    page->Grid()->SetRow(1);
    deactivate(*m_frame);
    setName(contact(1).name, u"Renamed"_qs);
    m_frame->PageArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(page->parentWidget()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->IsActivePage());
    EXPECT_EQ(page->Grid()->GetTextMatrix(2, 1), u"Renamed"_qs);
    EXPECT_EQ(page->Grid()->GetRow(), 1);
    closeAll();
    EXPECT_EQ(nameOf(1), u"Renamed"_qs);
}

// Add takes the first free slot and puts it last; Delete closes the gap in the positions and
// moves the keys that called the deleted contact; the last contact stays.
TEST_F(GridPageTest, ContactAddAndDelete)
{
    useContacts({0, 1, 2, 3, 5, 6, 7});
    m_image->m_twoToneSystems[0].inUse = 0xFF;
    m_image->m_twoToneSystems[2].inUse = 0; // the first system in use is system 3
    m_image->m_callKeys.CallMode[1] = 4;
    m_image->m_callKeys.CallList[1] = 7;
    m_image->m_shortcutKeys.CallMode[3] = 4;
    m_image->m_shortcutKeys.CallList[3] = 7;
    C2TContactFrm* page = openContacts();
    page->AddButton()->click();
    const TWO_TONE_CONTACT_INFO& added = contact(4);
    EXPECT_EQ(nameOf(4), u"Call 5"_qs);
    EXPECT_EQ(added.toneA, 5000);
    EXPECT_EQ(added.toneB, 10000);
    EXPECT_EQ(added.optionA, 0);
    EXPECT_EQ(added.systemNumber, 3);
    EXPECT_EQ(added.contactNumber, 5);
    EXPECT_EQ(m_image->m_twoToneContactOrder[4], 8);
    EXPECT_EQ(page->Grid()->GetRows(), 9);
    EXPECT_EQ(page->Grid()->GetRow(), 8);
    EXPECT_EQ(page->Grid()->GetTextMatrix(8, 1), u"Call 5"_qs);

    // Row 6 holds contact 7 (slot 6); the rows after it move up.
    page->Grid()->SetRow(6);
    page->DeleteButton()->click();
    EXPECT_FALSE(contact(6).isUsed());
    EXPECT_EQ(order(8), (std::vector<uint16_t>{1, 2, 3, 4, 7, 5, 0xFFFF, 6}));
    EXPECT_EQ(column(page, 0), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs}));
    EXPECT_EQ(column(page, 1).at(5), u"Call 8"_qs);
    EXPECT_EQ(m_image->m_callKeys.CallList[1], 1);
    EXPECT_EQ(m_image->m_shortcutKeys.CallList[3], 1);

    // The last row: the row above becomes current.
    page->Grid()->SetRow(7);
    page->DeleteButton()->click();
    EXPECT_EQ(page->Grid()->GetRow(), 6);
    EXPECT_FALSE(contact(4).isUsed());

    for (int n = page->RecordCount(); n > 1; --n)
        page->DeleteButton()->click();
    EXPECT_EQ(page->RecordCount(), 1);
    page->DeleteButton()->click();
    EXPECT_EQ(page->RecordCount(), 1);
    EXPECT_EQ(page->Grid()->GetRows(), 2);
    EXPECT_TRUE(m_messages.isEmpty());
}

// Add commits what is being typed, then makes the new record's row current, selected whole: a
// free slot between others still comes last in the order.
TEST_F(GridPageTest, AddSelectsTheNewRecordsRow)
{
    useContacts({0, 2});
    C2TContactFrm* page = openContacts();
    CFlexGrid* grid = page->Grid();
    click(page, 1, 1);
    type(page, u"Renamed"_qs);
    page->OnAdd();
    EXPECT_EQ(nameOf(0), u"Renamed"_qs);
    ASSERT_EQ(grid->GetRows(), 4);
    EXPECT_EQ(grid->GetRow(), 3);
    EXPECT_EQ(page->SlotOfRow(grid->GetRow()), 1);
    EXPECT_EQ(grid->GetColSel(), grid->GetCols() - 1);
    EXPECT_FALSE(page->CellEdit()->isVisible());
}

// A full table refuses Add with its message and changes nothing.
TEST_F(GridPageTest, ContactTableFull)
{
    std::memset(m_image->m_twoToneContactOrder, 0xFF, sizeof m_image->m_twoToneContactOrder);
    for (int s = 0; s < MAX_TWO_TONE_CONTACTS; ++s) {
        setName(contact(s).name, QStringLiteral("C%1").arg(s + 1));
        contact(s).contactNumber = uint16_t(s + 1);
        m_image->m_twoToneContactOrder[s] = uint16_t(s + 1);
    }
    C2TContactFrm* page = openContacts();
    EXPECT_FALSE(page->AddButton()->isEnabled());
    page->OnAdd();
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(3605)});
    EXPECT_EQ(page->Grid()->GetRows(), 513);
    page->DeleteButton()->click();
    EXPECT_TRUE(page->AddButton()->isEnabled());
    page->AddButton()->click();
    EXPECT_FALSE(page->AddButton()->isEnabled());
    EXPECT_EQ(m_messages.size(), 1);
}

// A filter shows the matching records; clearing it puts the rows and the order list in slot
// order and colours the second tones again.
TEST_F(GridPageTest, ContactFilter)
{
    useContacts({0, 1, 2});
    uint16_t* order = m_image->m_twoToneContactOrder;
    order[0] = 3;
    order[1] = 1;
    order[2] = 2;
    contact(0).optionA = 1;
    C2TContactFrm* page = openContacts();
    EXPECT_EQ(column(page, 1), (QStringList{u"Call 2"_qs, u"Call 3"_qs, u"Call 1"_qs}));
    QLineEdit* nameFilter = page->Filter()->FilterEdit(0);
    ASSERT_NE(nameFilter, nullptr);
    nameFilter->setText(u"call 1"_qs);
    EXPECT_EQ(column(page, 1), QStringList{u"Call 1"_qs});
    EXPECT_EQ(page->Grid()->GetCellBackColorAt(1, 3).rgb() & 0xFFFFFF, kGrey);
    page->ReloadGrid(); // as another page would: the filter stays applied
    EXPECT_EQ(column(page, 1), QStringList{u"Call 1"_qs});
    nameFilter->setText(u"  "_qs);
    EXPECT_EQ(column(page, 1), (QStringList{u"Call 1"_qs, u"Call 2"_qs, u"Call 3"_qs}));
    EXPECT_EQ(this->order(3), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(page->Grid()->GetCellBackColorAt(1, 3).rgb() & 0xFFFFFF, kGrey);
    EXPECT_NE(page->Grid()->GetCellBackColorAt(2, 3).rgb() & 0xFFFFFF, kGrey);
}

// The 1,024-record page: it opens in order, refuses Add when full, renumbers on Delete, walks the
// wheel one row a notch, closes an editor without committing on a scroll, and writes back.
TEST_F(GridPageTest, ThousandRecordPage)
{
    auto table = BigTable::Make(BigTable::kSlots);
    CBigTablePage* page = openBig(*table);
    ASSERT_NE(page, nullptr);
    CFlexGrid* grid = page->Grid();
    ASSERT_EQ(grid->GetRows(), 1025);
    EXPECT_EQ(grid->GetTextMatrix(1, 1), u"Rec 1024"_qs);
    EXPECT_EQ(grid->GetTextMatrix(1024, 1), u"Rec 1"_qs);
    EXPECT_EQ(grid->GetTextMatrix(1024, 0), u"1024"_qs);
    EXPECT_FALSE(page->AddButton()->isEnabled());
    page->OnAdd();
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(3605)});

    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), grid->viewport()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
    };
    wheel(120); // away from the user at the top: nothing
    EXPECT_EQ(grid->GetTopRow(), 1);
    wheel(-120);
    EXPECT_EQ(grid->GetTopRow(), 2);
    grid->SetTopRow(1);

    click(page, 1, 1);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    type(page, u"Gone"_qs);
    grid->verticalScrollBar()->setValue(10);
    EXPECT_FALSE(page->CellEdit()->isVisible());
    EXPECT_EQ(grid->GetTextMatrix(1, 1), u"Rec 1024"_qs);
    grid->SetTopRow(1);

    grid->SetRow(1);
    page->DeleteButton()->click();
    EXPECT_EQ(page->deleted, std::vector<QString>{u"1024"_qs});
    EXPECT_EQ(grid->GetRows(), 1024);
    EXPECT_EQ(grid->GetTextMatrix(1023, 0), u"1023"_qs);
    EXPECT_EQ(table->order[0], 1023);
    EXPECT_EQ(table->order[1022], 1);
    page->AddButton()->click();
    EXPECT_EQ(table->order[1023], 1024);
    EXPECT_EQ(grid->GetTextMatrix(1024, 1), u"New 1024"_qs);

    // Row 2 shows slot 1021 (mode 1: value read-only); Tab from its name goes to the mode.
    click(page, 2, 1);
    type(page, u"Renamed"_qs);
    tab(page);
    EXPECT_EQ(page->EditCol(), 3);
    deactivate(*m_frame);
    EXPECT_EQ(theUf.WideFieldToString(table->records[1021].name, 34), u"Renamed"_qs);
    EXPECT_GT(page->dependentRefreshes, 0);
    closeAll();
    EXPECT_EQ(g_bModified, 1);
}

// Editors opened and left as they were keep the stored values, even ones out of range or naming
// no system: the image stays the same to the byte.
TEST_F(GridPageTest, UnchangedEditorsKeepStoredValues)
{
    useContacts({0});
    contact(0).toneA = 0xFFFF;
    contact(0).optionA = 5;
    contact(0).systemNumber = 9;
    const QByteArray before = imageBytes();
    C2TContactFrm* page = openContacts();
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 6), theUf.LoadLangString(90025));
    click(page, 1, 1);
    for (int col : {2, 4, 6, 1}) {
        tab(page);
        EXPECT_EQ(page->EditCol(), col);
    }
    deactivate(*m_frame);
    closeAll();
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(imageBytes(), before);
}

// A column made from a binding shows and stores the record's field as the binding says: a text
// typed again unchanged writes nothing, a number is brought into range on its step, a list value
// past its entries shows nothing, and a set flag stored as 2 stays while it is still chosen.
TEST_F(GridPageTest, BoundColumnsGoThroughTheirBinding)
{
    struct Rec {
        char16_t name[5];
        int32_t tenths;
        uint8_t kind;
        uint8_t flag;
    };
    Rec records[2]{{u"Abc", 125, 5, 2}, {u"", 0, 0, 0}};
    const auto at = GridCol::SlotsOf(records);
    int stores = 0;
    const auto name = BindText<Rec>(
        0, [](const Rec& r) { return RecordNameText(r.name, 5); },
        [&stores](Rec& r, const QString& t) {
            ++stores;
            StoreRecordName(r.name, 5, t);
        });
    const QString sep = theUi.DecimalSep();
    const auto dec = [&sep](QString text) { return text.replace(u'.', sep); };

    const GridColumn text = GridCol::NameText({1, 100}, at, name, 4);
    EXPECT_TRUE(text.isName);
    EXPECT_EQ(text.text(0), u"Abc"_qs);
    text.commitText(0, u"Abc"_qs);
    EXPECT_EQ(stores, 0);
    text.commitText(0, u"Xy"_qs);
    EXPECT_EQ(RecordNameText(records[0].name, 5), u"Xy"_qs);

    const GridColumn number = GridCol::Number({1, 100}, at, BindNumber(0, &Rec::tenths, 1, 30, 0.5, 10), 5);
    EXPECT_EQ(number.text(0), dec(u"12.5"_qs));
    EXPECT_EQ(number.clamp(u"99"_qs), dec(u"30.0"_qs));
    number.commitText(1, dec(u"2.5"_qs));
    EXPECT_EQ(records[1].tenths, 25);

    const GridColumn choice =
        GridCol::Choice({1, 100}, at, BindField(0, FieldKind::ListIndex, &Rec::kind), {90003, 90004});
    EXPECT_EQ(choice.text(0), QString());
    EXPECT_EQ(choice.text(1), theUf.LoadLangString(90003));
    EXPECT_EQ(choice.choices().size(), 2u);
    choice.commitChoice(0, 1);
    EXPECT_EQ(records[0].kind, 1);

    const GridColumn check = GridCol::Check({1, 100}, at, BindCheck(0, &Rec::flag), {{90004, 0}, {90003, 1}});
    EXPECT_EQ(check.text(0), theUf.LoadLangString(90003));
    EXPECT_EQ(check.choiceValue(0), 1);
    check.commitChoice(0, 1);
    EXPECT_EQ(records[0].flag, 2);
    check.commitChoice(0, 0);
    EXPECT_EQ(records[0].flag, 0);
    EXPECT_EQ(check.text(0), theUf.LoadLangString(90004));
}
