/*
 * Describes the time page as a table of controls bound to GEN_TIME_INFO, plus the rules that run
 * on the form. The table gives the alert lists no entries, so FillTimerAlertLists supplies them
 * from the alert record and selects each timer's code. The other rules read and change the form,
 * not the record; where they replace a value themselves, they also Touch its control so that the
 * change is stored.
 */
#include "core/general/gentimeform.h"

#include "core/app/ufapp.h"
#include "core/model/bytefield.h"

#include <algorithm>

namespace {
using T = GEN_TIME_INFO;
using namespace GenTimeIds;

// The search stops one unit short of the field's end, so a name without a terminator still ends
// inside the field, with its last unit left out.
QString entryName(const GEN_TIME_ENTRY& e)
{
    const auto* end = std::find(std::begin(e.Text), std::end(e.Text) - 1, char16_t(0));
    return QString::fromUtf16(e.Text, end - e.Text);
}

// Both lambdas copy the timer index and the member pointer, so a binding stays valid after the
// loop in TimeTable that made it has ended.
template <class F> FieldBinding<T> entryField(int id, FieldKind kind, int timer, F GEN_TIME_ENTRY::*field)
{
    return BindWith<T>(
        id, kind, [timer, field](const T& t) { return int64_t(t.Entries[timer].*field); },
        [timer, field](T& t, int64_t v) { t.Entries[timer].*field = static_cast<F>(v); });
}
} // namespace

std::vector<PageControl<T>> TimeTable()
{
    std::vector<PageControl<T>> rows = {
        Group<T>(1920, 998),
        Check(ShowTime, 821, &T::bShowTime),
        List(TimeFormat, 820, &T::TimeFormat, {.label = TimeFormatLabel}, {909, 910}),
        Check(ShowDate, 822, &T::bShowDate),
        List(DateFormat, 819, &T::DateFormat, {.label = DateFormatLabel}, {906, 907, 908}),
    };
    std::vector<int> modes;
    for (int text = 958; text <= 967; ++text)
        modes.push_back(text);
    for (int n = 0; n < TIME_ENTRIES; ++n) {
        // Two columns: the display and two timers, then the other two.
        if (n == 2)
            rows.push_back(Column<T>());
        rows.push_back(Group<T>(1921 + n, 0));
        rows.push_back(
            Check(Enable[n], 948 + n, entryField(Enable[n], FieldKind::Check, n, &GEN_TIME_ENTRY::Enable)));
        rows.push_back(
            Check(Option[n], 952, entryField(Option[n], FieldKind::Check, n, &GEN_TIME_ENTRY::Flag)));
        rows.push_back(List(Mode[n], 953,
                            entryField(Mode[n], FieldKind::ListIndex, n, &GEN_TIME_ENTRY::ByteA),
                            {.label = ModeLabel[n]}, modes));
        rows.push_back(Number(Hour[n], 954, entryField(Hour[n], FieldKind::Number, n, &GEN_TIME_ENTRY::ByteB),
                              {.label = HourLabel[n], .spin = HourSpin[n], .maxLength = 2}, 0, 23));
        rows.push_back(Number(Minute[n], 955,
                              entryField(Minute[n], FieldKind::Number, n, &GEN_TIME_ENTRY::ByteC),
                              {.label = MinuteLabel[n], .spin = MinuteSpin[n], .maxLength = 2}, 0, 59));
        // The stored byte is matched as item data, not as a list position: the codes jump from 1
        // to 8, and templates not in use are left out.
        rows.push_back(DataList(Alert[n], 956,
                                entryField(Alert[n], FieldKind::ListData, n, &GEN_TIME_ENTRY::AlertTemplate),
                                {.label = AlertLabel[n]}));
        rows.push_back(TextEdit(Name[n], 957,
                                BindText<T>(
                                    Name[n], [n](const T& t) { return entryName(t.Entries[n]); },
                                    [n](T& t, const QString& text) {
                                        // A name that reads the same is not written again, which
                                        // leaves the units behind its terminator as they were.
                                        if (text != entryName(t.Entries[n]))
                                            setName(t.Entries[n].Text, text.left(16));
                                    }),
                                {.label = NameLabel[n], .maxLength = 16}));
    }
    rows.push_back(CloseButton<T>(1894));
    rows.push_back(HelpButton<T>());
    return rows;
}

void FillTimerAlertLists(CFormModel& form, const GEN_TIME_INFO& time, const ALERT_INFO& alerts)
{
    const CFormModel::LoadScope loading(form);
    std::vector<FormEntry> entries = {{theUf.LoadLangString(968), 0}, {theUf.LoadLangString(969), 1}};
    // Template 2, when in use, is listed with text 978 and code 10.
    for (int a = 0; a < ALERT_TEMPLATES; ++a)
        if (alerts.TemplateFree[a] == 0)
            entries.push_back({theUf.LoadLangString(976 + a), uint32_t(kFirstUserAlert + a)});
    for (int n = 0; n < TIME_ENTRIES; ++n) {
        // A choice the user made and has not written back yet stays chosen.
        const uint32_t shown =
            form.IsEdited(Alert[n]) ? form.SelData(Alert[n]) : uint32_t(time.Entries[n].AlertTemplate);
        // The choice is read before the list is replaced and looked up by code afterwards: with
        // templates 0 and 2 in use, code 10 sits at position 3.
        form.SetEntries(Alert[n], entries);
        form.SetCurSel(Alert[n], form.FindData(Alert[n], shown));
    }
}

void TimeShowRules(CFormModel& form)
{
    const bool time = form.IsChecked(ShowTime);
    form.Enable(TimeFormat, time);
    form.Enable(TimeFormatLabel, time);
    const bool date = form.IsChecked(ShowDate);
    form.Enable(DateFormat, date);
    form.Enable(DateFormatLabel, date);
}

void EnableTimerControls(CFormModel& form, int timer, bool on, bool reset)
{
    for (int id : {Option[timer], Hour[timer], HourSpin[timer], Minute[timer], MinuteSpin[timer], Name[timer],
                   Mode[timer], Alert[timer]})
        form.Enable(id, on);
    // Without reset, a timer that is off keeps the values its controls show.
    if (on || !reset)
        return;
    form.SetText(Hour[timer], QStringLiteral("0"));
    form.SetText(Minute[timer], QStringLiteral("0"));
    form.SetText(Name[timer], QString());
    form.SetCurSel(Mode[timer], 0);
    form.SetCurSel(Alert[timer], 0);
    for (int id : {Hour[timer], Minute[timer], Name[timer], Mode[timer], Alert[timer]})
        form.Touch(id);
}

int ApplyHourRange(CFormModel& form)
{
    // Position 0 is the 12-hour format; another position, or no selection, gives the 24-hour limit
    // and changes no text.
    if (form.CurSel(TimeFormat) != 0)
        return 23;
    for (int id : Hour) {
        bool ok = false;
        const int hour = form.Text(id).trimmed().toInt(&ok);
        // 12 becomes 0, 13 becomes 1 and 23 becomes 11; anything larger, such as 40, is held at
        // 11. Text that is no number is left alone.
        if (ok && hour > 11) {
            form.SetText(id, QString::number(std::min(hour - 12, 11)));
            form.Touch(id);
        }
    }
    return 11;
}
