#pragma once
// A Yes/No question a page asks before it does something it cannot undo.

#include <QString>
#include <functional>

class QWidget;

// True for Yes. Tests answer through the hook; without one, a program whose messages go to a
// sink (a test, a batch run) shows the question there and takes No. Once a termination signal
// has come nobody is asked (here or in AskYesNoOver): the answer is No, and the log says so.
bool AskYesNo(const QString& question);
// An empty hook restores the box.
void SetAskYesNoForTests(std::function<bool(const QString&)> answer);

// A window's own Yes/No question: its test answer when one is set, else a box over the window
// with the caption given (No the default button when noByDefault). True for Yes.
bool AskYesNoOver(QWidget* window, const QString& caption, const QString& question,
                  const std::function<bool(const QString&)>& testAnswer, bool noByDefault = false);
// A window's question before it closes and drops work under way, asked as AskYesNoOver. A
// termination signal is the answer that closes: true without asking once one has come, and true
// when one comes while the question is open (closing all windows closes the box as No).
bool AskBeforeClosing(QWidget* window, const QString& caption, const QString& question,
                      const std::function<bool(const QString&)>& testAnswer);
