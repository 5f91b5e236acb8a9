#pragma once
// The question a table reader asks where a user opened a file whose 8-bit text reads both as GBK
// and as UTF-8, each plausibly.

#include "core/base/tabletext.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Gbk (the default button) or Utf8; nullopt (Cancel, Escape): read nothing. Tests answer through
// the hook; without one, messages that go to a sink get the question and the answer nullopt, as
// does a program that is ending.
std::optional<EightBitTie> AskEightBitTie(QWidget* window, const QString& question);
// An empty hook restores the box.
void SetEightBitTieAnswerForTests(std::function<std::optional<EightBitTie>(const QString&)> answer);
