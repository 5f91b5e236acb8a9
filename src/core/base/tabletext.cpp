#include "core/base/tabletext.h"

#include "core/base/codepage.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

// UTF-16 units as they stand: a lone surrogate stays what the file held.
QString fromUtf16(const char* data, qsizetype size, bool bigEndian)
{
    QString text(size / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(data[2 * i]),
                   second = static_cast<unsigned char>(data[2 * i + 1]);
        text[i] = QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    return text;
}

// The text is refused at the line that holds the byte at offset; the line shown as far as it
// reads as UTF-8.
QString refuseAt(const QByteArray& bytes, qsizetype offset, TableTextRead* read)
{
    const qsizetype begin = bytes.lastIndexOf('\n', offset) + 1;
    qsizetype end = bytes.indexOf('\n', offset);
    if (end < 0)
        end = bytes.size();
    read->outcome = TableTextRead::NotText;
    read->line = int(bytes.left(begin).count('\n')) + 1;
    constexpr int kShown = 60;
    const QString line = QString::fromUtf8(bytes.mid(begin, end - begin)).trimmed();
    read->lineText = line.size() > kShown ? line.left(kShown) + u'…' : line;
    return QString();
}

// The offset of line (from 1); the end when the bytes hold fewer lines.
qsizetype lineStart(const QByteArray& bytes, int line)
{
    qsizetype at = 0;
    for (int n = 1; n < line && at < bytes.size(); ++n) {
        at = bytes.indexOf('\n', at);
        at = at < 0 ? bytes.size() : at + 1;
    }
    return at;
}

// The offset of the first byte that is no UTF-8; -1 when all are.
qsizetype firstNonUtf8(const QByteArray& bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (!decode.hasError())
        return -1;
    // Decoded a line at a time, the first line that fails holds the byte.
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0)
            end = bytes.size();
        QStringDecoder line(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = line(QByteArrayView(bytes).sliced(begin, end - begin));
        if (line.hasError())
            return begin;
        begin = end + 1;
    }
    return 0;
}

QString decodeEightBit(const QByteArray& bytes, EightBitTie tie, TableTextRead* read)
{
    read->reading = olvy::weighEightBit(bytes.constData(), bytes.size());
    olvy::EightBitVerdict verdict = read->reading.verdict;
    // Only bytes that are UTF-8 throughout are read as UTF-8: no character is made up for one.
    if (verdict == olvy::EightBitVerdict::Utf8 && firstNonUtf8(bytes) >= 0)
        verdict = olvy::EightBitVerdict::One;
    bool gbk = false;
    switch (verdict) {
    case olvy::EightBitVerdict::Gbk:
        gbk = true;
        break;
    case olvy::EightBitVerdict::Utf8:
        break;
    case olvy::EightBitVerdict::Either:
        if (tie == EightBitTie::Ask) {
            read->outcome = TableTextRead::Tie;
            return QString();
        }
        gbk = tie == EightBitTie::Gbk;
        read->gbkTakenInTie = gbk;
        break;
    case olvy::EightBitVerdict::Neither:
        return refuseAt(bytes, lineStart(bytes, read->reading.line), read);
    case olvy::EightBitVerdict::One: {
        // Not both: what reads throughout, UTF-8 first; what reads neither way is refused where it
        // stops reading as GBK.
        const qsizetype notUtf8 = firstNonUtf8(bytes);
        if (notUtf8 < 0)
            break;
        qsizetype notGbk = -1;
        olvy::gbkToUnicode(bytes.constData(), bytes.size(), &notGbk);
        if (notGbk >= 0)
            return refuseAt(bytes, std::max(notUtf8, notGbk), read);
        gbk = true;
        break;
    }
    }
    return gbk ? olvy::gbkToUnicode(bytes) : QString::fromUtf8(bytes);
}

} // namespace

QString DecodeTableText(const QByteArray& bytes, EightBitTie tie, TableTextRead* read)
{
    *read = {};
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray rest = bytes.mid(3);
        if (const qsizetype bad = firstNonUtf8(rest); bad >= 0)
            return refuseAt(bytes, bad + 3, read);
        return QString::fromUtf8(rest);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return fromUtf16(bytes.constData() + 2, bytes.size() - 2, bytes.at(0) == '\xFE');
    // A file another program saved without the mark: its first character is text, not a mark.
    if (bytes.size() >= 2 && bytes.at(1) == '\0')
        return fromUtf16(bytes.constData(), bytes.size(), false);
    return decodeEightBit(bytes, tie, read);
}
