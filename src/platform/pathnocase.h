#pragma once
// Finds files the way Windows would: without regard to the case of each path element.

#include <QString>

namespace platform {

// The existing path under dir whose elements match relativePath's ('/'-separated) without
// regard to case; an exact match is preferred. Returns dir + "/" + relativePath unchanged
// when nothing matches, so a caller that creates the file uses the name it asked for.
QString resolvePathNoCase(const QString& dir, const QString& relativePath);

}  // namespace platform
