#pragma once
// How the bytes of a text table file (a mark, UTF-16, or 8-bit text weighed by the one rule) are
// read as text, for every reader of such a file.

#include "core/base/eightbittext.h"

#include <QByteArray>
#include <QString>

// How a table file's bytes were read.
struct TableTextRead {
    enum Outcome {
        Read,
        Unreadable, // the file could not be read, or holds no text
        Tie,        // asked: both readings plausible (reading names the first line they differ on)
        NotText,    // neither UTF-8 nor GBK text a user could have typed: line names the first such
    } outcome = Read;
    olvy::EightBitReading reading;
    // Read: taken without anyone's answer where the reader must say it: a tie taken as GBK with
    // nobody to ask, or a weak reading (reading.weak).
    bool said = false;
    int line = 0;               // NotText: from 1
    QString lineText;           // NotText: that line, what of it reads as text
};

// A table file's bytes as text: UTF-8 or UTF-16 (LE or BE) after its byte-order mark, UTF-16LE
// without a mark when the second byte is 0; other bytes are 8-bit text, GBK or UTF-8 by
// olvy::weighEightBit. The empty text unless read says Read.
QString DecodeTableText(const QByteArray& bytes, EightBitTie tie, TableTextRead* read);
