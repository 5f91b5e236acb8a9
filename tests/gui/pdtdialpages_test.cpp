#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "core/pdt/pdtdial1343e.h"
#include "framefixture.h"
#include "gui/app/askyesno.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/digital/digitalrxgrouplistfrm.h"
#include "gui/pages/pageclose.h"
#include "gui/pages/pdt/pdt1343schemefrm.h"
#include "gui/pages/pdt/pdtchooserfrms.h"
#include "gui/pages/pdt/pdtcontactfrm.h"
#include "gui/pages/pdt/pdtdial1343emapfrms.h"
#include "gui/pages/pdt/pdtdial1343erulefrm.h"
#include "gui/pages/pdt/pdtdialdialmodefrm.h"
#include "gui/pages/pdt/pdtmonigrouplistfrm.h"
#include "loglines.h"
#include "pageinput.h"
#include "testpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <cstring>

using namespace PdtDialModeIds;

namespace {

constexpr int kDialMode = 33001;
constexpr int kScheme = 32998;
constexpr int kRules = 33002;
constexpr int kStrMap = 32935;
constexpr int kCodeMap = 32936;
constexpr int kContacts = 32999;
constexpr int kSelection = 32931;
constexpr int kMonitor = 34029;
constexpr int kGroups = 33000;

class PdtDialPages : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetAskYesNoForTests([this](const QString& q) {
            m_asked << q;
            return m_answer;
        });
        openOn(0x12, false);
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
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static void choose(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        QCoreApplication::processEvents();
    }
    // Types into the grid's cell as a user does: a click opens the editor, Enter commits it.
    static void typeCell(CGridPage* page, int row, int col, const QString& text)
    {
        page->Grid()->SetRow(row);
        page->Grid()->SetCol(col);
        page->OnGridClick();
        ASSERT_TRUE(page->CellEdit()->isVisible()) << row << "/" << col;
        page->CellEdit()->selectAll();
        QTest::keyClicks(page->CellEdit(), text);
        page->CommitEditor();
    }
    static void chooseCell(CGridPage* page, int row, int col, int index)
    {
        page->Grid()->SetRow(row);
        page->Grid()->SetCol(col);
        page->OnGridClick();
        ASSERT_TRUE(page->CellCombo()->isVisible()) << row << "/" << col;
        page->CellCombo()->setCurrentIndex(index);
        page->CommitEditor();
    }
    // A stored dial mode without an entry, an unpacked scheme, both maps full, every rule set.
    void fillFull()
    {
        CMachineData& m = *m_image;
        m.m_pdtDialMode.DialMode = 1;
        m.m_pdtDialMode.Prefix1 = 900; // beyond the spin's range: kept as stored
        PDT_1343_SCHEME_ENTRY& last = m.m_pdt1343Scheme[PDT_1343_SCHEME_ENTRIES - 1];
        last = m.m_pdt1343Scheme[0];
        last.Number = 3;
        last.FirstNumber = 6000;
        for (int r = 0; r < Dial1343e::kRules + 1; ++r)
            m.m_pdtPageBlocks.Dial1343eRules[r] = uint16_t(r == 3 ? 9999 : 100 * r);
        for (int s = 0; s < Dial1343e::kEntries; ++s) {
            Dial1343e::NewEntry(m.m_pdtPageBlocks, Dial1343e::Map::Strings);
            Dial1343e::NewEntry(m.m_pdtPageBlocks, Dial1343e::Map::Addresses);
        }
        Dial1343e::StringMapEntry e = Dial1343e::StringEntry(m.m_pdtPageBlocks, 4);
        e.kind = 7; // no entry of the list
        Dial1343e::PutStringEntry(m.m_pdtPageBlocks, 4, e);
    }
    QByteArray blocks() const
    {
        return QByteArray(reinterpret_cast<const char*>(&m_image->m_pdtPageBlocks), sizeof(PDT_PAGE_BLOCKS));
    }

    QStringList m_asked;
    bool m_answer = true;
};

} // namespace

// Each page opened and closed leaves the image (and the blocks the file does not hold) byte for
// byte, with nothing flagged: on the defaults and on full tables with values no control offers.
TEST_F(PdtDialPages, OpenAndCloseKeepTheImage)
{
    for (int subType : {0x12, 0x32})
        for (bool full : {false, true}) {
            openOn(subType, full);
            for (int command : {kDialMode, kScheme, kRules, kStrMap, kCodeMap}) {
                SCOPED_TRACE(QStringLiteral("%1 sub-type %2 full %3")
                                 .arg(command)
                                 .arg(subType)
                                 .arg(full)
                                 .toStdString());
                const QByteArray before = bytes();
                const QByteArray pageBlocks = blocks();
                g_bModified = 0;
                QMdiSubWindow* window = m_frame->OnPageCommand(command);
                ASSERT_NE(window, nullptr);
                QCoreApplication::processEvents();
                ASSERT_NE(qobject_cast<CPageView*>(window->widget()), nullptr);
                deactivate(*m_frame);
                closeAll();
                EXPECT_EQ(g_bModified, 0);
                EXPECT_TRUE(bytes() == before);
                EXPECT_TRUE(blocks() == pageBlocks);
            }
        }
    EXPECT_TRUE(m_asked.isEmpty());
}

// The own number: a refused number brings the stored one back, a good one reaches the radio ID
// under the PDT protocol; the sub-type 0x32 layout shows the ID instead of the prefixes.
TEST_F(PdtDialPages, OwnNumberAndLayout)
{
    m_image->m_signalDigital.protocol = PROTOCOL_PDT;
    auto* page = open<CPdtDialDialModeFrm>(kDialMode);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->ControlWidget(IDC_PREFIX1)->isVisible());
    EXPECT_FALSE(page->ControlWidget(IDC_ID)->isVisible());
    auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(IDC_MODE));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), u"CPS-P"_qs);
    type(page, IDC_OWN_NUMBER, u"80019200"_qs);
    page->ControlWidget(IDC_PREFIX1)->setFocus();
    EXPECT_EQ(page->Form().Text(IDC_OWN_NUMBER), u"80020200"_qs);
    type(page, IDC_OWN_NUMBER, u"80042549"_qs);
    page->ControlWidget(IDC_PREFIX1)->setFocus();
    EXPECT_EQ(m_image->m_pdtDialMode.BaseId, 80042549u);
    EXPECT_EQ(m_image->m_signalDigital.radioId, 80042549u);
    closeAll();

    openOn(0x32, false);
    page = open<CPdtDialDialModeFrm>(kDialMode);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->ControlWidget(IDC_PREFIX1)->isVisible());
    EXPECT_TRUE(page->ControlWidget(IDC_ID)->isVisible());
    EXPECT_EQ(qobject_cast<QComboBox*>(page->ControlWidget(IDC_MODE))->count(), 4);
    EXPECT_EQ(page->Form().Text(IDC_ID), QString::number(m_image->m_signalDigital.radioId));
}

// A new dial mode asks first: No leaves everything; Yes resets the contacts with the open pages
// closed first, and the page shows the mode's own number.
TEST_F(PdtDialPages, DialModeChangeAsksFirst)
{
    CMachineData& m = *m_image;
    m.m_pdtContacts[1] = m.m_pdtContacts[0];
    m.m_pdtContacts[1].number = 2;
    m.m_pdtContactOrder[1] = 2;
    m.m_pdtCallKeys[0].Contact = 2;
    auto* contacts = open<CPdtContactFrm>(kContacts);
    auto* page = open<CPdtDialDialModeFrm>(kDialMode);
    ASSERT_TRUE(contacts && page);
    const QByteArray before = bytes();
    m_answer = false;
    choose(qobject_cast<QComboBox*>(page->ControlWidget(IDC_MODE)), 2);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(page->Form().SelData(IDC_MODE), 0u);
    EXPECT_TRUE(bytes() == before);
    EXPECT_FALSE(IsPageClosed(*contacts));

    m_answer = true;
    choose(qobject_cast<QComboBox*>(page->ControlWidget(IDC_MODE)), 2);
    EXPECT_EQ(m.m_pdtDialMode.DialMode, 11);
    EXPECT_EQ(page->Form().Text(IDC_OWN_NUMBER), u"57000001"_qs);
    EXPECT_TRUE(IsPageClosed(*contacts));
    EXPECT_FALSE(m.m_pdtContacts[1].isUsed());
    EXPECT_EQ(m.m_pdtCallKeys[0].Contact, 0);
    closeAll();
    EXPECT_EQ(g_bModified, 1);
}

// A new dial mode shows its own number whole, though the old mode's number was shorter; OK with the
// focus still in the untouched edit stores nothing, so no cut number reaches the image (in modes 3
// and 4, which take any text, it would, and the radio ID with it under the PDT protocol).
TEST_F(PdtDialPages, NewModeShowsItsNumberWhole)
{
    const struct {
        int subType;
        uint8_t protocol;
        const char16_t* from;
        const char16_t* to;
        const char16_t* number;
    } cases[] = {
        {0x12, PROTOCOL_DMR, u"CPS-P", u"MPT 1343", u"2002001200"},
        {0x32, PROTOCOL_PDT, u"DMR Flat", u"DMR Air", u"00000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.to).toStdString());
        openOn(c.subType, false);
        m_image->m_signalDigital.protocol = c.protocol;
        auto* page = open<CPdtDialDialModeFrm>(kDialMode);
        ASSERT_NE(page, nullptr);
        auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(IDC_MODE));
        choose(combo, combo->findText(QString::fromUtf16(c.from)));
        choose(combo, combo->findText(QString::fromUtf16(c.to)));
        auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(IDC_OWN_NUMBER));
        EXPECT_EQ(edit->text().toStdString(), QString::fromUtf16(c.number).toStdString());
        const QByteArray before = bytes();
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        click(page, IDC_CLOSE);
        settle();
        EXPECT_TRUE(bytes() == before);
    }
}

// A stored own number longer than its mode takes (written in another mode, a file edited by hand)
// is shown whole: the focus passing through the edit and Close leave the image as it was.
TEST_F(PdtDialPages, StoredNumberLongerThanItsModeIsShownWhole)
{
    for (int subType : {0x12, 0x18, 0x32})
        for (uint8_t mode : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("sub-type 0x%1 mode %2").arg(subType, 0, 16).arg(mode).toStdString());
            openOn(subType, false);
            m_image->m_pdtDialMode.DialMode = mode;
            m_image->m_pdtDialMode.BaseId = 2002001200u;
            const QByteArray before = bytes();
            g_bModified = 0;
            auto* page = open<CPdtDialDialModeFrm>(kDialMode);
            ASSERT_NE(page, nullptr);
            auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(IDC_OWN_NUMBER));
            EXPECT_EQ(edit->text().toStdString(), "2002001200");
            edit->setFocus();
            ASSERT_TRUE(edit->hasFocus());
            page->ControlWidget(IDC_MODE)->setFocus();
            EXPECT_EQ(edit->text().toStdString(), "2002001200");
            EXPECT_TRUE(bytes() == before);
            edit->setFocus();
            click(page, IDC_CLOSE);
            settle();
            EXPECT_TRUE(bytes() == before);
            EXPECT_EQ(g_bModified, 0);
        }
}

// The length raised for a longer stored number holds no number typed anew: it keeps to its mode's
// length, the one the page's mode takes now (MPT 1343 chosen: ten digits).
TEST_F(PdtDialPages, ANumberTypedAnewKeepsToItsModesLength)
{
    m_image->m_pdtDialMode.BaseId = 2002001200u;
    auto* page = open<CPdtDialDialModeFrm>(kDialMode);
    ASSERT_NE(page, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(IDC_OWN_NUMBER));
    type(page, IDC_OWN_NUMBER, u"8004254912"_qs);
    EXPECT_EQ(edit->text().toStdString(), "80042549");
    page->ControlWidget(IDC_PREFIX1)->setFocus();
    EXPECT_EQ(m_image->m_pdtDialMode.BaseId, 80042549u);
    closeAll();

    m_image->m_pdtDialMode.BaseId = 2002001200u;
    page = open<CPdtDialDialModeFrm>(kDialMode);
    ASSERT_NE(page, nullptr);
    auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(IDC_MODE));
    choose(combo, combo->findText(u"MPT 1343"_qs));
    ASSERT_EQ(m_image->m_pdtDialMode.DialMode, 2);
    edit = qobject_cast<QLineEdit*>(page->ControlWidget(IDC_OWN_NUMBER));
    type(page, IDC_OWN_NUMBER, u"21020013009"_qs);
    EXPECT_EQ(edit->text().toStdString(), "2102001300");
    page->ControlWidget(IDC_PREFIX1)->setFocus();
    EXPECT_EQ(m_image->m_pdtDialMode.BaseId, 2102001300u);
}

// Changing the fleet size with the pages of every reset table open: each is closed, writing back
// its last edit, before its table is reset, so nothing of the old tables comes back.
TEST_F(PdtDialPages, FleetSizeChangeClosesThePagesFirst)
{
    CMachineData& m = *m_image;
    m.m_pdtContacts[1] = m.m_pdtContacts[0];
    m.m_pdtContacts[1].number = 2;
    m.m_pdtContactOrder[1] = 2;
    TRUNK_GROUP_LIST_INFO& monitor = m.m_pdtMonitorGroupLists[0];
    monitor = m.m_pdtGroupLists[0];
    monitor.listKind = 1;
    m.m_pdtGroupLists[1] = m.m_pdtGroupLists[0];
    m.m_pdtGroupLists[1].listNumber = 2;
    m.m_pdtGroupListSel[1] = 2;
    m.m_pdtDialMode.DialMode = 2;
    m.m_pdtDialMode.BaseId = 2002001200;

    auto* contacts = open<CPdtContactFrm>(kContacts);
    auto* dial = open<CPdtDialDialModeFrm>(kDialMode);
    auto* groups = open<CRecordStripPage>(kGroups);
    auto* monitors = open<CRecordStripPage>(kMonitor);
    auto* selection = open<CPdtContactClusterListFrm>(kSelection);
    ASSERT_TRUE(contacts && dial && groups && monitors && selection);
    activate(*m_frame, monitors);
    auto* scheme = open<CPdt1343SchemeFrm>(kScheme);
    ASSERT_NE(scheme, nullptr);
    auto* size = scheme->findChild<QComboBox*>(u"1988"_qs);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->currentIndex(), 1);

    m_answer = false;
    choose(size, 0);
    EXPECT_EQ(size->currentIndex(), 1);
    EXPECT_EQ(m.m_pdtDialMode.NumberingForm, 1);
    EXPECT_FALSE(IsPageClosed(*contacts));

    m_answer = true;
    choose(size, 0);
    for (CPageView* page : std::initializer_list<CPageView*>{contacts, dial, groups, monitors, selection})
        EXPECT_TRUE(IsPageClosed(*page)) << page->PageClass().toStdString();
    EXPECT_FALSE(IsPageClosed(*scheme));
    settle();
    EXPECT_EQ(m_frame->PageArea()->subWindowList().size(), 1);
    EXPECT_EQ(m.m_pdtDialMode.NumberingForm, 0);
    EXPECT_EQ(g_bPdtNumbering, 0);
    EXPECT_EQ(m.m_pdtDialMode.Word14, 2351);
    EXPECT_EQ(m.m_pdtDialMode.BaseId, 200200120u);
    EXPECT_EQ(scheme->Grid()->GetTextMatrix(1, 3), u"70"_qs);
    EXPECT_EQ(scheme->Grid()->GetTextMatrix(2, 2), u"90"_qs);
    EXPECT_FALSE(m.m_pdtContacts[1].isUsed());
    EXPECT_EQ(m.m_pdtContacts[0].callId, 200235190u);
    EXPECT_EQ(RecordNameText(m.m_pdtGroupLists[0].name, RECORD_NAME_UNITS), u"List 1"_qs);
    EXPECT_FALSE(m.m_pdtGroupLists[1].isUsed());
    EXPECT_FALSE(monitor.isUsed());
    EXPECT_EQ(m.m_pdtGroupListSel[1], 0xFF);
    closeAll();
    EXPECT_EQ(g_bModified, 1);
}

// The scheme's grid: the rules refuse or repair a typed value, a type change cuts a group's
// count, Add appends after the last block and Delete keeps the table packed.
TEST_F(PdtDialPages, SchemeEdits)
{
    CMachineData& m = *m_image;
    auto* page = open<CPdt1343SchemeFrm>(kScheme);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->RecordCount(), 2);
    typeCell(page, 1, 3, u"800"_qs); // above 700
    EXPECT_EQ(m.m_pdt1343Scheme[0].SizeA, 700);
    typeCell(page, 1, 3, u"11"_qs); // odd
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 3), u"700"_qs);
    typeCell(page, 2, 1, u"2300"_qs); // inside block 1 (2001 + 350)
    EXPECT_EQ(m.m_pdt1343Scheme[1].FirstNumber, 5501);
    typeCell(page, 2, 1, u"6040"_qs); // repaired: 6040 with 20
    EXPECT_EQ(m.m_pdt1343Scheme[1].FirstNumber, 6040);
    EXPECT_EQ(m.m_pdt1343Scheme[1].SizeA, 20);
    EXPECT_EQ(m.m_pdt1343Scheme[1].Derived, 8080);
    typeCell(page, 2, 1, u"5000"_qs);
    EXPECT_EQ(m.m_pdt1343Scheme[1].FirstNumber, 5000);

    page->OnAdd();
    ASSERT_EQ(page->RecordCount(), 3);
    EXPECT_EQ(page->Grid()->GetRow(), 3);
    EXPECT_EQ(m.m_pdt1343Scheme[2].FirstNumber, 5010);
    EXPECT_EQ(m.m_pdt1343Scheme[2].Type, 1);
    EXPECT_EQ(m.m_pdt1343Scheme[2].SizeB, 900);
    chooseCell(page, 1, 4, 1); // individual 700 becomes a group of 100
    EXPECT_EQ(m.m_pdt1343Scheme[0].SizeA, 100);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 2), u"900"_qs);

    page->Grid()->SetRow(1);
    page->OnDelete(); // row 1 stays
    EXPECT_EQ(page->RecordCount(), 3);
    page->Grid()->SetRow(2);
    page->OnDelete();
    EXPECT_EQ(page->RecordCount(), 2);
    EXPECT_EQ(m.m_pdt1343Scheme[1].FirstNumber, 5010);
    EXPECT_EQ(m.m_pdt1343Scheme[1].Number, 2);
    EXPECT_EQ(m.m_pdt1343Scheme[2].Number, 0xFFFF);

    for (int i = 0; i < 48; ++i)
        page->OnAdd();
    EXPECT_EQ(page->RecordCount(), 50);
    EXPECT_TRUE(m_messages.isEmpty());
    page->OnAdd();
    EXPECT_EQ(page->RecordCount(), 50);
    EXPECT_EQ(m_messages.value(0), theUf.LoadLangString(CPdt1343SchemeFrm::kTextFull));
}

// The display gone: the fleet group being typed is taken as it is held, and not shown again.
TEST_F(PdtDialPages, TheDisplayGoneTakesTheFleetGroupBeingTyped)
{
    auto* page = open<CPdt1343SchemeFrm>(kScheme);
    ASSERT_NE(page, nullptr);
    auto* group = page->findChild<CSubEdit*>(QString::number(CPdt1343SchemeFrm::kFleetGroup));
    ASSERT_NE(group, nullptr);
    group->selectAll();
    QTest::keyClicks(group, u"1234"_qs);
    ASSERT_NE(m_image->m_pdtDialMode.Word14, 1234);
    LogLines log;
    page->KeepInImage(true);
    EXPECT_EQ(m_image->m_pdtDialMode.Word14, 1234);
    EXPECT_EQ(group->text(), u"1234"_qs);
    EXPECT_TRUE(log.With(u"could not be taken"_qs).isEmpty());
    // One that is no whole number is not cut to its first digits, and the page says so.
    group->selectAll();
    QTest::keyClicks(group, u"12,5"_qs);
    page->KeepInImage(true);
    EXPECT_EQ(m_image->m_pdtDialMode.Word14, 1234);
    EXPECT_EQ(log.With(u"could not be taken"_qs).size(), 1);
}

// The dial rules keep 0..9999; the 0012 typed shows 12.
TEST_F(PdtDialPages, RulesKeepTheirRange)
{
    auto* page = open<CPdtDial1343eRuleFrm>(kRules);
    ASSERT_NE(page, nullptr);
    const int first = CPdtDial1343eRuleFrm::kFirstEdit;
    type(page, first, u"0012"_qs);
    type(page, first + 3 * 14, u"12345"_qs);
    page->ControlWidget(first + 3)->setFocus();
    EXPECT_EQ(page->Form().Text(first), u"12"_qs);
    deactivate(*m_frame);
    EXPECT_EQ(m_image->m_pdtPageBlocks.Dial1343eRules[0], 12);
    EXPECT_EQ(m_image->m_pdtPageBlocks.Dial1343eRules[14], 1234);
}

// The maps: a new entry takes the first free slot and its row; typed values keep their leading
// digits (65535 at most); the switch reaches every entry in use.
TEST_F(PdtDialPages, MapEntries)
{
    CMachineData& m = *m_image;
    PDT_PAGE_BLOCKS& b = m.m_pdtPageBlocks;
    std::memset(b.Dial1343eStrMap, 0xFF, sizeof b.Dial1343eStrMap);
    std::memset(b.Dial1343eCodeMap, 0xFF, sizeof b.Dial1343eCodeMap);
    for (int i = 0; i < 3; ++i)
        Dial1343e::NewEntry(b, Dial1343e::Map::Strings);
    Dial1343e::FreeEntry(b, Dial1343e::Map::Strings, 1);
    auto* strings = open<CPdtDial1343eStrMapFrm>(kStrMap);
    ASSERT_NE(strings, nullptr);
    EXPECT_FALSE(strings->findChild<QLabel*>(u"1983"_qs)->text().isEmpty());
    strings->OnAdd();
    EXPECT_EQ(strings->RecordCount(), 3);
    EXPECT_EQ(strings->Grid()->GetRow(), 2);
    EXPECT_EQ(strings->Grid()->GetTextMatrix(2, 5), u"2"_qs);
    typeCell(strings, 2, 3, u"12ab"_qs);
    typeCell(strings, 2, 4, u"70000"_qs);
    chooseCell(strings, 2, 1, 2);
    EXPECT_EQ(Dial1343e::StringEntry(b, 1).values[1], 12);
    EXPECT_EQ(Dial1343e::StringEntry(b, 1).values[2], 65535);
    EXPECT_EQ(Dial1343e::StringEntry(b, 1).kind, 2);
    strings->SwitchBox()->click();
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Dial1343e::StringEntry(b, s).mapSwitch, 1) << s;
    EXPECT_EQ(b.Dial1343eStrMap[16 * 3 + 2], 0xFF);
    closeAll();

    for (int i = 0; i < 2; ++i)
        Dial1343e::NewEntry(b, Dial1343e::Map::Addresses);
    auto* addresses = open<CPdtDial1343eCodeMapFrm>(kCodeMap);
    ASSERT_NE(addresses, nullptr);
    EXPECT_FALSE(addresses->SwitchBox()->isChecked());
    chooseCell(addresses, 1, 1, 0);
    typeCell(addresses, 1, 4, u"250"_qs);
    EXPECT_EQ(Dial1343e::AddressEntry(b, 0).choice1, 0);
    EXPECT_EQ(Dial1343e::AddressEntry(b, 0).values[1], 250);
    EXPECT_EQ(addresses->Grid()->GetTextMatrix(1, 1), theUf.LoadLangString(6591));
    for (int i = 2; i < Dial1343e::kEntries; ++i)
        addresses->OnAdd();
    EXPECT_TRUE(m_messages.isEmpty());
    addresses->OnAdd();
    EXPECT_EQ(m_messages.value(0), theUf.LoadLangString(6552).arg(32));
}

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun runTool(const char* tool, const QStringList& arguments)
{
    QProcess process;
    process.start(TestTool(tool), arguments);
    ToolRun run;
    if (!process.waitForFinished(kChildStateMs)) {
        process.kill();
        process.waitForFinished(1000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

// The data of the node at path as the dump of the file lists it (its offset, past the header).
QByteArray nodeData(const QString& file, const QString& path)
{
    const ToolRun dump = runTool("datfile", {QStringLiteral("dump"), file});
    QFile f(file);
    if (dump.exitCode != 0 || !f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    for (const QString& line : dump.out.split(u'\n')) {
        const QStringList words = line.simplified().split(u' ');
        if (words.size() < 9 || words[0] != path)
            continue;
        const int offset = words[2].toInt();
        const int length = words[8].toInt();
        return bytes.mid(offset + 24, length);
    }
    return {};
}

} // namespace

// End to end: the dial mode and the scheme set on their pages, saved, found in the file's dial
// scheme node, written to the simulated radio and read back unchanged.
TEST_F(PdtDialPages, SavedWrittenAndReadBack)
{
    auto* dial = open<CPdtDialDialModeFrm>(kDialMode);
    ASSERT_NE(dial, nullptr);
    choose(qobject_cast<QComboBox*>(dial->ControlWidget(IDC_MODE)), 2);
    type(dial, IDC_OWN_NUMBER, u"57030019"_qs);
    auto* scheme = open<CPdt1343SchemeFrm>(kScheme);
    ASSERT_NE(scheme, nullptr);
    typeCell(scheme, 1, 3, u"600"_qs);
    scheme->OnAdd();
    closeAll();
    ASSERT_EQ(m_image->m_pdtDialMode.BaseId, 57030019u);

    const QString file = m_dir.filePath(QStringLiteral("pdt.dat"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes());
    }
    const QByteArray mode = nodeData(file, QStringLiteral("/20/4/1"));
    ASSERT_EQ(mode.size(), 16);
    EXPECT_EQ(get32(reinterpret_cast<const uint8_t*>(mode.constData())), 57030019u);
    EXPECT_EQ(uint8_t(mode[10]), 11);
    // This model and sub-type keep the scheme in the open image only: the file has no node for it.
    EXPECT_TRUE(nodeData(file, QStringLiteral("/20/4/2")).isEmpty());

    const QString socket = m_dir.filePath(QStringLiteral("radio.sock"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(TestTool("radiosim"),
              {QStringLiteral("--socket"), socket, QStringLiteral("--subtype"), QStringLiteral("18")});
    ASSERT_TRUE(sim.waitForStarted(kChildStateMs));
    for (int i = 0; i < kChildStateMs / 10 && !QFile::exists(socket); ++i)
        QTest::qWait(10);
    const QString device = QStringLiteral("unix:") + socket;
    const QString back = m_dir.filePath(QStringLiteral("back.dat"));
    const ToolRun written = runTool(
        "datfile", {QStringLiteral("write"), device, file, QStringLiteral("--start-dir"), m_dir.path()});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    const ToolRun read = runTool(
        "datfile", {QStringLiteral("read"), device, back, QStringLiteral("--start-dir"), m_dir.path()});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    sim.terminate();
    if (!sim.waitForFinished(3000))
        sim.kill();
    EXPECT_EQ(nodeData(back, QStringLiteral("/20/4/1")), mode);
    EXPECT_TRUE(nodeData(back, QStringLiteral("/20/4/2")).isEmpty());
}

// As a new user on a portable of sub-type 0x32: the dial mode switched to MPT 1343 (answering the
// question), the contacts checked, the fleet size changed; saved, opened again as it was left.
TEST_F(PdtDialPages, NewUserOnTheDmrNumberingPortable)
{
    openOn(0x32, false);
    m_frame->SetFileDialogForTests([this](bool, const QString&) { return m_dir.filePath(u"mine.dat"_qs); });
    m_frame->SetQuestionForTests([](const QString&) { return false; });
    auto* dial = open<CPdtDialDialModeFrm>(kDialMode);
    ASSERT_NE(dial, nullptr);
    auto* combo = qobject_cast<QComboBox*>(dial->ControlWidget(IDC_MODE));
    EXPECT_EQ(combo->itemText(0), u"DMR Part 4 Annex E"_qs);
    choose(combo, combo->findText(u"MPT 1343"_qs));
    EXPECT_EQ(m_asked.size(), 1);
    EXPECT_EQ(dial->Form().Text(IDC_OWN_NUMBER), u"2002001200"_qs);
    EXPECT_EQ(qobject_cast<QLineEdit*>(dial->ControlWidget(IDC_OWN_NUMBER))->maxLength(), 10);
    EXPECT_EQ(m_image->m_signalDigital.protocol, PROTOCOL_DMR);

    auto* contacts = open<CPdtContactFrm>(kContacts);
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->RecordCount(), 1);
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(1, 1), u"2005501900"_qs);

    auto* scheme = open<CPdt1343SchemeFrm>(kScheme);
    ASSERT_NE(scheme, nullptr);
    choose(scheme->findChild<QComboBox*>(u"1988"_qs), 0);
    EXPECT_EQ(m_asked.size(), 2);
    EXPECT_TRUE(IsPageClosed(*contacts));
    EXPECT_TRUE(IsPageClosed(*dial));
    m_frame->OnFileSaveAs();
    ASSERT_TRUE(QFile::exists(m_dir.filePath(u"mine.dat"_qs)));
    const PDT_DIAL_MODE_INFO saved = m_image->m_pdtDialMode;
    EXPECT_EQ(saved.BaseId, 200200120u);

    m_image->InitPdtDialScheme();
    m_frame->OnFileOpen();
    EXPECT_EQ(g_pMachineData->m_pdtDialMode, saved);
    EXPECT_EQ(g_pMachineData->Model().pdtNumbering, 0);
    EXPECT_EQ(g_bPdtNumbering, 0);
    EXPECT_EQ(g_pMachineData->m_pdt1343Scheme[1].FirstNumber, 2351);
    dial = open<CPdtDialDialModeFrm>(kDialMode);
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->Form().Text(IDC_OWN_NUMBER), u"200200120"_qs);
    EXPECT_EQ(dial->Form().SelData(IDC_MODE), 2u);
}
