/*
 * Splits the language text of tones into CTCSS and DCS lists. The decimal separator is replaced
 * first, then the skipped item is cut off and the rest is divided at its first "D".
 * "Off|67.0|D023N|D023I|" gives 67.0 and, with Digits, 023 twice, but with NormalOnly 023 once.
 */
#include "core/repeater/tonelist.h"

namespace {

// Items closed by "|", left to right, at most the cap.
QStringList ClosedItems(QStringView part, bool stopAtInverted)
{
    QStringList items;
    qsizetype start = 0;
    for (qsizetype bar = part.indexOf(u'|'); bar >= 0 && items.size() < kToneListMaxItems;
         bar = part.indexOf(u'|', start)) {
        const QStringView item = part.mid(start, bar - start);
        start = bar + 1;
        // The search starts at the second character, and the inverted item itself is left out.
        if (stopAtInverted && item.indexOf(u'I', 1) >= 0)
            break;
        items.append(item.toString());
    }
    return items;
}

} // namespace

ToneList ParseToneList(const QString& text, const QString& decimalSeparator, DcsCodes codes)
{
    QString list = text;
    if (!decimalSeparator.isEmpty() && decimalSeparator != QLatin1String("."))
        list.replace(u'.', decimalSeparator);
    const qsizetype first = list.indexOf(u'|');
    if (first < 0)
        return {};
    list = list.mid(first + 1);
    // Without any "D" the whole rest is CTCSS and the DCS list stays empty.
    const qsizetype d = list.indexOf(u'D');
    ToneList tones;
    tones.ctcss = ClosedItems(QStringView(list).left(d < 0 ? list.size() : d), false);
    if (d < 0)
        return tones;
    QString dcs = list.mid(d);
    const bool normalOnly = codes == DcsCodes::NormalOnly;
    // The inverted marker must still be there to end the normal codes.
    if (normalOnly) {
        // The letters are removed only after splitting, since ClosedItems needs the "I" to stop.
        const QStringList items = ClosedItems(dcs, true);
        for (QString item : items) {
            item.remove(u'D');
            item.remove(u'N');
            tones.dcs.append(item);
        }
        return tones;
    }
    dcs.remove(u'D');
    dcs.remove(u'N');
    dcs.remove(u'I');
    tones.dcs = ClosedItems(dcs, false);
    return tones;
}
