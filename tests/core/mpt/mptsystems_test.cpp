// The stored MPT1327 systems: the switch of the working copy and the selection page's rules.

#include <gtest/gtest.h>

#include "../model/modeltestutil.h"
#include "core/model/machinedata.h"
#include "core/mpt/mptsystems.h"

using namespace MptSystems;
using namespace MptSystemIds;

TEST(MptSystems, SwitchKeepsEachSystemsEdits)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    CMachineData& m = *image;
    m.m_mptWork.HuntA.Word10 = 111;
    // The switch first stores the working copy as system 0 and then loads system 1 into it.
    ASSERT_TRUE(SwitchTo(m, 1));
    EXPECT_EQ(m.MptSystemIndex(), 1);
    EXPECT_EQ(m.m_mptNetworks.CurrentIndex, 1);
    EXPECT_EQ(m.m_mptSystems[0].HuntA.Word10, 111);
    m.m_mptWork.HuntA.Word10 = 222;
    m.m_mptWork.System.IdentForm = 0;
    ASSERT_TRUE(SwitchTo(m, 0));
    EXPECT_EQ(m.m_mptWork.HuntA.Word10, 111);
    // The model's ident form follows the system that is loaded: system 1 was left with 0, and
    // system 0 still has 1.
    EXPECT_EQ(m.Model().mptIdentForm, 1);
    EXPECT_EQ(m.m_mptSystems[1].HuntA.Word10, 222);
    const MPT_SYSTEM_INFO before = m.m_mptWork;
    EXPECT_FALSE(SwitchTo(m, 0));
    // Valid indexes run from 0 to 5. A refused switch must leave the working copy untouched.
    EXPECT_FALSE(SwitchTo(m, 6));
    EXPECT_TRUE(m.m_mptWork == before);
}

TEST(MptSystems, InUseBoxes)
{
    MPT_NETWORK_LIST_INFO list{};
    list.InUse[0] = 1;
    list.InUse[2] = 1;
    list.CurrentIndex = 2;
    CFormModel form;
    MptSystems::SetUp(form);
    {
        // Changes made within this scope do not count as edits by the user; it has to end before
        // the clicks below.
        const CFormModel::LoadScope loading(form);
        for (int n = 0; n < MPT_SYSTEMS; ++n) {
            form.SetChecked(kInUse[n], list.InUse[n] != 0);
            form.SetText(kName[n], QStringLiteral("stored %1").arg(n));
        }
    }
    // AfterLoad empties and disables the name of a system not in use, so the "stored 1" set above
    // is gone.
    AfterLoad(form, list);
    EXPECT_EQ(form.EntryCount(IDC_CURRENT), 2);
    EXPECT_EQ(form.SelData(IDC_CURRENT), 2u);
    EXPECT_FALSE(form.IsEnabled(kName[1]));
    EXPECT_TRUE(form.Text(kName[1]).isEmpty());
    EXPECT_FALSE(form.AnyEdited());

    // Ticking names the system by default; unticking the current one moves the current index.
    form.SetChecked(kInUse[4], true);
    ASSERT_TRUE(OnInUseClicked(form, list, 4));
    EXPECT_EQ(form.Text(kName[4]), QStringLiteral("NetWork 5"));
    EXPECT_EQ(form.EntryCount(IDC_CURRENT), 3);
    form.SetChecked(kInUse[2], false);
    ASSERT_TRUE(OnInUseClicked(form, list, 2));
    EXPECT_TRUE(form.Text(kName[2]).isEmpty());
    // Systems 0 and 4 are left, and the current index goes to the first of them.
    EXPECT_EQ(list.CurrentIndex, 0);
    EXPECT_EQ(form.SelData(IDC_CURRENT), 0u);
    // Unticking another system keeps the current one.
    form.SetChecked(kInUse[4], false);
    ASSERT_TRUE(OnInUseClicked(form, list, 4));
    EXPECT_EQ(list.CurrentIndex, 0);
    // The last system in use stays ticked.
    form.SetChecked(kInUse[0], false);
    EXPECT_FALSE(OnInUseClicked(form, list, 0));
    // The handler refuses by setting the tick again, so one system is always left to be the
    // current one.
    EXPECT_TRUE(form.IsChecked(kInUse[0]));
}
