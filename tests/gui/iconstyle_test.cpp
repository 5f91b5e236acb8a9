// A program left running asks its style for the same standard icons again and again: a maximized
// subwindow's buttons at every paint, each file dialog for its buttons. Qt's pixmap cache keys what
// it draws by the pixmap's serial number and keeps every key it was given, so the style the program
// starts with hands out one icon, and so one pixmap, per standard pixmap.
#include "core/config/globals.h"
#include "gui/app/ufui.h"
#include "gui/frame/olvyapp.h"
#include "shippedfiles.h"

#include <QApplication>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IconStyle, AStandardIconAskedAgainIsThePixmapDrawnBefore)
{
    resetProgramState();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CopyShippedFiles(dir.path());
    QStringList said;
    theUi.SetMessageSink([&said](const QString& text) { said << text; });
    const QString look = QApplication::style()->name();
    COlvyApp app;
    ASSERT_TRUE(app.InitInstance(dir.path()));
    // The look is the one the application had.
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), look);
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarNormalButton,
          QStyle::SP_FileDialogBack, QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView}) {
        const auto drawn = [icon] { return QApplication::style()->standardIcon(icon).pixmap(16).cacheKey(); };
        EXPECT_EQ(drawn(), drawn()) << "standard pixmap " << icon;
    }
    app.ExitInstance();
    theUi.SetMessageSink(nullptr);
    resetProgramState();
}

} // namespace
