/*
 * Lets the user choose the encoding of a text that fits both GBK and UTF-8. A program that is
 * ending, a test hook and a message sink are tried in that order, and the box opens only when none
 * of them applies. Every way out without a choice gives nullopt, so the caller must be ready to
 * read nothing.
 */
#include "gui/app/eightbittiequestion.h"

#include "core/base/log.h"
#include "gui/app/langtext.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

std::function<std::optional<EightBitTie>(const QString&)>& answerHook()
{
    static std::function<std::optional<EightBitTie>(const QString&)> hook;
    return hook;
}

} // namespace

std::optional<EightBitTie> AskEightBitTie(QWidget* window, const QString& question)
{
    if (TerminationRequested()) {
        qCInfo(lcOlvy).noquote() << "the program is ending: not asked, nothing read:" << question;
        return std::nullopt;
    }
    if (answerHook())
        return answerHook()(question);
    if (theUi.HasMessageSink()) {
        theUi.ShowMessage(question);
        return std::nullopt;
    }
    QMessageBox box(QMessageBox::Question, CUfUi::BoxTitle(), question, QMessageBox::NoButton, window);
    // A question names what a file gave: never markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* gbk = box.addButton(LangText(97312), QMessageBox::YesRole);
    QPushButton* utf8 = box.addButton(LangText(97313), QMessageBox::NoRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(gbk);
    // Set explicitly so that Escape and closing the window mean Cancel, not one of the two
    // encodings.
    box.setEscapeButton(QMessageBox::Cancel);
    // Asked in the middle of a read that shows the wait cursor: the answer is the user's to give.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    // Override cursors form a stack: this takes off only the arrow, and the reader's wait cursor
    // shows again.
    QGuiApplication::restoreOverrideCursor();
    // The two encoding buttons are custom ones, so the choice is told from the clicked button, not
    // from the result of exec().
    if (box.clickedButton() == gbk)
        return EightBitTie::Gbk;
    if (box.clickedButton() == utf8)
        return EightBitTie::Utf8;
    return std::nullopt;
}

void SetEightBitTieAnswerForTests(std::function<std::optional<EightBitTie>(const QString&)> answer)
{
    answerHook() = std::move(answer);
}
