/*
 * Checks, cleans, counts and cuts 5-tone digit strings. Check is a small state machine over the
 * text; Normalise uses it on single bracket groups, and DigitCount takes only its count.
 * FitToField works on bytes and checks no syntax, so it expects text that is already well formed.
 * Check knows upper case only, so Normalise and DigitCount convert first.
 */
#include "core/analog/tonesequence.h"

namespace {

// S and T are missing because they are valid only as group letters, while A is both a digit and a
// group letter.
bool isToneDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'G') || c == u'R';
}

// Returns the highest number allowed after a group letter; 0 also tells the caller that the
// character is no group letter.
int groupLimit(QChar letter)
{
    return letter == u'A' ? 8 : letter == u'S' ? 3 : letter == u'T' ? 2 : 0;
}

} // namespace

namespace ToneSequence {

bool Check(const QString& text, int* failPos, int* digits)
{
    int count = 0;
    int state = 0; // 0 outside a group, 1 after "(", 2 after the letter, 3 after the number
    int groupStart = 0;
    QChar letter;
    bool ok = true;
    // Starts at the end of the text, so a text that passes, or fails only by having too many
    // digits, reports its length as the position.
    int pos = int(text.size());
    for (int i = 0; i < text.size() && ok; ++i) {
        const QChar c = text.at(i);
        switch (state) {
        case 0:
            if (c == u'(') {
                groupStart = i;
                // The group is counted at its bracket, so an unfinished one already takes a digit:
                // "12(A" counts 3, the same as "12(A8)".
                ++count;
                state = 1;
            } else if (isToneDigit(c)) {
                ++count;
            } else {
                ok = false;
                pos = i;
            }
            break;
        case 1:
            if (groupLimit(c) > 0) {
                letter = c;
                state = 2;
            } else {
                ok = false;
                pos = groupStart;
            }
            break;
        case 2:
            if (c >= u'1' && c.digitValue() <= groupLimit(letter)) {
                state = 3;
            } else {
                ok = false;
                pos = groupStart;
            }
            break;
        default:
            if (c == u')') {
                state = 0;
            } else {
                ok = false;
                pos = groupStart;
            }
            break;
        }
    }
    if (ok && count > kMaxDigits)
        ok = false;
    if (failPos)
        *failPos = pos;
    if (digits)
        *digits = count;
    return ok;
}

QString Normalise(const QString& input)
{
    static const QString allowed = QStringLiteral("0123456789ABCDEFGRST()");
    QString text = input.toUpper();
    // Cuts at the first character outside the set, so "12-34" goes on as "12".
    for (int i = 0; i < text.size(); ++i) {
        if (!allowed.contains(text.at(i))) {
            text.truncate(i);
            break;
        }
    }
    int count = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'(') {
            // A group must be complete and valid, else the text ends before it.
            int bad = 0;
            // Check accepts an unfinished group, so the length and the closing bracket are tested
            // here first. A group is exactly four characters, hence the step of 4 below.
            if (i + 3 >= text.size() || text.at(i + 3) != u')' || !Check(text.mid(i, 4), &bad, nullptr)) {
                text.truncate(i);
                break;
            }
            if (++count > kMaxDigits) {
                text.truncate(i);
                break;
            }
            i += 4;
        } else if (c == u')') {
            if (i < 3) {
                // Drops everything up to the early bracket and starts over with a fresh count:
                // "1)23" becomes "23".
                text = text.mid(i + 1);
                count = 0;
                i = 0;
                continue;
            }
            text.truncate(i - 2);
            break;
        } else if (c == u'S' || c == u'T') {
            text.truncate(i); // a group letter outside a group
            break;
        } else {
            if (++count > kMaxDigits) {
                text.truncate(i);
                break;
            }
            ++i;
        }
    }
    return text;
}

int DigitCount(const QString& text)
{
    int digits = 0;
    // The verdict is ignored because the count is filled in on failure too: "12x4" gives 2.
    Check(text.toUpper(), nullptr, &digits);
    return digits;
}

QByteArray FitToField(const QString& text, int bytes)
{
    QByteArray out = text.toLatin1();
    // One byte is kept for the terminator, so a field of one byte or less yields an empty result.
    const int room = bytes - 1;
    if (room <= 0)
        return {};
    if (out.size() <= room)
        return out;
    out.truncate(room);
    // A "(" within the last three bytes starts a group the cut would split.
    const int open = out.lastIndexOf('(');
    // A group starting at room - 4 still fits whole. With 8 bytes, "12345(A1)" is first cut to
    // "12345(A"; the bracket at 5 lies beyond 3 and has no partner, so "12345" remains.
    if (open >= 0 && open > room - 4 && out.indexOf(')', open) < 0)
        out.truncate(open);
    return out;
}

} // namespace ToneSequence
