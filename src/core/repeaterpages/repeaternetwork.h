#pragma once
// Rules of the repeater's network page that hold without its widgets: the link key and the SNMP
// community.

#include <QString>
#include <QStringView>

inline constexpr int kLinkKeyDigits = 32;

// A link key of exactly 32 characters: a shorter text is filled up with "F", a longer one cut; an
// empty one becomes 32 upper-case hexadecimal digits from the system's random source, so it
// cannot be guessed.
QString NormalizeLinkKey(QStringView key);
// A community fits the agent's configuration lines: 1 to 127 characters, no blank or control
// character (either would split or end its line).
bool IsSnmpCommunity(QStringView community);
