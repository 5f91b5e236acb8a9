#pragma once
// 8-bit text whose bytes read both as GBK (the program's 8-bit code page) and as UTF-8: which
// reading is the plausible one, decided in one place for every reader of such text.

#include <QString>
#include <QtGlobal>

namespace olvy {

// Which reading of 8-bit text whose bytes are GBK throughout and also UTF-8 throughout (with more
// than ASCII) is the plausible one. GBK Chinese read as GBK gives common hanzi, read as UTF-8
// symbols, IPA, Cyrillic, Armenian or combining marks; UTF-8 read as UTF-8 gives ideographs or
// Latin letters, read as GBK never common hanzi. Either: both plausible, or neither.
enum class EightBitVerdict {
    One, // the bytes are not both GBK and UTF-8 throughout: there is nothing to choose
    Gbk,
    Utf8,
    Either,
    Neither, // GBK throughout, but neither reading is text a user could have typed (Latin-1)
};
struct EightBitReading {
    EightBitVerdict verdict = EightBitVerdict::One;
    int line = 0;     // from 1: the first line the two readings differ on (0 with One)
    QString gbkLine;  // that line read as GBK
    QString utf8Line; // and as UTF-8
};
// Weighs the two readings of the bytes; every reader of 8-bit text that may be either calls this.
EightBitReading weighEightBit(const char* data, qsizetype size);

} // namespace olvy
