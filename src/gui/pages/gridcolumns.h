#pragma once
// Grid columns made from a field binding over the table's record: what the cell shows, what the
// editor offers and how a value reaches the record all come from the binding, as a form page's
// controls do from its rows, so a column with no rules of its own is one line:
//
//     GridCol::Text({3207, 2000}, GridCol::SlotsOf(contacts), GridCol::Name(&R::name), 16),
//     GridCol::Check({2263, 1200}, records, BindCheck(0, &R::flag1), {{90004, 0}, {90003, 1}}),
//
// A column with rules of its own (a check, a read-only test, dependent fields) sets those hooks
// on what a maker returns, or keeps its own hooks. Texts are looked up once: a fill asks for a
// cell's text on every row.

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/model/tonecodes.h"
#include "core/pagekit/fieldbinding.h"
#include "gui/pages/gridpage.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace GridCol {

// The record a row shows, by its slot.
template <class Rec> using Records = std::function<Rec&(int slot)>;
template <class Rec> Records<Rec> SlotsOf(Rec* records)
{
    return [records](int slot) -> Rec& { return records[slot]; };
}

// A column's header text number and width (0 hides it).
struct Head {
    int header = 0;
    int widthTwips = 0;
};

// A list entry given by its text number, and the value it stands for.
struct Entry {
    int text = 0;
    int data = 0;
};

inline GridColumn Headed(Head head, GridEditor editor)
{
    GridColumn c;
    c.header = head.header;
    c.widthTwips = head.widthTwips;
    c.editor = editor;
    return c;
}

// The names a column's cells show come from these tables of the image (arrays): the page
// watches them.
template <class... Tables> std::function<void(CPageSnapshot&)> NamesFrom(const Tables&... tables)
{
    return [&tables...](CPageSnapshot& parts) { (parts.Watch(tables), ...); };
}

inline std::vector<GridChoice> Entries(std::initializer_list<Entry> entries)
{
    std::vector<GridChoice> out;
    for (const Entry& e : entries)
        out.push_back({theUf.LoadLangString(e.text), e.data});
    return out;
}

// The tone list of a mode as the program's tone lists show it; data = index.
inline std::vector<GridChoice> ToneChoices(int mode)
{
    const QStringList texts = ToneChoiceList(mode, theUf.LoadLangString(90025));
    std::vector<GridChoice> out;
    for (int i = 0; i < texts.size(); ++i)
        out.push_back({texts.at(i), i});
    return out;
}

// The text numbers first .. first + count - 1, for a list of entries that follow each other.
inline std::vector<int> TextRun(int first, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + i);
    return out;
}

// A name held as UTF-16 units up to its terminator; a new name is written with its terminator
// and the units behind it stay as stored.
template <class Rec, size_t N> FieldBinding<Rec> Name(char16_t (Rec::*field)[N])
{
    return BindText<Rec>(
        0, [field](const Rec& r) { return RecordNameText(r.*field, int(N)); },
        [field](Rec& r, const QString& text) { StoreRecordName(r.*field, int(N), text); });
}

// A free-text field: the edit takes at most maxLength characters, and only allowedChars when
// given. An unchanged text keeps the record's stored units.
template <class Rec>
GridColumn Text(Head head, Records<Rec> record, FieldBinding<Rec> field, int maxLength,
                QString allowedChars = {})
{
    GridColumn c = Headed(head, GridEditor::Text);
    c.maxLength = maxLength;
    c.allowedChars = std::move(allowedChars);
    c.text = [record, get = field.getText](int s) { return get(record(s)); };
    c.commitText = [record, field](int s, const QString& text) {
        Rec& r = record(s);
        if (text != field.getText(r))
            field.setText(r, text);
    };
    return c;
}
// A record's name: a text field the page's name check guards.
template <class Rec>
GridColumn NameText(Head head, Records<Rec> record, FieldBinding<Rec> field, int maxLength)
{
    GridColumn c = Text(head, std::move(record), std::move(field), maxLength);
    c.isName = true;
    return c;
}

// A number: shown as stored / scale with the step's decimals; a typed value is brought into the
// binding's lo..hi on its step before it is stored.
template <class Rec> GridColumn Number(Head head, Records<Rec> record, FieldBinding<Rec> field, int maxLength)
{
    GridColumn c = Headed(head, GridEditor::Number);
    c.maxLength = maxLength;
    c.text = [record, field](int s) {
        return FieldNumberText(field.get(record(s)), field.step, field.scale);
    };
    // A text that reads as no number stays as typed for the check to name; the cell keeps its value.
    c.clamp = [field](const QString& typed) {
        const auto v = FieldNumberValue(typed, field.lo, field.hi, field.step, field.scale);
        return v ? FieldNumberText(*v, field.step, field.scale) : typed;
    };
    c.check = [record, field](int s, int, const QString& text) {
        if (FieldNumberValue(text, field.lo, field.hi, field.step, field.scale))
            return QString();
        return theUf.LoadLangString(97450).arg(
            text, FieldNumberText(field.get(record(s)), field.step, field.scale));
    };
    c.commitText = [record, field](int s, const QString& text) {
        if (const auto v = FieldNumberValue(text, field.lo, field.hi, field.step, field.scale))
            field.set(record(s), *v);
    };
    return c;
}

// A list whose entry index is the value, its entries by text number; a value past them shows
// nothing.
template <class Rec>
GridColumn Choice(Head head, Records<Rec> record, FieldBinding<Rec> field, std::span<const int> texts)
{
    std::vector<GridChoice> entries;
    for (const int text : texts)
        entries.push_back({theUf.LoadLangString(text), int(entries.size())});
    GridColumn c = Headed(head, GridEditor::Choice);
    c.text = [record, get = field.get, entries](int s) {
        const int64_t v = get(record(s));
        return v >= 0 && v < int64_t(entries.size()) ? entries[size_t(v)].text : QString();
    };
    c.choices = [entries] { return entries; };
    c.choiceValue = [record, get = field.get](int s) { return int(get(record(s))); };
    c.commitChoice = [record, set = field.set](int s, int data) { set(record(s), data); };
    return c;
}
template <class Rec>
GridColumn Choice(Head head, Records<Rec> record, FieldBinding<Rec> field, std::initializer_list<int> texts)
{
    return Choice(head, std::move(record), std::move(field),
                  std::span<const int>(texts.begin(), texts.size()));
}

// A yes/no field offered as a list of two entries (data 1 for set, 0 for clear), in the order
// given. A set value other than the binding's own stays while it is still set.
template <class Rec>
GridColumn Check(Head head, Records<Rec> record, FieldBinding<Rec> field,
                 std::initializer_list<Entry> entries)
{
    const std::vector<GridChoice> choices = Entries(entries);
    QString texts[2];
    for (const GridChoice& e : choices)
        texts[e.data != 0 ? 1 : 0] = e.text;
    GridColumn c = Headed(head, GridEditor::Choice);
    c.text = [record, field, on = texts[1], off = texts[0]](int s) {
        return FieldIsOn(field, field.get(record(s))) ? on : off;
    };
    c.choices = [choices] { return choices; };
    c.choiceValue = [record, field](int s) { return FieldIsOn(field, field.get(record(s))) ? 1 : 0; };
    c.commitChoice = [record, field](int s, int data) {
        Rec& r = record(s);
        if (FieldIsOn(field, field.get(r)) != (data != 0))
            field.set(r, data != 0 ? field.onValue : field.offValue);
    };
    return c;
}

// A field shown and never edited: a number as its step shows it, a text as it stands.
template <class Rec> GridColumn Shown(Head head, Records<Rec> record, FieldBinding<Rec> field)
{
    GridColumn c = Headed(head, GridEditor::None);
    if (field.kind == FieldKind::Text)
        c.text = [record, get = field.getText](int s) { return get(record(s)); };
    else
        c.text = [record, field](int s) {
            return FieldNumberText(field.get(record(s)), field.step, field.scale);
        };
    return c;
}

} // namespace GridCol
