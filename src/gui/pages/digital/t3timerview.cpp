/*
 * Builds the timer page from the shared field table, so a field's ID, range, step and caption come
 * from there and not from this code. Each visible field becomes a span row that converts between
 * the stored and the shown value. Timers fill the first column and constants the second.
 */
#include "gui/pages/digital/t3timerview.h"

#include "core/digital/tier3timers.h"
#include "core/model/machinedata.h"
#include "core/pagekit/spanrow.h"
#include "gui/controls/spanedit.h"
#include "gui/pages/kititems.h"

using T = TIER3_TIMER_INFO;

namespace {
constexpr int kTimersGroup = 5000;
constexpr int kConstantsGroup = 5001;
constexpr int kCloseId = 1894;
constexpr int kFirstConstant = 5060;

bool isConstant(const Tier3Field& f)
{
    // Constants are told apart by edit ID alone: 5060 to 5089 are constants, 5090 is not.
    return f.edit >= kFirstConstant && f.edit < 5090;
}

PageControl<T> row(const Tier3Field& f)
{
    // Both callbacks hold f by reference, so it must be the table's own entry and not a local
    // copy. The arrows take the next ID: edit 5060 has arrows 5061, so edit IDs cannot be
    // consecutive.
    return Span<T>(
        f.edit, 0, [&f](const T& block) { return Tier3Shown(f, Tier3Stored(block, f)); },
        [&f](T& block, int shown) { SetTier3Stored(block, f, Tier3StoredOf(f, shown)); }, f.lo, f.hi, f.step,
        {.arrows = f.edit + 1,
         .chars = f.chars,
         .tenths = f.tenths,
         .specialText = f.infinity != 0 ? "Infinity" : nullptr,
         .special = Tier3InfinityShown(f),
         .literal = f.caption});
}
} // namespace

CT3TimerView::CT3TimerView(const PageContext& context)
    : CRecordFormPage<T>(context, [](CMachineData& m) -> T& { return m.m_tier3Timers; })
{
}

std::vector<PageControl<T>> CT3TimerView::Table() const
{
    std::vector<PageControl<T>> rows{Group<T>(kTimersGroup, 7106)};
    // Fields hidden from view are kept in the block, never shown.
    for (const Tier3Field& f : Tier3Fields())
        if (f.visible && !isConstant(f))
            rows.push_back(row(f));
    rows.push_back(Column<T>());
    PageControl<T> constants = Group<T>(kConstantsGroup, 0);
    constants.item.literal = "Constants";
    rows.push_back(std::move(constants));
    // A second pass over the same table puts the constants after the column break, whatever their
    // place in it.
    for (const Tier3Field& f : Tier3Fields())
        if (f.visible && isConstant(f))
            rows.push_back(row(f));
    rows.push_back(CloseButton<T>(kCloseId));
    return rows;
}

CSpanEdit* CT3TimerView::Edit(int id) const
{
    // Gives null when the control with this ID is not a span edit.
    return qobject_cast<CSpanEdit*>(ControlWidget(id));
}

void CT3TimerView::StepField(int id, int direction)
{
    StepSpanEdit(ControlWidget(id), direction);
}
