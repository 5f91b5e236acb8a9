/*
 * Shows one menu record in two layouts that differ in control ids, texts and grouping but share
 * the item numbers. Switch ties a check box to its entry in the record's M array. After a load the
 * opening rules may leave a box different from the record; RulesAfterLoad notes such items, and
 * SaveRules stores those the user has not edited.
 */
#include "gui/pages/keys/menufrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

using R = RADIO_MENU_INFO;

CMenuPageBase::CMenuPageBase(const PageContext& context, MenuVariant variant)
    : CRecordFormPage<R>(context, [](CMachineData& d) -> R& { return d.m_radioMenu; }), m_variant(variant),
      m_model(context.model)
{
}

PageControl<R> CMenuPageBase::Switch(int item) const
{
    // Items count from 1 and the table from 0, so item 32 reads entry 31. The table has to stay in
    // item order without gaps, since row.item is not compared here.
    const MenuItemRow& row = MenuItemRows()[item - 1];
    const bool plain = m_variant == MenuVariant::Plain;
    const int id = plain ? row.plainId : row.groupedId;
    // M is indexed by the item itself, not by item - 1: item 32 lives in M[32].
    return Check(id, plain ? row.plainText : row.groupedText,
                 BindWith<R>(
                     id, FieldKind::Check, [item](const R& r) { return int64_t(r.M[item]); },
                     [item](R& r, int64_t v) { r.M[item] = uint8_t(v); }));
}

void CMenuPageBase::SetUpRules()
{
    RadioMenuInput in;
    in.model = m_model.modelName;
    in.subType = m_model.radioSubType;
    in.signalSystem = m_model.signalSystem;
    in.remoteKillMarker = theUf.FileExists(g_strStartDir + u"/remote_kill.txt"_qs);
    SetUpMenuForm(Form(), m_variant, in);
    // Only masters that have a control in this variant get a handler; an id of 0 means there is
    // none. The item number is copied into the lambda, so it does not depend on the loop's row.
    for (const MenuItemRow& row : MenuItemRows())
        if (IsMenuMaster(m_variant, row.item))
            if (const int id = MenuControlId(m_variant, row.item))
                On(id, [this, item = row.item] { MenuMasterRule(Form(), m_variant, item); });
}

void CMenuPageBase::RulesAfterLoad()
{
    // Has to come before the comparison below, which looks for boxes these rules left different
    // from the record.
    MenuOpeningRules(Form(), m_variant);
    m_normalised.clear();
    for (const MenuItemRow& row : MenuItemRows()) {
        const int id = MenuControlId(m_variant, row.item);
        // If M[5] holds 1 and the box ends up unticked, false differs from true and item 5 is
        // noted. Only zero against non-zero counts, so a stored 2 agrees with a ticked box.
        if (id != 0 && Form().IsChecked(id) != (Record().M[row.item] != 0))
            m_normalised.insert(row.item);
    }
}

void CMenuPageBase::SaveRules()
{
    for (int item : m_normalised) {
        const int id = MenuControlId(m_variant, item);
        // Edited boxes are passed over and left to their binding. The comparison is made again
        // with the present record, so an item that agrees by now is not rewritten.
        if (!Form().IsEdited(id) && Form().IsChecked(id) != (Record().M[item] != 0))
            Record().M[item] = Form().IsChecked(id) ? 1 : 0;
    }
    // The notes belong to one load, so a second save without another load finds none.
    m_normalised.clear();
}

std::vector<PageControl<R>> CMenuFrm::Table() const
{
    std::vector<PageControl<R>> table = {Group<R>(1908, 1647)};
    // Items without a control are skipped before the column test, so the second column opens only
    // if item 32 itself has one in this variant.
    for (int item = 1; item <= 62; ++item) {
        if (MenuControlId(MenuVariant::Plain, item) == 0)
            continue;
        if (item == 32)
            table.push_back(Column<R>());
        table.push_back(Switch(item));
    }
    table.push_back(CloseButton<R>(1066));
    table.push_back(HelpButton<R>());
    return table;
}

std::vector<PageControl<R>> CMenuHuxFrm::Table() const
{
    std::vector<PageControl<R>> table;
    // The order within the braces is the order on the page, not the numeric one: 44 can stand
    // ahead of 36.
    auto group = [&](int id, int text, std::initializer_list<int> items) {
        table.push_back(Group<R>(id, text));
        for (int item : items)
            table.push_back(Switch(item));
    };
    group(1379, 1602, {2, 11, 12, 13, 14, 15, 16});
    group(1380, 1603, {3, 17, 18, 52});
    group(1383, 1607, {7});
    table.push_back(Column<R>());
    group(1382, 1620, {20});
    const int infoTexts[] = {1641, 1642, 1643, 1644, 1715, 1716};
    // These check boxes are plain items without a binding, so no entry of M is tied to them here.
    // Ids and texts pair up by position, so MenuInfoDisplayIds needs at least as many entries as
    // infoTexts.
    for (size_t i = 0; i < std::size(infoTexts); ++i)
        table.push_back(Item<R>(FormItemKind::Check, MenuInfoDisplayIds()[i], infoTexts[i]));
    group(2013, 1706, {44, 36, 37, 38});
    group(3701, 1155, {41});
    table.push_back(Column<R>());
    group(1378, 1646, {1, 4, 5, 6, 8, 9, 10, 53, 54, 55, 57, 47, 48});
    group(2014, 1714, {45, 46, 49, 50, 51});
    table.push_back(Column<R>());
    group(1381, 1619, {19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 39, 40, 42, 43});
    table.push_back(CloseButton<R>(1066));
    table.push_back(HelpButton<R>());
    return table;
}
