#pragma once
// 8-bit text whose bytes read both as GBK (the program's 8-bit code page) and as UTF-8: which
// reading is the plausible one, decided in one place for every reader of such text.

#include <QString>
#include <QtGlobal>

namespace olvy {

// Where 8-bit text comes from: the reading a reader starts from.
enum class EightBitSource {
    // A source whose own 8-bit form is GBK (the repeater's configuration, the handheld's JSON
    // texts, system.ini): text a user of GBK types is read as GBK; the UTF-8 reading takes over
    // only where the GBK one is no such text and it is plainly better, and raises a question
    // where both are alike.
    Gbk,
    // A table another program may have written, in either form: a reading is taken only with a
    // clear margin over the other.
    Table,
};

// Which reading of 8-bit text that is GBK throughout (with more than ASCII) is the plausible one:
// text a user could have typed. GBK Chinese read as GBK gives hanzi, read as UTF-8 (where its
// bytes are UTF-8 at all) symbols, unassigned code points or Hangul beside Latin letters; UTF-8
// read as UTF-8 gives letters or ideographs, read as GBK seldom typed hanzi, or hanzi beside Latin
// letters. Where both readings are plausible, the one of more commonly typed characters is taken
// when the source's margin says so; else it is a tie.
enum class EightBitVerdict {
    One,     // ASCII only, or not GBK throughout: UTF-8 where it is UTF-8 throughout, else refused
    Gbk,     // the GBK reading is the plausible one, whether or not the bytes are also UTF-8
    Utf8,    // the UTF-8 reading is
    Either,  // both are, too alike to take one without a word: a tie
    Neither, // GBK and no UTF-8, neither reading text a user could have typed (CP1252, Big5, Shift-JIS)
};
struct EightBitReading {
    EightBitVerdict verdict = EightBitVerdict::One;
    // Gbk or Utf8 taken by a narrow margin: the other reading is text a user could have typed
    // but for a hanzi at the edge of a Latin word (in a table) or an accented Latin letter
    // standing alone. The bytes cannot tell them, and such words are too many to ask about: the
    // reader takes it and says so, with the line both ways.
    bool weak = false;
    // From 1: the first line the two readings differ on; with Neither the first line with a byte
    // past ASCII; with One the line that stops reading as GBK where the text is no UTF-8 either
    // (0 where it is).
    int line = 0;
    QString gbkLine;  // that line read as GBK
    QString utf8Line; // and as UTF-8 (a byte that is no UTF-8 as U+FFFD)
    // With Neither, and One that is no UTF-8: the code page the line reads best in of those 8-bit
    // text may be in (Big5, Shift-JIS, CP949, CP1251, CP1253, CP1252, CP1250; Latin-1 where none
    // reads it throughout), and that line read so.
    QString otherForm;
    QString otherLine;
    // Both readings are text a user could have typed: a tie, or a weak reading.
    bool bothPlausible() const { return verdict == EightBitVerdict::Either || weak; }
};
// Weighs the two readings of the bytes; every reader of 8-bit text that may be either calls this.
EightBitReading weighEightBit(const char* data, qsizetype size, EightBitSource source);

} // namespace olvy

// How a reader takes 8-bit text that is a tie: asks the user (nothing is read until the answer),
// or takes it one way (as the user answered, or as GBK where nobody can be asked).
enum class EightBitTie { Ask, Gbk, Utf8 };

namespace olvy {

// What a reader does with weighed 8-bit text: one mapping for every reader.
struct EightBitChoice {
    enum Take {
        Gbk,
        Utf8,
        Ask,    // a tie, and the reader asks
        Refuse, // neither reading is text: the reader refuses the text naming its line
    } take = Utf8;
    // A tie taken as GBK without an answer, or a weak reading: the reader says which reading it
    // took and how the text reads the other way.
    bool said = false;
};
EightBitChoice chooseEightBit(const EightBitReading& reading, const char* data, qsizetype size,
                              EightBitTie tie);

} // namespace olvy
