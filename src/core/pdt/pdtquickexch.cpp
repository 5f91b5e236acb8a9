/*
 * Moves the cells of the quick-exchange table between text and the bytes of the image. The image
 * is the only state: Text and Commit both start from a fresh Read, and Commit ends in a Write of
 * the whole entry, even when one cell changed. Text and Commit apply the same fallbacks to the
 * channel number, so what a cell shows is also what gets stored.
 */
#include "core/pdt/pdtquickexch.h"

#include "core/base/codepage.h"
#include "core/model/bytefield.h"
#include "core/pdt/pdtscanrules.h"

#include <algorithm>
#include <cstring>

using namespace PdtScan;

namespace {
constexpr int kTextUnits = 5;
}

uint8_t* CPdtQuickExch::Bytes(int slot) const
{
    // slot counts from 0 and must stay below kEntries; slot 2 starts 96 bytes into the table.
    return m_image.m_pdtPageBlocks.QuickExchCtrlChannels + slot * kEntryBytes;
}

CPdtQuickExch::Entry CPdtQuickExch::Read(int slot) const
{
    const uint8_t* p = Bytes(slot);
    return {get16(p), get16(p + 2), get16(p + 4), olvy::le16Text(p + 6, kTextUnits, true)};
}

void CPdtQuickExch::Write(int slot, const Entry& e) const
{
    uint8_t* p = Bytes(slot);
    put16(p, e.second);
    put16(p + 2, e.channel);
    put16(p + 4, e.third);
    // Writing a default Entry therefore fills the first 16 bytes with 0xFF, which Read gives back
    // as a free row.
    if (e.text.isEmpty()) {
        std::memset(p + 6, 0xFF, 2 * kTextUnits);
        return;
    }
    const int n = int(std::min<qsizetype>(e.text.size(), kTextUnits));
    // "AB" is stored as A, B and three zeros; a five-unit text has no terminator.
    for (int i = 0; i < kTextUnits; ++i)
        put16(p + 6 + 2 * i, i < n ? e.text.at(i).unicode() : 0);
}

QString CPdtQuickExch::Text(int slot, Column column) const
{
    const Entry e = Read(slot);
    if (e.channel == kNone)
        return {};
    if (column == ChannelNo)
        return QString::number(e.channel);
    if (e.second == kNone)
        return {};
    switch (column) {
    case SiteNo:
        return Code3Text(e.second);
    case Code:
        return QString::number(e.third >= 4096 ? e.channel : e.third);
    case Label:
        return e.text.isEmpty() ? QString::number(e.channel) : e.text;
    case ChannelNo:
        break;
    }
    return {};
}

void CPdtQuickExch::Commit(int slot, Column column, const QString& typed) const
{
    // Blanks belong to a label, so only the numeric columns are trimmed.
    const QString text = column == Label ? typed : typed.trimmed();
    Entry e = Read(slot);
    if (text.isEmpty()) {
        if (column == ChannelNo)
            Write(slot, Entry{});
        return;
    }
    if (e.channel == kNone && column != ChannelNo)
        return;
    // The row as shown is what the row holds from now on.
    if (e.channel != kNone && e.second != kNone) {
        // The fallbacks are fixed before the channel changes: a row on channel 12 showing code 12
        // keeps code 12 when 40 is typed.
        if (e.third >= 4096)
            e.third = e.channel;
        if (e.text.isEmpty())
            e.text = QString::number(e.channel);
    }
    const int v = DigitValue(text);
    switch (column) {
    case ChannelNo: {
        // Text without leading digits counts as 0 and so becomes channel 1.
        const uint16_t n = uint16_t(std::clamp(v, 1, kMaxBandChannel));
        e.channel = n;
        if (e.second == kNone) {
            // Typing 1200 into a free row gives second number 999, third number 1200 and text
            // "1200".
            e.second = std::min<uint16_t>(n, 999);
            e.third = n;
            e.text = QString::number(n);
        }
        break;
    }
    case SiteNo:
        e.second = uint16_t(std::clamp(v, 1, 999));
        break;
    case Code:
        e.third = uint16_t(v >= 1 && v <= kMaxCode12 ? v : e.channel);
        break;
    case Label:
        e.text = text.left(kTextUnits);
        break;
    }
    Write(slot, e);
}
