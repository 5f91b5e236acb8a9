#pragma once
// What a user is told of the handheld's JSON document whose raw texts read both as GBK and as
// UTF-8, by the rule its reader takes them by.

#include "core/base/eightbittext.h"

#include <QString>

// Where a read of the document at path took texts whose readings are both plausible as GBK,
// nobody being asked (CMachineData::JsonReadingSaid): that it did, with the first line they differ
// on both ways; empty otherwise.
QString JsonReadingNote(const olvy::EightBitReading& said, const QString& path);
// The question whether to read the document at path as GBK (No: as UTF-8), with its first line
// both ways, when a read stopped at both readings being plausible.
QString JsonReadingQuestion(const olvy::EightBitReading& reading, const QString& path);
// Why the document at path was not read when a read stopped at text neither reading fits.
QString JsonNeitherReadingText(const olvy::EightBitReading& reading, const QString& path);
