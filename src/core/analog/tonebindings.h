#pragma once
// Field bindings and lists the DTMF and 5-tone record pages share.

#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/model/machinetables.h"
#include "core/pagekit/fieldbinding.h"
#include "core/pagekit/formmodel.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

// A value kept in units of `unit` and shown multiplied; its row gives the edit's range and step.
template <class Rec>
FieldBinding<Rec> bindScaledUp(std::function<int(const Rec&)> get, std::function<void(Rec&, int)> set,
                               int unit)
{
    return BindWith<Rec>(
        0, FieldKind::Number, [get, unit](const Rec& r) { return int64_t(get(r)) * unit; },
        [set, unit](Rec& r, int64_t v) { set(r, int(v / unit)); });
}

template <class Rec, class F> FieldBinding<Rec> bindScaledUp(F Rec::*field, int unit)
{
    return bindScaledUp<Rec>([field](const Rec& r) { return int(r.*field); },
                             [field](Rec& r, int v) { r.*field = F(v); }, unit);
}

// A list-spin edit: the first entry stands for 0, the others for value x unit.
template <class Rec> FieldBinding<Rec> bindListSpin(uint8_t Rec::*field, int unit, QString (*zeroText)())
{
    const auto shown = [field, unit, zeroText](const Rec& r) {
        return r.*field == 0 ? zeroText() : QString::number(int(r.*field) * unit);
    };
    return BindText<Rec>(0, shown, [field, unit, zeroText, shown](Rec& r, const QString& text) {
        if (text == shown(r))
            return;
        const int v = text == zeroText() ? 0 : theUf.LeadingInt(text) / unit;
        r.*field = uint8_t(std::clamp(v, 0, 255));
    });
}

// Entries naming the records in use: the prefix text and the 1-based number (or index + 1).
template <class Rec, size_t N>
std::vector<FormEntry> inUseEntries(const Rec (&records)[N], const QString& prefix, bool zeroBased)
{
    std::vector<FormEntry> out;
    for (size_t i = 0; i < N; ++i)
        if (records[i].isUsed())
            out.push_back({prefix + u' ' + QString::number(i + 1), uint32_t(zeroBased ? i : i + 1)});
    return out;
}

// The channel a call list or an auto-acknowledge names: none (0), then the analog channels in use
// by number.
inline std::vector<FormEntry> analogChannelEntries(const CMachineTables& t)
{
    std::vector<FormEntry> channels{{theUf.LoadLangString(4879), 0}};
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& c = t.m_channels[i];
        if (c.isUsed() && c.Kind == CHANNEL_KIND_ANALOG)
            channels.push_back({RecordNameText(c.Name, RECORD_NAME_UNITS), uint32_t(i + 1)});
    }
    return channels;
}
