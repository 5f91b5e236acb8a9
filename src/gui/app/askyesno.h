#pragma once
// A Yes/No question a page asks before it does something it cannot undo.

#include <QString>
#include <functional>

// True for Yes. Tests answer through the hook; without one, a program whose messages go to a
// sink (a test, a batch run) shows the question there and takes No.
bool AskYesNo(const QString& question);
// An empty hook restores the box.
void SetAskYesNoForTests(std::function<bool(const QString&)> answer);
