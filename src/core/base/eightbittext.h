#pragma once
// 8-bit text whose bytes read both as GBK (the program's 8-bit code page) and as UTF-8: which
// reading is the plausible one, decided in one place for every reader of such text.

#include <QString>
#include <QtGlobal>

namespace olvy {

// Which reading of 8-bit text that is GBK throughout (with more than ASCII) is the plausible one:
// text a user could have typed. GBK Chinese read as GBK gives hanzi, read as UTF-8 (where its
// bytes are UTF-8 at all) symbols, unassigned code points or Hangul beside Latin letters; UTF-8
// read as UTF-8 gives letters or ideographs, read as GBK seldom typed hanzi, or hanzi beside Latin
// letters. Where both readings are plausible, the one of more commonly typed characters is taken;
// where they are alike, it is a tie.
enum class EightBitVerdict {
    One,     // ASCII only, or not GBK throughout: the reader's own rule
    Gbk,     // the GBK reading is the plausible one, whether or not the bytes are also UTF-8
    Utf8,    // the UTF-8 reading is
    Either,  // both are, alike: a true tie
    Neither, // GBK throughout, but neither reading is text a user could have typed (Latin-1)
};
struct EightBitReading {
    EightBitVerdict verdict = EightBitVerdict::One;
    // From 1: the first line the two readings differ on; with Neither the first line with a byte
    // past ASCII (0 with One).
    int line = 0;
    QString gbkLine;    // that line read as GBK
    QString utf8Line;   // and as UTF-8 (a byte that is no UTF-8 as U+FFFD)
    QString latin1Line; // and as Latin-1, what text that neither reading fits may be
};
// Weighs the two readings of the bytes; every reader of 8-bit text that may be either calls this.
EightBitReading weighEightBit(const char* data, qsizetype size);

} // namespace olvy
