// The MPT 1343 numbering table and the number lists built from its range texts.
#include "core/app/ufapp.h"

#include <algorithm>

namespace {

QString rangeText(int x, int y)
{
    // An empty range is normal here: with a at 0 the first field asks for 20 to 18 and stays
    // blank.
    if (y < x)
        return QString();
    if (x == y)
        return QString::number(x);
    return QStringLiteral("%1-%2").arg(x).arg(y);
}

struct MptRow {
    QString key;
    QString field[5]; // fields 2 to 6
};

// One row for every 0 <= a <= b <= c <= 10; a key leaves out b when a is 10 and c when b is 10.
const std::vector<MptRow>& mptTable()
{
    // Built on the first call and shared by later ones; the bounds give 286 rows.
    static const std::vector<MptRow> rows = [] {
        std::vector<MptRow> table;
        for (int a = 0; a <= 10; ++a)
            for (int b = a; b <= 10; ++b)
                for (int c = b; c <= 10; ++c) {
                    MptRow row;
                    // The omissions keep keys unique: 3, 5, 8 gives 358, 3, 10, 10 gives 310, and
                    // all tens give 10.
                    row.key = QString::number(a);
                    if (a != 10) {
                        row.key += QString::number(b);
                        if (b != 10)
                            row.key += QString::number(c);
                    }
                    // For a=3, b=5, c=8 the fields are 20-24, 20-25, 26-29, 35-43 and 68-79. Equal
                    // neighbours leave the range between them empty, and c=10 leaves the last one
                    // empty.
                    row.field[0] = rangeText(20, 18 + 2 * a);
                    row.field[1] = rangeText(20, 19 + 2 * a);
                    row.field[2] = rangeText(20 + 2 * a, 19 + 2 * b);
                    row.field[3] = rangeText(20 + 3 * b, 19 + 3 * c);
                    row.field[4] = rangeText(20 + 6 * c, 79);
                    table.push_back(row);
                }
        return table;
    }();
    return rows;
}

// Leading blanks, an optional sign, then leading digits; anything beyond 65535 reads as 65536.
int leadingNumber(QStringView text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    long value = 0;
    for (; i < text.size() && text.at(i).isDigit(); ++i)
        value = std::min<long>(value * 10 + text.at(i).digitValue(), 0x10000);
    return negative ? 0 : int(value);
}

bool hasDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString CUfApp::LookupMpt1343Ranges(const QString& key, const QString& selector) const
{
    QString result;
    for (const MptRow& row : mptTable()) {
        if (row.key != key)
            continue;
        // The leading e makes ExpandRangeList take every second number, so e20-24 means 20, 22,
        // 24. A blank field gets no e.
        const QString s1 =
            row.field[0].trimmed().isEmpty() ? QString() : QStringLiteral("e") + row.field[0].trimmed();
        const QChar comma = QLatin1Char(',');
        if (selector == QLatin1String("1s"))
            result = s1;
        else if (selector == QLatin1String("1g"))
            result = row.field[1];
        else if (selector == QLatin1String("2"))
            result = row.field[2];
        else if (selector == QLatin1String("3"))
            result = row.field[3];
        else if (selector == QLatin1String("4"))
            result = row.field[4];
        else if (selector == QLatin1String("0s"))
            result = s1 + comma + row.field[2] + comma + row.field[3] + comma + row.field[4];
        else if (selector == QLatin1String("0g"))
            result = row.field[1] + comma + row.field[2] + comma + row.field[3] + comma + row.field[4];
        else
            result.clear();
    }
    return result;
}

void CUfApp::ExpandRangeList(const QString& ranges, std::vector<uint16_t>& list) const
{
    list.clear();
    for (QStringView item : QStringView(ranges).split(QLatin1Char(','))) {
        int step = 1;
        if (item.startsWith(QLatin1Char('e'))) {
            step = 2;
            item = item.mid(1);
        }
        // Without this an empty item would read as 0 and add a 0, which the list functions below
        // take as the end of the list.
        if (!hasDigit(item))
            continue;
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        const int first = leadingNumber(dash < 0 ? item : item.left(dash));
        const int last = dash < 0 ? first : leadingNumber(item.mid(dash + 1));
        // The upper bound keeps the cast from wrapping, and a start read as 65536 adds nothing. A
        // range whose end is below its start adds nothing either.
        for (int n = first; n <= std::min(last, 0xFFFF); n += step)
            list.push_back(uint16_t(n));
    }
}

bool CUfApp::WordListContains(int value, const std::vector<uint16_t>& list) const
{
    for (uint16_t entry : list) {
        // A 0 ends the list, so entries after it are not seen and the value 0 is never found.
        if (entry == 0)
            return false;
        if (entry == value)
            return true;
    }
    return false;
}

// The entries before the first 0 must ascend. With 20, 22, 24 the value 23 gives 22, 19 gives 20
// and 30 gives 24. Ask WordListContains first: a listed value between the ends comes back as the
// entry before it, so 22 gives 20.
int CUfApp::FloorInWordList(int value, const std::vector<uint16_t>& list) const
{
    const size_t n = size_t(std::find(list.begin(), list.end(), uint16_t(0)) - list.begin());
    if (n == 0)
        return 0;
    if (value <= list[0])
        return list[0];
    if (value >= list[n - 1])
        return list[n - 1];
    for (size_t i = 0; i + 1 < n; ++i)
        if (list[i] <= value && value <= list[i + 1])
            return list[i];
    return list[0];
}

// Unlike FloorInWordList it returns -1 for an empty list, so 0 can only come from a list that
// holds zeros.
int CUfApp::GetWordListLast(const std::vector<uint16_t>& list) const
{
    const size_t n = list.size();
    if (n == 0)
        return -1;
    if (n == 1 || list[n - 1] != 0)
        return list[n - 1];
    // The list ends in 0 here, so the result is the first entry followed by a 0: 5, 7, 0, 0 gives
    // 7.
    for (size_t i = 0; i + 1 < n; ++i)
        if (list[i] != 0 && list[i + 1] == 0)
            return list[i];
    return 0;
}
