#include "gui/app/askyesno.h"

#include "gui/app/termination.h"
#include "gui/app/ufui.h"

#include <QApplication>
#include <QMessageBox>

namespace {
std::function<bool(const QString&)>& answerHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}
} // namespace

bool AskYesNo(const QString& question)
{
    if (answerHook())
        return answerHook()(question);
    if (theUi.HasMessageSink()) {
        theUi.ShowMessage(question);
        return false;
    }
    return QMessageBox::question(QApplication::activeWindow(), CUfUi::BoxTitle(), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool AskYesNoOver(QWidget* window, const QString& caption, const QString& question,
                  const std::function<bool(const QString&)>& testAnswer, bool noByDefault)
{
    if (testAnswer)
        return testAnswer(question);
    return QMessageBox::question(window, caption, question, QMessageBox::Yes | QMessageBox::No,
                                 noByDefault ? QMessageBox::No : QMessageBox::NoButton) == QMessageBox::Yes;
}

bool AskBeforeClosing(QWidget* window, const QString& caption, const QString& question,
                      const std::function<bool(const QString&)>& testAnswer)
{
    if (TerminationRequested())
        return true;
    const bool yes = AskYesNoOver(window, caption, question, testAnswer);
    return yes || TerminationRequested();
}

void SetAskYesNoForTests(std::function<bool(const QString&)> answer)
{
    answerHook() = std::move(answer);
}
