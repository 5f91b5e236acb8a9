#pragma once
// What a user is told of the handheld's JSON document whose raw texts read both as GBK and as
// UTF-8, by the rule its reader takes them by.

#include <QString>

// Which reading the document at path was taken in and its first line that reads otherwise, both
// ways; empty when its texts read one way only, or it cannot be read.
QString JsonReadingNote(const QString& path);
