/*
 * Builds the portable key page from one shared list of key rows, split between two columns.
 * SetUpRules prepares the form and connects the handlers, which run two rules when a side key's
 * long press list or the accessory box changes. RulesAfterLoad runs the same two rules, so the
 * form agrees with a freshly loaded record as well as with later edits.
 */
#include "gui/pages/keys/keysetbuttonfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/modelcatalog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using K = KEY_FUNC_INFO;
using namespace KeyPageIds;

CKeySetButtonFrm::CKeySetButtonFrm(const PageContext& context) : CKeyPageBase(context) {}

std::vector<PageControl<K>> CKeySetButtonFrm::Table() const
{
    // This flag picks the upper limit of LPressDurationEmer alone; LPressDuration keeps
    // kLongPressHi on each model.
    const bool sideKey3 = KeyFactsOf(Model().modelName).Has(KEY_SIDE_KEY3);
    // The order carries meaning: indexes 0 to 7 go into the first column and the rest under the
    // accessory group. The first loop reads eight entries without checking the size, so the list
    // must not be shorter.
    const auto rows = PortableKeyRows();
    std::vector<PageControl<K>> table = {
        Group<K>(IDC_GROUP, 1500),
        LongPress(IDC_LONG_PRESS, 1400, IDC_LONG_PRESS_LABEL, IDC_LONG_PRESS_SPIN, &K::LPressDuration,
                  kLongPressHi),
        LongPress(IDC_EMER_PRESS, 1401, IDC_EMER_PRESS_LABEL, IDC_EMER_PRESS_SPIN, &K::LPressDurationEmer,
                  sideKey3 ? kLongPressHiSideKey3 : kLongPressHi),
    };
    // TK, SK1, SK2, SK3, then the designated channels.
    for (size_t i = 0; i < 8; ++i)
        table.push_back(KeyRow(rows[i]));
    const auto channels = FromTable<&CMachineTables::m_channels>(DesignatedChannels);
    table.push_back(
        DataList(IDC_DESIGN_SK1, 1534, &K::DesignSk1Chan, {.label = IDC_DESIGN_SK1_LABEL}, channels));
    table.push_back(
        DataList(IDC_DESIGN_SK2, 1535, &K::DesignSk2Chan, {.label = IDC_DESIGN_SK2_LABEL}, channels));
    table.push_back(Column<K>());
    table.push_back(Group<K>(IDC_ACCESSORY_GROUP, 1549));
    table.push_back(Check(IDC_ACCESSORY, 1556, &K::EnableAccessory));
    for (size_t i = 8; i < rows.size(); ++i)
        table.push_back(KeyRow(rows[i]));
    table.push_back(CloseButton<K>(IDC_CLOSE));
    table.push_back(HelpButton<K>());
    return table;
}

// Once m_picture is set, a further run of this set-up adds no second picture.
void CKeySetButtonFrm::SetUpRules()
{
    SetUpPortableKeyForm(Form(), ListInput());
    // The rule takes the whole form and not one key, so either long press list can trigger it.
    On(IDC_SK1_LONG, [this] { DesignatedChannelRule(Form()); });
    On(IDC_SK2_LONG, [this] { DesignatedChannelRule(Form()); });
    On(IDC_ACCESSORY, [this] { AccessoryRule(Form()); });

    // The radio's picture to the right of the key rows.
    if (m_picture == nullptr)
        m_picture = AddSidePicture(PicturePath(), IDC_PICTURE);
}

void CKeySetButtonFrm::RulesAfterLoad()
{
    DesignatedChannelRule(Form());
    AccessoryRule(Form());
}

QString CKeySetButtonFrm::PicturePath() const
{
    return KeyPicturePath(KeyFactsOf(Model().modelName).keyPicture);
}
