#pragma once
// One row per control: kind, id, caption text number, label, record field, range/step/scale and
// list entries. A page's table of rows yields its layout items, its field bindings and its spin
// ranges, so nothing about a control is said twice:
//
//     Check(IDC_VIBRATE, 1105, &V::bVibrate),
//     Number(IDC_TONE, 1200, &D::tone, {.label = 1201, .spin = 1202}, 288.5, 3106, 0.1, 10),
//     List(IDC_MODE, 838, &C::ChanOpt, {.label = 1065}, {90025, 913, 914, 915}),
//     DataList(IDC_CHANNEL, 1534, &K::Channel, {.label = 1535}, FromTable<&T::m_channels>(Channels)),
//     OwnEdit(IDC_CODE, 1300, {.label = 1301, .maxLength = 8, .allowed = "0123456789"}),
//     OwnEdit(IDC_TIME, 1400, {.label = 1401, .spin = 1402, .spinTexts = OffThenNumbers(1403, 5, 60, 5)}),
//     Check(IDC_ON, 1500, &V::bOn).OnChange([](CFormModel& f) { f.Enable(IDC_LEVEL, f.IsChecked(IDC_ON)); }),

#include "core/model/machinetables.h"
#include "core/pagekit/fieldbinding.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagesnapshot.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

enum class FormItemKind : uint8_t {
    Group,       // a titled box holding the items that follow, up to the next group
    Column,      // starts the next column of a long form; no widget
    Label,       // a caption on a row of its own
    Check,       // check box
    Radio,       // radio button
    List,        // drop-down list, with a label to its left
    ListBox,     // list box (entries with their data, one selected), with a label above it
    ToneList,    // editable list of CTCSS tones and DCS codes (CQtCombox), with a label
    Edit,        // value edit (CSubEdit), with a label to its left and a spin to its right
    Button,      // push button; the buttons in a row share one line
    CloseButton, // closes the page (OK, Cancel, Close)
    HelpButton,  // opens the page's help topic
    Tabs,        // tab strip over records (CSubTabCtrl), across the page
    Span,        // span edit (CSpanEdit) with its label and up and down arrows: see spanrow.h
    Log,         // read-only lines of text (what the page's exchanges logged), across the page
    Grid,        // a grid the page's own rules fill (CFlexGrid), across its column or box
    EndGroup,    // ends the box the items before were laid into; what follows goes below it
};

// One item of a page's layout.
struct FormItem {
    FormItemKind kind = FormItemKind::Label;
    int id = 0;
    int text = 0;                  // caption text number; for lists and edits the text of their label
    int label = 0;                 // the id of the label of a list or edit; none when 0
    int spin = 0;                  // the id of the spin paired with an edit; none when 0
    int maxLength = 0;             // edits: longest text; no limit when 0
    int mode = 0;                  // edits: the range check's mode for a spin with a list of texts
    const char* literal = nullptr; // a caption that is no text number (kept as the resource has it)
    // Edits: the only characters typing takes (as given: a set that takes letters lists both
    // cases); the UI's decimal separator too when decimalPoint. Any when null. An edit that takes
    // only digits and signs, or decimalPoint, is a number field: on leaving, a text that reads as
    // no number (a fraction only with decimalPoint) is named and the field shows what it held.
    const char* allowed = nullptr;
    bool decimalPoint = false;
    // The spin of an edit the page's rules load: a numeric range (step 0: none), or its texts.
    double lo = 0, hi = 0, step = 0;
    QStringList spinTexts;
    // Edits of hex codes: letters typed show in upper case; with a maximum, typing that leaves
    // hexMin..hexMax is refused.
    const char* hexMin = nullptr;
    const char* hexMax = nullptr;
    bool upper = false;
    // Span edits: lo..hi by step (in tenths when tenths) wrapping past the ends, and the value
    // shown as the word specialText (none when null); spin is the id of their arrows.
    bool tenths = false;
    const char* specialText = nullptr;
    int special = 0;
    // Buttons: the arrow that says the row's value is sent on.
    bool sendIcon = false;
    // On the line of the item before, to its right (a group box: beside the box before).
    bool beside = false;
    // Lists: a value may be typed as well as picked (maxLength limits the typing).
    bool editable = false;
};

// What a row adds to the layout besides its kind, id and caption: the attributes of its item,
// which the row's maker completes.
using ControlLayout = FormItem;

// A list spin's texts: the text of `off`, then first..last by step.
QStringList OffThenNumbers(int off, int first, int last, int step = 1);

// A spin's range as its edit's binding gives it.
struct SpinRange {
    int spin = 0;
    double lo = 0, hi = 0, step = 1;
};

// Where a list's entries come from: one table of the image. The kit fills the list from it on
// every load and watches the table as a part of the page, so no page shows a list it does not
// watch.
struct ListSource {
    std::function<std::vector<FormEntry>(const CMachineTables&)> entries;
    std::function<void(CPageSnapshot&, const CMachineTables&)> watch;
};
// The entries fill makes of the table at Table (and of nothing else).
template <auto Table, class Fill> ListSource FromTable(Fill fill)
{
    return {[fill = std::move(fill)](const CMachineTables& image) { return fill(image.*Table); },
            [](CPageSnapshot& parts, const CMachineTables& image) { parts.Watch(image.*Table); }};
}

template <class Rec> struct PageControl {
    FormItem item;
    std::optional<FieldBinding<Rec>> field; // none: a control the page's own rules drive
    std::vector<int> entryTexts;            // a list's entries by text number; data = index
    std::optional<ListSource> source;       // a list's entries from a table of the image
    // A rule run when the user changes the control, on the form alone.
    std::function<void(CFormModel&)> onChange;

    PageControl&& OnChange(std::function<void(CFormModel&)> rule) &&
    {
        onChange = std::move(rule);
        return std::move(*this);
    }
};

// The layout item of an edit row.
inline FormItem EditItem(int id, int text, ControlLayout layout)
{
    layout.kind = FormItemKind::Edit;
    layout.id = id;
    layout.text = text;
    return layout;
}

// Unbound rows.
template <class Rec> PageControl<Rec> Item(FormItemKind kind, int id, int text = 0)
{
    return {{.kind = kind, .id = id, .text = text}, std::nullopt, {}};
}
template <class Rec> PageControl<Rec> Group(int id, int text)
{
    return Item<Rec>(FormItemKind::Group, id, text);
}
template <class Rec> PageControl<Rec> Column()
{
    return Item<Rec>(FormItemKind::Column, 0);
}
template <class Rec> PageControl<Rec> CloseButton(int id, int text = 90008)
{
    return Item<Rec>(FormItemKind::CloseButton, id, text);
}
template <class Rec> PageControl<Rec> HelpButton(int id = 1043, int text = 90040)
{
    return Item<Rec>(FormItemKind::HelpButton, id, text);
}

// Bound rows.
template <class Rec, class F>
PageControl<Rec> Check(int id, int text, F Rec::*field, int64_t onValue = 1, int64_t offValue = 0)
{
    return {
        {.kind = FormItemKind::Check, .id = id, .text = text}, BindCheck(id, field, onValue, offValue), {}};
}
template <class Rec> PageControl<Rec> Check(int id, int text, FieldBinding<Rec> binding)
{
    binding.id = id;
    binding.kind = FieldKind::Check;
    return {{.kind = FormItemKind::Check, .id = id, .text = text}, std::move(binding), {}};
}

// Rows over a binding the page builds itself (a field of another block, a coded value).
template <class Rec>
PageControl<Rec> List(int id, int text, FieldBinding<Rec> binding, ControlLayout layout,
                      std::vector<int> entryTexts = {})
{
    binding.id = id;
    binding.kind = FieldKind::ListIndex;
    return {{.kind = FormItemKind::List, .id = id, .text = text, .label = layout.label},
            std::move(binding),
            std::move(entryTexts)};
}
template <class Rec>
PageControl<Rec> DataList(int id, int text, FieldBinding<Rec> binding, ControlLayout layout)
{
    binding.id = id;
    binding.kind = FieldKind::ListData;
    return {
        {.kind = FormItemKind::List, .id = id, .text = text, .label = layout.label}, std::move(binding), {}};
}
template <class Rec>
PageControl<Rec> Number(int id, int text, FieldBinding<Rec> binding, ControlLayout layout, double lo,
                        double hi, double step = 1, int64_t scale = 1)
{
    binding.id = id;
    binding.kind = FieldKind::Number;
    binding.lo = lo;
    binding.hi = hi;
    binding.step = step;
    binding.scale = scale;
    return {EditItem(id, text, layout), std::move(binding), {}};
}

// A list whose entry index is the value; its entries are texts by number.
template <class Rec, class F>
PageControl<Rec> List(int id, int text, F Rec::*field, ControlLayout layout, std::vector<int> entryTexts)
{
    return List<Rec>(id, text, BindField(id, FieldKind::ListIndex, field), layout, std::move(entryTexts));
}
// A list whose entries the page's rules fill; its entry data is the value.
template <class Rec, class F> PageControl<Rec> DataList(int id, int text, F Rec::*field, ControlLayout layout)
{
    return DataList<Rec>(id, text, BindField(id, FieldKind::ListData, field), layout);
}
// A list whose entries a table of the image gives; its entry data is the value.
template <class Rec, class F>
PageControl<Rec> DataList(int id, int text, F Rec::*field, ControlLayout layout, ListSource source)
{
    PageControl<Rec> row = DataList<Rec>(id, text, BindField(id, FieldKind::ListData, field), layout);
    row.source = std::move(source);
    return row;
}
// A list box whose entries a table of the image gives; the page's rules pick from them.
template <class Rec> PageControl<Rec> SourceListBox(int id, int text, ControlLayout layout, ListSource source)
{
    return {{.kind = FormItemKind::ListBox, .id = id, .text = text, .label = layout.label},
            std::nullopt,
            {},
            std::move(source)};
}
// A list the page's own rules fill, load and save.
template <class Rec> PageControl<Rec> OwnList(int id, int text, ControlLayout layout)
{
    return {{.kind = FormItemKind::List, .id = id, .text = text, .label = layout.label}, std::nullopt, {}};
}
// A list box the page's own rules fill and read.
template <class Rec> PageControl<Rec> OwnListBox(int id, int text, ControlLayout layout)
{
    return {{.kind = FormItemKind::ListBox, .id = id, .text = text, .label = layout.label}, std::nullopt, {}};
}
// A number edit: shown = stored / scale, kept in lo..hi on a multiple of step, with its spin.
template <class Rec, class F>
PageControl<Rec> Number(int id, int text, F Rec::*field, ControlLayout layout, double lo, double hi,
                        double step = 1, int64_t scale = 1)
{
    return Number<Rec>(id, text, BindField(id, FieldKind::Number, field), layout, lo, hi, step, scale);
}
// A free-text edit over a text field.
template <class Rec>
PageControl<Rec> TextEdit(int id, int text, FieldBinding<Rec> binding, ControlLayout layout)
{
    binding.id = id;
    binding.kind = FieldKind::Text;
    return {EditItem(id, text, layout), std::move(binding), {}};
}
// An edit the page's own rules load and save (or only show).
template <class Rec> PageControl<Rec> OwnEdit(int id, int text, ControlLayout layout)
{
    return {EditItem(id, text, layout), std::nullopt, {}};
}
// A check box the page's own rules load and save.
template <class Rec> PageControl<Rec> OwnCheck(int id, int text)
{
    return Item<Rec>(FormItemKind::Check, id, text);
}

// The layout items of a table.
template <class Rec> std::vector<FormItem> PageItems(std::span<const PageControl<Rec>> table)
{
    std::vector<FormItem> items;
    items.reserve(table.size());
    for (const auto& row : table)
        items.push_back(row.item);
    return items;
}
// The field bindings of a table's bound rows: page rows, or any rows that carry an optional
// binding as their field.
template <class Rec, class Rows = std::span<const PageControl<Rec>>>
std::vector<FieldBinding<Rec>> PageBindings(const Rows& table)
{
    std::vector<FieldBinding<Rec>> bindings;
    for (const auto& row : table)
        if (row.field)
            bindings.push_back(*row.field);
    return bindings;
}
// The spin ranges of a table's number edits: the binding's, unless the row gives its spin a
// range of its own (a spin that steps coarser than the value is kept).
template <class Rec> std::vector<SpinRange> PageSpinRanges(std::span<const PageControl<Rec>> table)
{
    std::vector<SpinRange> spins;
    for (const auto& row : table)
        if (row.item.spin != 0 && row.item.step != 0)
            spins.push_back({row.item.spin, row.item.lo, row.item.hi, row.item.step});
        else if (row.field && row.field->kind == FieldKind::Number && row.item.spin != 0)
            spins.push_back({row.item.spin, row.field->lo, row.field->hi, row.field->step});
    return spins;
}
// The entries of a table's lists of texts.
void FillEntryTexts(CFormModel& form, int id, std::span<const int> entryTexts);
template <class Rec> void FillPageLists(CFormModel& form, std::span<const PageControl<Rec>> table)
{
    for (const auto& row : table)
        if (!row.entryTexts.empty())
            FillEntryTexts(form, row.item.id, row.entryTexts);
}
// The lists a table of the image gives, filled from it as it is now.
template <class Rec>
void FillSourceLists(CFormModel& form, std::span<const PageControl<Rec>> table, const CMachineTables& image)
{
    for (const auto& row : table)
        if (row.source)
            form.SetEntries(row.item.id, row.source->entries(image));
}
// The tables those lists come from, as parts of the page.
template <class Rec>
void WatchListSources(CPageSnapshot& parts, std::span<const PageControl<Rec>> table,
                      const CMachineTables& image)
{
    for (const auto& row : table)
        if (row.source)
            row.source->watch(parts, image);
}
