#pragma once
// A page declares its fields once, as a table of bindings from a control id to a record field;
// loading and saving a record through the form model is then the same for every page. A value the
// controls cannot show (a list value not offered, an index out of range) is shown as nothing and
// saved back unchanged, so opening and closing a page never changes what the radio gets.

#include "core/pagekit/formmodel.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

enum class FieldKind : uint8_t {
    Check,     // check box: checked = the field is not 0 (or equals onValue)
    ListIndex, // list whose entry index is the value
    ListData,  // list whose entry data is the value
    Number,    // edit: the value / scale, with the range and step of its spin
    Text,      // edit with free text (names)
};

template <class Rec> struct FieldBinding {
    int id = 0;
    FieldKind kind = FieldKind::Check;
    std::function<int64_t(const Rec&)> get;
    std::function<void(Rec&, int64_t)> set;
    // Check: the values stored for checked and clear.
    int64_t onValue = 1;
    int64_t offValue = 0;
    // Number: shown = stored / scale, kept in lo..hi on a multiple of step.
    double lo = 0, hi = 0, step = 1;
    int64_t scale = 1;
    // Text fields.
    std::function<QString(const Rec&)> getText;
    std::function<void(Rec&, const QString&)> setText;
};

template <class Rec, class F> FieldBinding<Rec> BindField(int id, FieldKind kind, F Rec::*field)
{
    FieldBinding<Rec> b;
    b.id = id;
    b.kind = kind;
    b.get = [field](const Rec& r) { return static_cast<int64_t>(r.*field); };
    b.set = [field](Rec& r, int64_t v) { r.*field = static_cast<F>(v); };
    return b;
}
// A field the table reaches through its own accessors (an array element, a coded value).
template <class Rec>
FieldBinding<Rec> BindWith(int id, FieldKind kind, std::function<int64_t(const Rec&)> get,
                           std::function<void(Rec&, int64_t)> set)
{
    FieldBinding<Rec> b;
    b.id = id;
    b.kind = kind;
    b.get = std::move(get);
    b.set = std::move(set);
    return b;
}
// A field of a block inside the record: a page over several blocks of one record.
template <class Rec, class Block, class F>
FieldBinding<Rec> BindIn(Block Rec::*block, F Block::*field, FieldKind kind = FieldKind::Check)
{
    FieldBinding<Rec> b;
    b.kind = kind;
    b.get = [block, field](const Rec& r) { return static_cast<int64_t>((r.*block).*field); };
    b.set = [block, field](Rec& r, int64_t v) { (r.*block).*field = static_cast<F>(v); };
    return b;
}
template <class Rec, class F>
FieldBinding<Rec> BindCheck(int id, F Rec::*field, int64_t onValue = 1, int64_t offValue = 0)
{
    auto b = BindField(id, FieldKind::Check, field);
    b.onValue = onValue;
    b.offValue = offValue;
    return b;
}
template <class Rec, class F>
FieldBinding<Rec> BindNumber(int id, F Rec::*field, double lo, double hi, double step = 1, int64_t scale = 1)
{
    auto b = BindField(id, FieldKind::Number, field);
    b.lo = lo;
    b.hi = hi;
    b.step = step;
    b.scale = scale;
    return b;
}
template <class Rec>
FieldBinding<Rec> BindText(int id, std::function<QString(const Rec&)> get,
                           std::function<void(Rec&, const QString&)> set)
{
    FieldBinding<Rec> b;
    b.id = id;
    b.kind = FieldKind::Text;
    b.getText = std::move(get);
    b.setText = std::move(set);
    return b;
}

// Text of a stored number as its edit shows it.
QString FieldNumberText(int64_t stored, double step, int64_t scale);
// The stored number of an edit's text, brought into lo..hi on the step as the edit's check does;
// nothing for a text that reads as no number (an empty one reads as lo's side of 0, as ever).
std::optional<int64_t> FieldNumberValue(const QString& text, double lo, double hi, double step,
                                        int64_t scale);

// Whether a check box shows a stored value as set: any non-zero value for a plain 0/1 field.
template <class Rec> bool FieldIsOn(const FieldBinding<Rec>& b, int64_t stored)
{
    return b.onValue == 1 && b.offValue == 0 ? stored != 0 : stored == b.onValue;
}

// The record's fields into the controls (hidden ones too); the controls loaded count as unedited.
template <class Rec>
void LoadFields(CFormModel& form, const Rec& rec, std::span<const FieldBinding<Rec>> bindings)
{
    const CFormModel::LoadScope loading(form);
    for (const auto& b : bindings) {
        form.ClearEdit(b.id);
        switch (b.kind) {
        case FieldKind::Check:
            form.SetChecked(b.id, FieldIsOn(b, b.get(rec)));
            break;
        case FieldKind::ListIndex: {
            const int64_t v = b.get(rec);
            form.SetCurSel(b.id, v >= 0 && v < form.EntryCount(b.id) ? static_cast<int>(v) : -1);
            break;
        }
        case FieldKind::ListData:
            form.SetCurSel(b.id, form.FindData(b.id, static_cast<uint32_t>(b.get(rec))));
            break;
        case FieldKind::Number:
            form.SetText(b.id, FieldNumberText(b.get(rec), b.step, b.scale));
            break;
        case FieldKind::Text:
            form.SetText(b.id, b.getText(rec));
            break;
        }
    }
}

// The controls shown empty, for a record not in use: a check box clear (its text is its caption,
// which must stay), a list with nothing chosen, an edit blank.
template <class Rec> void ClearFields(CFormModel& form, std::span<const FieldBinding<Rec>> bindings)
{
    for (const auto& b : bindings) {
        switch (b.kind) {
        case FieldKind::Check:
            form.SetChecked(b.id, false);
            break;
        case FieldKind::ListIndex:
        case FieldKind::ListData:
            form.SetCurSel(b.id, -1);
            break;
        case FieldKind::Number:
        case FieldKind::Text:
            form.SetText(b.id, QString());
            break;
        }
    }
}

// The controls the user edited into the record; every other field stays as the image holds it,
// so a page left open never writes a stale value over another page's change. A list with nothing
// selected leaves its field as it was.
template <class Rec>
void SaveFields(const CFormModel& form, Rec& rec, std::span<const FieldBinding<Rec>> bindings)
{
    for (const auto& b : bindings) {
        if (!form.IsEdited(b.id))
            continue;
        switch (b.kind) {
        case FieldKind::Check:
            // A value the box shows as set stays as stored while it is still set; one it shows as
            // clear (neither on nor off) stays while it is still clear.
            if (form.IsChecked(b.id) != FieldIsOn(b, b.get(rec)))
                b.set(rec, form.IsChecked(b.id) ? b.onValue : b.offValue);
            break;
        case FieldKind::ListIndex:
            if (form.CurSel(b.id) >= 0)
                b.set(rec, form.CurSel(b.id));
            break;
        case FieldKind::ListData:
            if (form.SelData(b.id) != kNoSelection)
                b.set(rec, form.SelData(b.id));
            break;
        case FieldKind::Number:
            // An edit showing the stored value untouched keeps it, even out of range; so does one
            // showing no number (what the user left typed when the focus went to another window).
            if (form.Text(b.id) != FieldNumberText(b.get(rec), b.step, b.scale))
                if (const auto v = FieldNumberValue(form.Text(b.id), b.lo, b.hi, b.step, b.scale))
                    b.set(rec, *v);
            break;
        case FieldKind::Text:
            b.setText(rec, form.Text(b.id));
            break;
        }
    }
}
