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

// A line as a refusal shows it.
QString shortened(const QString& line)
{
    constexpr int kShown = 60;
    return line.size() > kShown ? line.left(kShown) + u'…' : line;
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
    read->lineText = shortened(QString::fromUtf8(bytes.mid(begin, end - begin)).trimmed());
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
    // A table has no form of its own: either reading is taken only with a clear margin.
    read->reading = olvy::weighEightBit(bytes.constData(), bytes.size(), olvy::EightBitSource::Table);
    const olvy::EightBitChoice choice =
        olvy::chooseEightBit(read->reading, bytes.constData(), bytes.size(), tie);
    switch (choice.take) {
    case olvy::EightBitChoice::Ask:
        read->outcome = TableTextRead::Tie;
        return QString();
    case olvy::EightBitChoice::Refuse:
        if (read->reading.verdict == olvy::EightBitVerdict::Neither) {
            // GBK throughout: the line as GBK reads it, not as marks where UTF-8 stops.
            refuseAt(bytes, lineStart(bytes, read->reading.line), read);
            read->lineText = shortened(read->reading.gbkLine);
            return QString();
        }
        {
            // Neither reads throughout: refused where it stops reading as GBK or as UTF-8, the
            // later of the two.
            qsizetype notGbk = -1;
            olvy::gbkToUnicode(bytes.constData(), bytes.size(), &notGbk);
            return refuseAt(bytes, std::max(firstNonUtf8(bytes), notGbk), read);
        }
    case olvy::EightBitChoice::Gbk:
        read->said = choice.said;
        return olvy::gbkToUnicode(bytes);
    case olvy::EightBitChoice::Utf8:
        read->said = choice.said;
        break;
    }
    return QString::fromUtf8(bytes);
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
