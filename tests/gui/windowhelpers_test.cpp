/*
 * Checks moving a child control found by the number in its object name, and picking a folder in a
 * modal dialog. The answer is queued before the blocking call, so that the dialog's own event loop
 * delivers it.
 */
#include "gui/pages/windowhelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the folder dialog once it is open: accepted on the folder given, else cancelled.
void AnswerFolderDialog(const QString& folder)
{
    // The capture copies folder, as the caller's temporary string is gone when the timer fires.
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (folder.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        // accept() is protected in QFileDialog, so it is invoked by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

TEST(WindowHelpers, OffsetControlMovesOnlyThatControl)
{
    QWidget parent;
    auto* button = new QPushButton(&parent);
    button->setObjectName("1234");
    button->setGeometry(10, 100, 80, 24);
    OffsetControl(&parent, 1234, 0, -60);
    EXPECT_EQ(button->geometry(), QRect(10, 40, 80, 24));
    // Offsets add to the current position: 10 - 5 = 5 and 40 + 3 = 43.
    OffsetControl(&parent, 1234, -5, 3);
    EXPECT_EQ(button->geometry(), QRect(5, 43, 80, 24));
    OffsetControl(&parent, 999, 10, 10); // no such control
    OffsetControl(nullptr, 1234, 10, 10);
    EXPECT_EQ(button->pos(), QPoint(5, 43));
}

TEST(WindowHelpers, BrowseForFolderCancelledKeepsThePath)
{
    QString path = QStringLiteral("/kept");
    AnswerFolderDialog(QString());
    EXPECT_FALSE(BrowseForFolder(&path, QStringLiteral("Pick"), nullptr));
    EXPECT_EQ(path, "/kept");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AnswerFolderDialog(dir.path());
    EXPECT_TRUE(BrowseForFolder(&path, QStringLiteral("Pick"), nullptr));
    // Canonical paths match even where the temporary folder is reached through a symbolic link.
    EXPECT_EQ(QDir(path).canonicalPath(), QDir(dir.path()).canonicalPath());
}
