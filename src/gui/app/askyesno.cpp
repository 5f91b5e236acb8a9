/*
 * Asks Yes/No questions and settles who answers them: a pending termination first, then a test's
 * answer, and only then a message box. AskYesNo adds the program-wide hook and the message sink
 * before it hands over to AskYesNoOver, which knows neither and takes its test answer as an
 * argument. AskBeforeClosing turns the meaning of a termination round, from No to Yes.
 */
#include "gui/app/askyesno.h"

#include "core/base/log.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// The hook is a local static, so it is built at first use and exists whenever a caller reaches it.
std::function<bool(const QString&)>& answerHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

// Once the program is ending nobody is asked: the answer is No, which changes nothing.
bool answerEndingProgram(const QString& question)
{
    qCInfo(lcOlvy).noquote() << "the program is ending: not asked, taken as No:" << question;
    return false;
}
} // namespace

bool AskYesNo(const QString& question)
{
    if (TerminationRequested())
        return answerEndingProgram(question);
    if (answerHook())
        return answerHook()(question);
    if (theUi.HasMessageSink()) {
        theUi.ShowMessage(question);
        return false;
    }
    return AskYesNoOver(QApplication::activeWindow(), CUfUi::BoxTitle(), question, {}, true);
}

bool AskYesNoOver(QWidget* window, const QString& caption, const QString& question,
                  const std::function<bool(const QString&)>& testAnswer, bool noByDefault)
{
    if (TerminationRequested())
        return answerEndingProgram(question);
    if (testAnswer)
        return testAnswer(question);
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No, window);
    box.setDefaultButton(noByDefault ? QMessageBox::No : QMessageBox::NoButton);
    // A question names what a user or a file gave: never markup.
    box.setTextFormat(Qt::PlainText);
    // Closing the box without choosing counts as No.
    return box.exec() == QMessageBox::Yes;
}

bool AskBeforeClosing(QWidget* window, const QString& caption, const QString& question,
                      const std::function<bool(const QString&)>& testAnswer)
{
    if (TerminationRequested())
        return true;
    const bool yes = AskYesNoOver(window, caption, question, testAnswer);
    // The signal is looked at again because it may have come while the box was open; the No from
    // the closing box would otherwise keep the window open.
    return yes || TerminationRequested();
}

void SetAskYesNoForTests(std::function<bool(const QString&)> answer)
{
    answerHook() = std::move(answer);
}
