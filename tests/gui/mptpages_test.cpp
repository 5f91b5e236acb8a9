// The MPT1327 system selection, system parameters, dial-scheme and contact pages in the frame.

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/mpt/mptcontacts.h"
#include "core/mpt/mptsystems.h"
#include "framefixture.h"
#include "gui/app/askyesno.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/mpt/mpt1343schemefrm.h"
#include "gui/pages/mpt/mptbasekeyfrm.h"
#include "gui/pages/mpt/mptcontactfrm.h"
#include "gui/pages/mpt/mptcpsschemefrm.h"
#include "gui/pages/mpt/mptctrlchanfrm.h"
#include "gui/pages/mpt/mpthuntflexchfrm.h"
#include "gui/pages/mpt/mpthuntfrm.h"
#include "gui/pages/mpt/mptmulbasestation.h"
#include "gui/pages/mpt/mptotherfrm.h"
#include "gui/pages/mpt/mptstatusmsgfrm.h"
#include "gui/pages/mpt/mpttimerfrms.h"
#include "gui/pages/pageclose.h"
#include "pageinput.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace MptSystemIds;
using namespace MptOtherIds;

namespace {

constexpr int kSelection = 34005;
constexpr int kOther = 33953;
constexpr int kContacts = 33954;
constexpr int kScheme1343 = 34001;
constexpr int kSchemeCps = 34019;

class MptPages : public ShippedDirFixture {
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
        useImage("VR615", 0x32, 1, 400, 470);
        createFrame();
        m_frame->show();
    }
    void TearDown() override
    {
        SetAskYesNoForTests(nullptr);
        ShippedDirFixture::TearDown();
    }
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static void enter(CFormPage* page, int id, const QString& text)
    {
        type(page, id, text);
        // The edit's check runs when the focus leaves it.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(page->ControlWidget(id), &out);
        QCoreApplication::processEvents();
    }
    static void choose(CFormPage* page, int id, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(id));
        ASSERT_NE(combo, nullptr) << id;
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        QCoreApplication::processEvents();
    }
    // System n (0-based) chosen in the current-system list.
    void switchTo(CMptMulBaseStation* page, int n)
    {
        auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(IDC_CURRENT));
        ASSERT_NE(combo, nullptr);
        const int index = combo->findData(n);
        ASSERT_GE(index, 0) << n;
        choose(page, IDC_CURRENT, index);
        settle();
    }
    QStringList m_asked;
    bool m_answer = true;
};

} // namespace

// A -> B -> A with the MPT pages open: every page showing the working copy closes after writing
// back, A's edits come back with A and B's stay in B.
TEST_F(MptPages, SwitchingSystemsKeepsEachSystemsEdits)
{
    auto* sel = open<CMptMulBaseStation>(kSelection);
    ASSERT_NE(sel, nullptr);
    click(sel, kInUse[1]);
    EXPECT_EQ(sel->Form().Text(kName[1]), QStringLiteral("NetWork 2"));

    auto* other = open<CMptOtherFrm>(kOther);
    ASSERT_NE(other, nullptr);
    enter(other, IDC_VALUE, QStringLiteral("123"));
    auto* contacts = open<CMptContactFrm>(kContacts);
    ASSERT_NE(contacts, nullptr);
    contacts->OnAdd();
    auto* cps = open<CMptCpsSchemeFrm>(kSchemeCps);
    ASSERT_NE(cps, nullptr);
    ASSERT_TRUE(cps->ExpandPreset(QStringLiteral("147")));
    auto* scheme = open<CMpt1343SchemeFrm>(kScheme1343);
    ASSERT_NE(scheme, nullptr);

    // The switch closes them all, each writing back first.
    activate(*m_frame, sel);
    // B, with pages open that show its working copy.
    switchTo(sel, 1);
    EXPECT_EQ(FindPage<CMptOtherFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptContactFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptCpsSchemeFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMpt1343SchemeFrm>(), nullptr);
    EXPECT_EQ(m_image->m_mptSystems[0].HuntA.Word10, 123);
    EXPECT_EQ(MptContacts::UsedCount(m_image->m_mptSystems[0].Contacts), 2);
    EXPECT_EQ(m_image->MptSystemIndex(), 1);
    EXPECT_EQ(g_nMptSystemIndex, 1);
    other = open<CMptOtherFrm>(kOther);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->Form().Text(IDC_VALUE), QStringLiteral("123"));
    enter(other, IDC_VALUE, QStringLiteral("456"));
    contacts = open<CMptContactFrm>(kContacts);
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->RecordCount(), 1);
    cps = open<CMptCpsSchemeFrm>(kSchemeCps);
    activate(*m_frame, sel);
    switchTo(sel, 0);
    EXPECT_EQ(FindPage<CMptOtherFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptContactFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptCpsSchemeFrm>(), nullptr);
    EXPECT_EQ(m_image->MptSystemIndex(), 0);
    EXPECT_EQ(m_image->m_mptSystems[1].HuntA.Word10, 456);
    EXPECT_EQ(m_image->m_mptWork.HuntA.Word10, 123);
    EXPECT_EQ(MptContacts::UsedCount(m_image->m_mptWork.Contacts), 2);
    EXPECT_EQ(m_image->m_mptWork.SchemeCps[42].Prefix, 62);

    // Unticking the system the working copy holds moves it to the first other system in use.
    click(sel, kInUse[0]);
    settle();
    EXPECT_EQ(m_image->MptSystemIndex(), 1);
    EXPECT_EQ(m_image->m_mptSystems[0].HuntA.Word10, 123);
    EXPECT_EQ(m_image->m_mptWork.HuntA.Word10, 456);
    // The last system in use stays ticked.
    click(sel, kInUse[1]);
    EXPECT_TRUE(sel->Form().IsChecked(kInUse[1]));
    closeAll();
    EXPECT_EQ(m_image->m_mptNetworks.InUse[0], 0);
    EXPECT_EQ(m_image->m_mptNetworks.InUse[1], 1);

    // Saved and read back: the system in use and the working copy's index come back.
    const QByteArray saved = bytes();
    std::unique_ptr<CMachineData> back;
    UseDefaultImage(back, "VR615", 0x32, 1, 400, 470);
    if (!CMachineData::SectionInfo(MachineSection::MptNetworkList).load)
        back->m_mptNetworks = m_image->m_mptNetworks;
    ASSERT_TRUE(back->LoadDataBytes(saved));
    EXPECT_EQ(back->MptSystemIndex(), 1);
    EXPECT_TRUE(back->m_mptWork.System == m_image->m_mptWork.System);
    EXPECT_TRUE(back->m_mptWork.SchemeCps[0] == m_image->m_mptWork.SchemeCps[0]);
    EXPECT_EQ(MptContacts::UsedCount(back->m_mptWork.Contacts),
              MptContacts::UsedCount(m_image->m_mptWork.Contacts));
    EXPECT_EQ(back->m_mptWork.HuntA.Word10, 456);
    g_pMachineData = m_image.get();
}

// A new numbering asks first; a No leaves everything, a Yes resets the contacts (closing their
// page after its last edit) and shows the new layout.
TEST_F(MptPages, NumberingChangeAsksAndResets)
{
    auto* contacts = open<CMptContactFrm>(kContacts);
    ASSERT_NE(contacts, nullptr);
    contacts->OnAdd();
    auto* other = open<CMptOtherFrm>(kOther);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->Form().IsVisible(IDC_GROUP_BLOCK));
    m_answer = false;
    choose(other, IDC_NUMBERING, 1);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(other->Form().CurSel(IDC_NUMBERING), 0);
    EXPECT_EQ(MptContacts::UsedCount(m_image->m_mptWork.Contacts), 2);
    EXPECT_NE(FindPage<CMptContactFrm>(), nullptr);

    m_answer = true;
    choose(other, IDC_NUMBERING, 1);
    settle();
    EXPECT_EQ(m_image->m_mptWork.System.DialScheme, 1);
    EXPECT_EQ(MptContacts::UsedCount(m_image->m_mptWork.Contacts), 1);
    EXPECT_EQ(FindPage<CMptContactFrm>(), nullptr);
    EXPECT_FALSE(other->Form().IsVisible(IDC_GROUP_BLOCK));
    EXPECT_TRUE(other->Form().IsEnabled(IDC_IDENT_FORM));
    EXPECT_EQ(other->Form().Text(IDC_FLEET), QStringLiteral("2001"));
    // Shown whole, though the old numbering's fleet took two digits.
    const auto shown = [other](int id) {
        return qobject_cast<QLineEdit*>(other->ControlWidget(id))->text().toStdString();
    };
    EXPECT_EQ(shown(IDC_FLEET), "2001");

    // The ident form: the MPT 1343 scheme starts again in the short form, and back.
    choose(other, IDC_IDENT_FORM, 0);
    EXPECT_EQ(m_image->Model().mptIdentForm, 0);
    EXPECT_EQ(m_image->m_mptWork.Contacts[0].Tail.Fields.Address.Mpt1343.Value, 90);
    EXPECT_EQ(other->Form().Text(IDC_IDENT), QStringLiteral("20"));
    choose(other, IDC_IDENT_FORM, 1);
    EXPECT_EQ(shown(IDC_IDENT), "200");
    choose(other, IDC_IDENT_FORM, 0);
    closeAll();
    EXPECT_EQ(m_image->m_mptWork.System.IdentForm, 0);
    EXPECT_EQ(m_image->m_mptWork.System.Dword8 % 100, 20u);
}

// Add puts a new run after the last one's end and is refused once it does not fit; the entry
// numbers stay packed.
TEST_F(MptPages, Mpt1343SchemeAdd)
{
    auto* page = open<CMpt1343SchemeFrm>(kScheme1343);
    ASSERT_NE(page, nullptr);
    const int before = page->RecordCount();
    page->OnAdd();
    ASSERT_EQ(page->RecordCount(), before + 1);
    const auto& scheme = m_image->m_mptWork.Scheme1343;
    const MPT_1343_SCHEME_ENTRY& last = scheme[before - 1];
    EXPECT_EQ(scheme[before].FirstNumber, last.FirstNumber + last.SizeA / 2);
    EXPECT_EQ(scheme[before].Number, before + 1);
    while (page->RecordCount() < 50 && m_messages.isEmpty())
        page->OnAdd();
    EXPECT_EQ(page->RecordCount(), 50);
    page->OnAdd();
    EXPECT_EQ(page->RecordCount(), 50);
    EXPECT_EQ(m_messages.size(), 1);
    closeAll();
}

// The CPS page: a preset, the start of the numbering, and a key without a preset.
TEST_F(MptPages, CpsSchemePage)
{
    auto* page = open<CMptCpsSchemeFrm>(kSchemeCps);
    ASSERT_NE(page, nullptr);
    auto* key = page->findChild<QLineEdit*>(QString::number(CMptCpsSchemeFrm::kKeyEdit));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(), QStringLiteral("CPS10"));
    EXPECT_EQ(page->RecordCount(), 60);
    EXPECT_FALSE(page->ExpandPreset(QStringLiteral("532")));
    ASSERT_TRUE(page->ExpandPreset(QStringLiteral("147")));
    EXPECT_EQ(key->text(), QStringLiteral("CPS147"));
    page->SetStart(2);
    EXPECT_EQ(m_image->m_mptWork.SchemeCps[0].FirstIdent1, 2);
    EXPECT_EQ(m_image->m_mptWork.SchemeCps[59].FirstIdent2, 8085);
    page->SetStart(2);
    EXPECT_EQ(m_image->m_mptWork.SchemeCps[59].FirstIdent2, 8085);
    page->SetStart(1);
    EXPECT_EQ(m_image->m_mptWork.SchemeCps[0].FirstIdent1, 1);
    EXPECT_EQ(m_image->m_mptWork.SchemeCps[59].FirstIdent2, 8084);
    closeAll();
    EXPECT_EQ(g_bModified, 1);
}

// Contacts: a full table refuses Add; a group alone in the group lists cannot go.
TEST_F(MptPages, ContactAddAndGuard)
{
    auto* page = open<CMptContactFrm>(kContacts);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("MPT Contacts"));
    page->Grid()->SetRow(1);
    page->OnDelete();
    EXPECT_EQ(page->RecordCount(), 1);
    for (int i = 1; i < MAX_MPT_CONTACTS; ++i)
        page->OnAdd();
    EXPECT_EQ(page->RecordCount(), MAX_MPT_CONTACTS);
    EXPECT_TRUE(m_messages.isEmpty());
    page->OnAdd();
    EXPECT_EQ(page->RecordCount(), MAX_MPT_CONTACTS);
    // Contact 1 is the only member of the default group list.
    m_messages.clear();
    page->Grid()->SetRow(1);
    page->OnDelete();
    EXPECT_EQ(page->RecordCount(), MAX_MPT_CONTACTS);
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(CMptContactFrm::kTextRefusedDelete)});
    EXPECT_TRUE(m_image->m_mptWork.Contacts[0].isUsed());
    page->Grid()->SetRow(2);
    page->OnDelete();
    EXPECT_EQ(page->RecordCount(), MAX_MPT_CONTACTS - 1);
    closeAll();
}

// The channel, hunting, status, key, timer and counter pages show the working copy too: a switch
// closes every one of them, and the system left keeps what they showed.
TEST_F(MptPages, SwitchClosesTheSystemBlockPages)
{
    auto* sel = open<CMptMulBaseStation>(kSelection);
    ASSERT_NE(sel, nullptr);
    click(sel, kInUse[1]);
    const MPT_SYSTEM_INFO shown = m_image->m_mptWork;
    ASSERT_NE(open<CMptCtrlChanFrm>(33957), nullptr);
    ASSERT_NE(open<CMptHuntFrm>(34008), nullptr);
    ASSERT_NE(open<CMptHuntFlexChFrm>(34035), nullptr);
    ASSERT_NE(open<CMptStatusMsgFrm>(33955), nullptr);
    ASSERT_NE(open<CMptSetTimerFrm>(33951), nullptr);
    ASSERT_NE(open<CMptSetCounterFrm>(33952), nullptr);
    ASSERT_NE(open<CMptBaseKeyFrm>(34013), nullptr);
    activate(*m_frame, sel);
    switchTo(sel, 1);
    EXPECT_EQ(FindPage<CMptCtrlChanFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptHuntFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptHuntFlexChFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptStatusMsgFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptSetTimerFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptSetCounterFrm>(), nullptr);
    EXPECT_EQ(FindPage<CMptBaseKeyFrm>(), nullptr);
    EXPECT_EQ(m_image->MptSystemIndex(), 1);
    EXPECT_EQ(std::memcmp(&m_image->m_mptSystems[0], &shown, sizeof shown), 0);
}
