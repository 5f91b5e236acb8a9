#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/digital/signaldigital.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/pdt/monitorlistform.h"
#include "core/pdt/pdtnumbers.h"
#include "framefixture.h"
#include "gui/app/askyesno.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/digital/digitalrxgrouplistfrm.h"
#include "gui/pages/pdt/pdt1343schemefrm.h"
#include "gui/pages/pdt/pdtchooserfrms.h"
#include "gui/pages/pdt/pdtcontactfrm.h"
#include "gui/pages/pdt/pdtmonigrouplistfrm.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <cstring>
#include <functional>

namespace {

constexpr int kContacts = 32999;
constexpr int kSelectionPdt = 32931;
constexpr int kSelectionMpt = 34011;
constexpr int kCommon = 33970;
constexpr int kMonitor = 34029;
constexpr int kGroupsPdt = 33000;
constexpr int kGroupsMpt = 34010;

class PdtPages : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        openOn(false);
    }
    void openOn(bool full)
    {
        m_frame.reset();
        useImage("VR615", 0x12, 1, 400, 470);
        if (full)
            fillFull();
        createFrame();
        m_frame->show();
    }
    static void press(QWidget* w)
    {
        auto* b = qobject_cast<QAbstractButton*>(w);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    static std::vector<uint32_t> data(const QListWidget* list)
    {
        std::vector<uint32_t> out;
        for (int i = 0; list && i < list->count(); ++i)
            out.push_back(list->item(i)->data(Qt::UserRole).toUInt());
        return out;
    }
    static bool holds(const QListWidget* list, uint32_t value)
    {
        const std::vector<uint32_t> d = data(list);
        return std::find(d.begin(), d.end(), value) != d.end();
    }
    // Group lists 2 to count beside the first, named "L2" on.
    void addGroupLists(int count)
    {
        CMachineData& m = *m_image;
        for (int g = 1; g < count; ++g) {
            m.m_pdtGroupLists[g] = m.m_pdtGroupLists[0];
            m.m_pdtGroupLists[g].listNumber = uint16_t(g + 1);
            setName(m.m_pdtGroupLists[g].name, QStringLiteral("L%1").arg(g + 1));
        }
    }
    // 1024 contacts (odd slots individual), 32 full group and monitor lists naming contacts of
    // both kinds and monitor lists, every selection place and common contact used.
    void fillFull()
    {
        CMachineData& m = *m_image;
        for (int i = 0; i < MAX_PDT_CONTACTS; ++i) {
            const bool group = i % 2 == 0;
            m.m_pdtContacts[i] = m.m_pdtContacts[0];
            m.m_pdtContacts[i].callId =
                uint32_t(group ? 32820900 + i / 2 % 100 + i / 200 * 1000 : 32820200 + i);
            m.m_pdtContacts[i].callType = group ? 1 : 0;
            m.m_pdtContacts[i].number = uint16_t(i + 1);
            setName(m.m_pdtContacts[i].name, QStringLiteral("C%1").arg(i + 1));
            m.m_pdtContactOrder[i] = uint16_t(MAX_PDT_CONTACTS - i);
        }
        for (int g = 0; g < MAX_TRUNK_GROUP_LISTS; ++g)
            for (TRUNK_GROUP_LIST_INFO* l :
                 {&m.m_pdtGroupLists[g], &m.m_pdtMonitorGroupLists[g], &m.m_mptWork.GroupLists[g]}) {
                l->inUse = 0;
                setName(l->name, QStringLiteral("L%1").arg(g + 1));
                for (int k = 0; k < MAX_TRUNK_GROUP_MEMBERS; ++k)
                    l->members[k] = uint16_t(1 + (g * 37 + k * 3) % 1056);
                l->memberCount = MAX_TRUNK_GROUP_MEMBERS;
                l->listNumber = uint16_t(g + 1);
                l->listKind = 1;
            }
        for (int p = 0; p < 32; ++p)
            m.m_pdtGroupListSel[p] = m.m_mptWork.GroupListSel[p] = uint8_t(32 - p);
        for (int e = 0; e < MAX_PDT_COMMON_CONTACTS; ++e)
            m.m_pdtCommonContacts[e].contact = uint16_t(1 + (e * 7) % 1024);
    }
    // Group contacts 2..4 beside the default contact 1, numbered 32820901.. and named G2..G4.
    void addGroups()
    {
        CMachineData& m = *m_image;
        for (int k = 2; k <= 4; ++k) {
            m.m_pdtContacts[k - 1] = m.m_pdtContacts[0];
            m.m_pdtContacts[k - 1].callId = uint32_t(32820899 + k);
            m.m_pdtContacts[k - 1].number = uint16_t(k);
            setName(m.m_pdtContacts[k - 1].name, QStringLiteral("G%1").arg(k));
            m.m_pdtContactOrder[k - 1] = uint16_t(k);
        }
    }
};

} // namespace

// Every PDT page opened and closed leaves the image byte for byte and nothing flagged, on the
// defaults and on full tables (members and common contacts the pages do not offer included).
TEST_F(PdtPages, OpenAndCloseKeepTheImage)
{
    for (bool full : {false, true}) {
        openOn(full);
        for (int command :
             {kContacts, kSelectionPdt, kSelectionMpt, kCommon, kMonitor, kGroupsPdt, kGroupsMpt}) {
            SCOPED_TRACE(QStringLiteral("%1 full %2").arg(command).arg(full).toStdString());
            const QByteArray before = bytes();
            g_bModified = 0;
            QMdiSubWindow* window = m_frame->OnPageCommand(command);
            ASSERT_NE(window, nullptr);
            QCoreApplication::processEvents();
            EXPECT_NE(qobject_cast<CPageView*>(window->widget()), nullptr);
            deactivate(*m_frame);
            closeAll();
            EXPECT_EQ(g_bModified, 0);
            EXPECT_TRUE(bytes() == before);
        }
    }
}

// A group contact deleted while the pages that show it are open: each shows the change when it is
// activated again, and the image lost every reference.
TEST_F(PdtPages, DeletedContactLeavesTheOpenPages)
{
    addGroups();
    CMachineData& m = *m_image;
    m.m_pdtGroupLists[0].members[1] = 3;
    m.m_pdtGroupLists[0].memberCount = 2;
    m.m_pdtMonitorGroupLists[0] = m.m_pdtGroupLists[0];
    m.m_pdtMonitorGroupLists[0].listKind = 1;
    m.m_pdtCommonContacts[0].contact = 3;
    m.m_pdtCommonContacts[1].contact = 2;
    m.m_pdtCallKeys[0].Contact = 3;
    m.m_zones[0].Channels[m.m_zones[0].ChannelCount++] = 8192 + 3;

    auto* groups = open<CRecordStripPage>(kGroupsPdt);
    auto* common = open<CPdtCommonContactFrm>(kCommon);
    auto* monitor = open<CRecordStripPage>(kMonitor);
    auto* contacts = open<CPdtContactFrm>(kContacts);
    ASSERT_TRUE(groups && common && monitor && contacts);
    EXPECT_TRUE(holds(groups->ListBox(1480), 3));
    EXPECT_TRUE(holds(monitor->ListBox(1480), 3));
    EXPECT_EQ(data(qobject_cast<QListWidget*>(common->ControlWidget(CTwoListPage::kChosen))),
              (std::vector<uint32_t>{3, 2}));

    // Contact 3 is the third row.
    const std::vector<int> rows = contacts->ShownSlots();
    const int row = int(std::find(rows.begin(), rows.end(), 2) - rows.begin()) + 1;
    contacts->Grid()->SetRow(row);
    contacts->OnDelete();
    EXPECT_EQ(contacts->RecordCount(), 3);
    EXPECT_FALSE(m.m_pdtContacts[2].isUsed());
    EXPECT_EQ(m.m_pdtCallKeys[0].Contact, 0);
    for (int i = 0; i < m.m_zones[0].channelCount(); ++i)
        EXPECT_NE(m.m_zones[0].Channels[i], 8192 + 3);

    activate(*m_frame, groups);
    EXPECT_FALSE(holds(groups->ListBox(1480), 3));
    EXPECT_FALSE(holds(groups->ListBox(1479), 3));
    activate(*m_frame, monitor);
    EXPECT_FALSE(holds(monitor->ListBox(1480), 3));
    activate(*m_frame, common);
    EXPECT_EQ(data(qobject_cast<QListWidget*>(common->ControlWidget(CTwoListPage::kChosen))),
              (std::vector<uint32_t>{2}));
}

// A new user on a trunking portable: a batch of 20 group contacts, some into a group list, the
// selection and the common contacts, one deleted; saved and read back as it was.
TEST_F(PdtPages, BatchGroupsListsAndCommonContacts)
{
    auto* contacts = open<CPdtContactFrm>(kContacts);
    ASSERT_NE(contacts, nullptr);
    auto* start = qobject_cast<QLineEdit*>(contacts->findChild<QWidget*>(u"3568"_qs));
    auto* count = qobject_cast<QLineEdit*>(contacts->findChild<QWidget*>(u"1386"_qs));
    ASSERT_TRUE(start && count);
    // A run past ident 999 is refused with its message and adds nothing.
    start->setText(u"32820990"_qs);
    count->setText(u"20"_qs);
    EXPECT_FALSE(contacts->OnBatchAdd());
    EXPECT_EQ(m_messages.back(), theUf.LoadLangString(PdtNumbers::kTextBatchRun));
    start->setText(u"32820950"_qs);
    ASSERT_TRUE(contacts->OnBatchAdd());
    EXPECT_EQ(contacts->RecordCount(), 21);
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(21, 1), u"32820969"_qs);
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(21, 5), u"32820969"_qs);
    // The same run again: every number is taken.
    EXPECT_FALSE(contacts->OnBatchAdd());
    EXPECT_EQ(m_messages.back(), theUf.LoadLangString(PdtNumbers::kTextNumberUsed));
    deactivate(*m_frame);

    auto* groups = open<CRecordStripPage>(kGroupsPdt);
    ASSERT_NE(groups, nullptr);
    QListWidget* available = groups->ListBox(1479);
    ASSERT_EQ(available->count(), 20); // contact 1 is the default list's member
    for (int i = 0; i < 3; ++i) {
        available->setCurrentRow(1);
        press(groups->ControlWidget(1053));
    }
    deactivate(*m_frame);
    EXPECT_EQ(m_image->m_pdtGroupLists[0].memberCount, 4);

    auto* common = open<CPdtCommonContactFrm>(kCommon);
    ASSERT_NE(common, nullptr);
    qobject_cast<QListWidget*>(common->ControlWidget(CTwoListPage::kAvailable))->setCurrentRow(2);
    for (int i = 0; i < 2; ++i)
        press(common->ControlWidget(CTwoListPage::kAdd));
    deactivate(*m_frame);
    EXPECT_EQ(m_image->m_pdtCommonContacts[0].contact, 3);
    EXPECT_EQ(m_image->m_pdtCommonContacts[1].contact, 4);

    // Contact 3 (in the group list and the common contacts) deleted.
    activate(*m_frame, contacts);
    contacts->Grid()->SetRow(3);
    contacts->OnDelete();
    EXPECT_EQ(m_image->m_pdtGroupLists[0].memberCount, 3);
    EXPECT_EQ(m_image->m_pdtCommonContacts[0].contact, 4);
    EXPECT_EQ(m_image->m_pdtCommonContacts[1].contact, 0xFFFF);
    closeAll();

    const QByteArray saved = bytes();
    CMachineData reread;
    ASSERT_TRUE(reread.LoadDataBytes(saved));
    QByteArray again;
    ASSERT_TRUE(reread.SaveDataBytes(again));
    EXPECT_TRUE(again == saved);
    EXPECT_EQ(std::memcmp(reread.m_pdtGroupLists, m_image->m_pdtGroupLists, sizeof reread.m_pdtGroupLists),
              0);
    EXPECT_EQ(reread.m_pdtContacts[2].number, 0xFFFF);
    EXPECT_EQ(reread.m_pdtContacts[20].callId, 32820969u);
}

// The selection page: the PDT and the MPT1327 selection by the command; a list moved in keeps its
// number when two lists share a name; closing without a change keeps entries no list offers.
TEST_F(PdtPages, GroupListSelection)
{
    CMachineData& m = *m_image;
    m.m_pdtGroupLists[1] = m.m_pdtGroupLists[0];
    m.m_pdtGroupLists[1].listNumber = 2;
    m.m_pdtGroupListSel[1] = 7; // a free list
    auto* page = open<CPdtContactClusterListFrm>(kSelectionPdt);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Kind(), 1);
    auto* chosen = qobject_cast<QListWidget*>(page->ControlWidget(CTwoListPage::kChosen));
    EXPECT_EQ(data(chosen), (std::vector<uint32_t>{1}));
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtGroupListSel[1], 7);
    activate(*m_frame, page);
    press(page->ControlWidget(CTwoListPage::kAdd));
    EXPECT_EQ(data(chosen), (std::vector<uint32_t>{1, 2}));
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtGroupListSel[0], 1);
    EXPECT_EQ(m.m_pdtGroupListSel[1], 2);
    EXPECT_EQ(m.m_pdtGroupListSel[2], 0xFF);
    // The MPT1327 command opens the page anew on the MPT1327 selection.
    auto* mpt = open<CPdtContactClusterListFrm>(kSelectionMpt);
    ASSERT_NE(mpt, nullptr);
    EXPECT_EQ(mpt->Kind(), 2);
}

// Lists 1 to 6, one picked on the selection page and another switched off on the PDT group list
// page: Add on the selection page adds the list picked, not the one now in its place. A list picked
// and then switched off adds nothing, with a word, also after another list goes, and the selection
// stays as it was.
TEST_F(PdtPages, SelectionAddTakesTheListPickedBeforeAChangeElsewhere)
{
    CMachineData& m = *m_image;
    addGroupLists(6);
    auto* page = open<CPdtContactClusterListFrm>(kSelectionPdt);
    ASSERT_NE(page, nullptr);
    auto* available = qobject_cast<QListWidget*>(page->ControlWidget(CTwoListPage::kAvailable));
    auto* chosen = qobject_cast<QListWidget*>(page->ControlWidget(CTwoListPage::kChosen));
    ASSERT_EQ(data(available), (std::vector<uint32_t>{2, 3, 4, 5, 6}));
    available->setCurrentRow(1);
    auto* groups = open<CRecordStripPage>(kGroupsPdt);
    ASSERT_NE(groups, nullptr);
    const auto switchOff = [&](int list) {
        activate(*m_frame, groups);
        groups->Act([&] { groups->Rules().OnTabSelected(list - 1); });
        press(groups->ControlWidget(1015));
        ASSERT_FALSE(m.m_pdtGroupLists[list - 1].isUsed());
    };
    ASSERT_NO_FATAL_FAILURE(switchOff(2));
    ASSERT_NO_FATAL_FAILURE(clickInactive(page, CTwoListPage::kAdd));
    EXPECT_EQ(data(chosen), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), "");

    available->setCurrentRow(0);
    ASSERT_EQ(available->currentItem()->data(Qt::UserRole).toUInt(), 4u);
    ASSERT_NO_FATAL_FAILURE(switchOff(4));
    ASSERT_NO_FATAL_FAILURE(clickInactive(page, CTwoListPage::kAdd));
    EXPECT_EQ(data(chosen), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), theUf.LoadLangString(4610).toStdString());
    m_messages.clear();
    ASSERT_NO_FATAL_FAILURE(switchOff(6));
    ASSERT_NO_FATAL_FAILURE(clickInactive(page, CTwoListPage::kAdd));
    EXPECT_EQ(data(chosen), (std::vector<uint32_t>{1, 3})) << "a list is added after a second change";
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), theUf.LoadLangString(4610).toStdString());
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtGroupListSel[0], 1);
    EXPECT_EQ(m.m_pdtGroupListSel[1], 3);
    EXPECT_EQ(m.m_pdtGroupListSel[2], 0xFF);
}

// Lists 1 and 2 chosen, 3 and 4 offered; 3 picked among the offered lists and 2 among the chosen
// ones, then 3 switched off on the PDT group list page, each page brought up by its tree item:
// Add on the selection page brought back by its tree item adds nothing, with a word, and Remove
// takes list 2, the one picked.
TEST_F(PdtPages, SelectionShownAgainByItsTreeItemKeepsThePicks)
{
    CMachineData& m = *m_image;
    addGroupLists(4);
    m.m_pdtGroupListSel[1] = 2;
    m_frame->RebuildTreeAndMenu();
    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kSelectionPdt));
    auto* page = FindPage<CPdtContactClusterListFrm>();
    ASSERT_NE(page, nullptr);
    auto* available = qobject_cast<QListWidget*>(page->ControlWidget(CTwoListPage::kAvailable));
    auto* chosen = qobject_cast<QListWidget*>(page->ControlWidget(CTwoListPage::kChosen));
    ASSERT_EQ(data(available), (std::vector<uint32_t>{3, 4}));
    ASSERT_EQ(data(chosen), (std::vector<uint32_t>{1, 2}));
    clickRow(available, 0);
    clickRow(chosen, 1);

    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kGroupsPdt));
    auto* groups = FindPage<CRecordStripPage>();
    ASSERT_NE(groups, nullptr);
    groups->Act([&] { groups->Rules().OnTabSelected(2); });
    press(groups->ControlWidget(1015));
    ASSERT_FALSE(m.m_pdtGroupLists[2].isUsed());

    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kSelectionPdt));
    page = qobject_cast<CPdtContactClusterListFrm*>(m_frame->PageArea()->activeSubWindow()->widget());
    ASSERT_NE(page, nullptr);
    chosen = qobject_cast<QListWidget*>(page->ControlWidget(CTwoListPage::kChosen));
    press(page->ControlWidget(CTwoListPage::kAdd));
    EXPECT_EQ(data(chosen), (std::vector<uint32_t>{1, 2})) << "Add took a list the user did not pick";
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), theUf.LoadLangString(4610).toStdString());
    press(page->ControlWidget(CTwoListPage::kRemove));
    EXPECT_EQ(data(chosen), (std::vector<uint32_t>{1})) << "Remove took a list the user did not pick";
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtGroupListSel[0], 1);
    EXPECT_EQ(m.m_pdtGroupListSel[1], 0xFF);
}

// The selection page and the RX group list page shown for PDT, then by their MPT1327 tree items,
// then by their PDT ones again: each comes back with the record shown and the entries picked, and
// Add takes the list picked; a list picked that went meanwhile stays lost, and Add refuses it.
TEST_F(PdtPages, ARegionShownAgainKeepsItsPicks)
{
    CMachineData& m = *m_image;
    addGroups();
    addGroupLists(6);
    m.m_pdtGroupListSel[1] = 2;
    m_frame->RebuildTreeAndMenu();
    const auto active = [this] { return m_frame->PageArea()->activeSubWindow()->widget(); };
    const auto list = [](QWidget* page, int id) {
        return qobject_cast<QListWidget*>(static_cast<CFormPage*>(page)->ControlWidget(id));
    };
    const auto picked = [](const QListWidget* l) {
        return l && l->currentItem() ? l->currentItem()->data(Qt::UserRole).toUInt() : 0u;
    };
    const auto showFor = [this](int other, int command) {
        clickTreeItem(*m_frame, other);
        clickTreeItem(*m_frame, command);
    };

    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kSelectionPdt));
    ASSERT_EQ(data(list(active(), CTwoListPage::kAvailable)), (std::vector<uint32_t>{3, 4, 5, 6}));
    clickRow(list(active(), CTwoListPage::kAvailable), 3);
    clickRow(list(active(), CTwoListPage::kChosen), 1);
    ASSERT_NO_FATAL_FAILURE(showFor(kSelectionMpt, kSelectionPdt));
    auto* page = qobject_cast<CPdtContactClusterListFrm*>(active());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Kind(), 1);
    EXPECT_EQ(picked(list(page, CTwoListPage::kAvailable)), 6u);
    EXPECT_EQ(picked(list(page, CTwoListPage::kChosen)), 2u);
    press(page->ControlWidget(CTwoListPage::kAdd));
    EXPECT_EQ(data(list(page, CTwoListPage::kChosen)), (std::vector<uint32_t>{1, 2, 6}))
        << "Add took a list the user did not pick";
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), "");

    // List 5 picked, then switched off on the PDT group list page while the MPT1327 one shows.
    clickRow(list(page, CTwoListPage::kAvailable), 2);
    ASSERT_EQ(picked(list(page, CTwoListPage::kAvailable)), 5u);
    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kSelectionMpt));
    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kGroupsPdt));
    auto* groups = qobject_cast<CRecordStripPage*>(active());
    ASSERT_NE(groups, nullptr);
    groups->Act([&] { groups->Rules().OnTabSelected(4); });
    press(groups->ControlWidget(1015));
    ASSERT_FALSE(m.m_pdtGroupLists[4].isUsed());
    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kSelectionPdt));
    page = qobject_cast<CPdtContactClusterListFrm*>(active());
    ASSERT_NE(page, nullptr);
    press(page->ControlWidget(CTwoListPage::kAdd));
    EXPECT_EQ(data(list(page, CTwoListPage::kChosen)), (std::vector<uint32_t>{1, 2, 6}))
        << "Add took a list in place of one that went";
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), theUf.LoadLangString(4610).toStdString());

    // The PDT group list page: list 3 shown, its last offered and last member entries picked.
    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kGroupsPdt));
    groups = qobject_cast<CRecordStripPage*>(active());
    ASSERT_NE(groups, nullptr);
    groups->Act([&] { groups->Rules().OnTabSelected(2); });
    QListWidget* offered = groups->ListBox(groups->Rules().Ids().available);
    QListWidget* members = groups->ListBox(groups->Rules().Ids().members);
    ASSERT_TRUE(offered && members && offered->count() > 1 && members->count() > 0);
    clickRow(offered, offered->count() - 1);
    clickRow(members, members->count() - 1);
    const uint32_t offeredPick = picked(offered), memberPick = picked(members);
    ASSERT_NO_FATAL_FAILURE(showFor(kGroupsMpt, kGroupsPdt));
    groups = qobject_cast<CRecordStripPage*>(active());
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->CurrentRecord(), 2);
    EXPECT_EQ(picked(groups->ListBox(groups->Rules().Ids().available)), offeredPick);
    EXPECT_EQ(picked(groups->ListBox(groups->Rules().Ids().members)), memberPick);
}

// The RX group list page shown for MPT1327 with its last offered entry picked, then for PDT (the
// MPT1327 picks set aside); then the page goes: by Window > Close All, by a protocol switch on the
// signalling page, or by a fleet-size change on the PDT 1343 scheme page. Shown for MPT1327 again,
// it is a page made afresh: no entry is picked, and Add takes the first one offered, as on any new
// page, not the one picked on the page that went.
TEST_F(PdtPages, APageThatGoesTakesThePicksSetAsideWithIt)
{
    addGroups();
    addGroupLists(3);
    // Group contacts 2 to 9 of the MPT1327 system beside its first, for its lists to offer.
    MPT_CONTACT_INFO* mpt = m_image->m_mptWork.Contacts;
    for (int k = 1; k <= 8; ++k) {
        mpt[k] = mpt[0];
        mpt[k].CallType = 0;
        mpt[k].ContactNumber = uint16_t(k + 1);
        setName(mpt[k].Name, QStringLiteral("M%1").arg(k + 1));
    }
    SetAskYesNoForTests([](const QString&) { return true; });
    const auto noQuestions = qScopeGuard([] { SetAskYesNoForTests(nullptr); });
    m_frame->RebuildTreeAndMenu();
    const auto active = [this] {
        QMdiSubWindow* w = m_frame->PageArea()->activeSubWindow();
        return w ? qobject_cast<CRecordStripPage*>(w->widget()) : nullptr;
    };
    const auto choose = [](QComboBox* combo, int index) {
        ASSERT_NE(combo, nullptr);
        ASSERT_GT(combo->count(), index);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    };
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"Window > Close All", [&] { m_frame->OnMenuCommand(CMainFrame::ID_WINDOW_CLOSE_ALL); }},
        {"protocol switch",
         [&] {
             auto* signal = qobject_cast<CFormPage*>(m_frame->OnPageCommand(32905)->widget());
             ASSERT_NE(signal, nullptr);
             auto* protocol = qobject_cast<QComboBox*>(signal->ControlWidget(SignalDigitalIds::IDC_PROTOCOL));
             choose(protocol, protocol && protocol->currentIndex() == 1 ? 0 : 1);
         }},
        {"fleet-size change",
         [&] {
             QWidget* scheme = m_frame->OnPageCommand(32998)->widget();
             auto* size = scheme->findChild<QComboBox*>(QString::number(CPdt1343SchemeFrm::kFleetSize));
             choose(size, size && size->currentIndex() == 1 ? 0 : 1);
         }},
    };
    for (const auto& [way, close] : closers) {
        SCOPED_TRACE(way);
        ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kGroupsMpt));
        CRecordStripPage* groups = active();
        ASSERT_NE(groups, nullptr);
        QListWidget* offered = groups->ListBox(groups->Rules().Ids().available);
        ASSERT_TRUE(offered && offered->count() > 1);
        clickRow(offered, offered->count() - 1);
        ASSERT_NE(offered->currentItem(), nullptr);
        const uint32_t oldPick = offered->currentItem()->data(Qt::UserRole).toUInt();
        ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kGroupsPdt));
        const QPointer<QWidget> pdtPage = active();
        ASSERT_NO_FATAL_FAILURE(close());
        // As the event loop does before the user's next click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_TRUE(pdtPage.isNull()) << "the page stays";

        ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, kGroupsMpt));
        groups = active();
        ASSERT_NE(groups, nullptr);
        offered = groups->ListBox(groups->Rules().Ids().available);
        QListWidget* members = groups->ListBox(groups->Rules().Ids().members);
        ASSERT_TRUE(offered && members);
        EXPECT_EQ(offered->currentItem(), nullptr) << "a pick of the page that went is back";
        ASSERT_GT(offered->count(), 1);
        const uint32_t first = offered->item(0)->data(Qt::UserRole).toUInt();
        press(groups->ControlWidget(groups->Rules().Ids().add));
        EXPECT_TRUE(holds(members, first));
        EXPECT_FALSE(holds(members, oldPick)) << "Add took the pick of the page that went";
        closeAll();
    }
}

// The monitor lists: a list switched on with kind 1 stays free until it has a member; kind 0 is
// in use without members; freeing a list takes it out of the PDT group lists.
TEST_F(PdtPages, MonitorLists)
{
    addGroups();
    CMachineData& m = *m_image;
    m.m_pdtGroupLists[0].members[1] = 1025;
    m.m_pdtGroupLists[0].memberCount = 2;
    auto* page = open<CRecordStripPage>(kMonitor);
    ASSERT_NE(page, nullptr);
    press(page->ControlWidget(1015));
    EXPECT_FALSE(m.m_pdtMonitorGroupLists[0].isUsed());
    EXPECT_EQ(page->Form().Text(1478), u"Moni 1"_qs);
    press(page->ControlWidget(1053));
    press(page->ControlWidget(1053));
    deactivate(*m_frame);
    ASSERT_TRUE(m.m_pdtMonitorGroupLists[0].isUsed());
    EXPECT_EQ(m.m_pdtMonitorGroupLists[0].memberCount, 2);
    EXPECT_EQ(m.m_pdtMonitorGroupLists[0].listKind, 1);
    activate(*m_frame, page);
    auto* kind = qobject_cast<QComboBox*>(page->ControlWidget(MonitorListIds::Kind));
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(0);
    Q_EMIT kind->activated(0);
    EXPECT_FALSE(page->ControlWidget(1053)->isEnabled());
    deactivate(*m_frame);
    EXPECT_TRUE(m.m_pdtMonitorGroupLists[0].isUsed());
    EXPECT_EQ(m.m_pdtMonitorGroupLists[0].listKind, 0);
    EXPECT_EQ(m.m_pdtMonitorGroupLists[0].memberCount, 0xFFFF);
    // Switched off: the group list that named monitor list 1 loses it.
    activate(*m_frame, page);
    press(page->ControlWidget(1015));
    deactivate(*m_frame);
    EXPECT_FALSE(m.m_pdtMonitorGroupLists[0].isUsed());
    EXPECT_EQ(m.m_pdtGroupLists[0].memberCount, 1);
    EXPECT_EQ(m.m_pdtGroupLists[0].members[1], 0xFFFF);
}
