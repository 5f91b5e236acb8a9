// What a new user meets first: Qt's own texts in the chosen language, the tree's labels inside
// the side bar, named toolbar buttons, the keyboard's way to the file commands and the pages,
// the Window menu's list of pages, the title of a maximised page and the shipped icons.
#include "core/app/navtree.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "framefixture.h"
#include "gui/app/qttranslations.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/menubar.h"
#include "gui/frame/navtreeview.h"
#include "loglines.h"

#include "gui/app/filedialogs.h"
#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

bool hasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

QString withoutMnemonic(QString text)
{
    const qsizetype tab = text.indexOf(QLatin1String("\\t"));
    if (tab >= 0)
        text.truncate(tab);
    static const QRegularExpression cjkMnemonic(QStringLiteral("\\(&.\\)"));
    return text.remove(cjkMnemonic).remove(u'&');
}

class FirstUse : public FrameFixture {
protected:
    void TearDown() override
    {
        InstallQtTranslations(200000);
        FrameFixture::TearDown();
    }
    // The frame as a user sees it: shown on a 1280 x 800 screen, as on its first start.
    void showFrame()
    {
        m_frame->resize(1280, 800);
        m_frame->show();
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    void rebuildIn(int langBase)
    {
        g_nLangBase = langBase;
        m_frame->RebuildTreeAndMenu();
    }
    QMdiSubWindow* activePage() const { return m_frame->PageArea()->activeSubWindow(); }
};

// With Chinese chosen, a question's buttons and the file dialog's buttons speak Chinese; with
// English they stay English.
TEST_F(FirstUse, QtOwnTextsFollowTheLanguage)
{
    ASSERT_TRUE(InstallQtTranslations(100000))
        << "Qt's translations are missing: install qt6-translations-l10n (scripts/setup.sh)";
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(hasChinese(box.button(QMessageBox::Yes)->text()))
            << box.button(QMessageBox::Yes)->text().toStdString();
        EXPECT_TRUE(hasChinese(box.button(QMessageBox::No)->text()));
        QMessageBox ok(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("q"),
                       QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_TRUE(hasChinese(ok.button(QMessageBox::Ok)->text()));
        EXPECT_TRUE(hasChinese(ok.button(QMessageBox::Cancel)->text()));
    }
    for (const auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog(nullptr, QStringLiteral("t"), m_dir.path(), QStringLiteral("*.dat"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        const QList<QAbstractButton*> all = buttons->buttons();
        ASSERT_FALSE(all.isEmpty());
        for (QAbstractButton* b : all)
            EXPECT_TRUE(hasChinese(b->text())) << b->text().toStdString();
    }
    {
        // The program's file dialog: a folder's type in Chinese, the date column wide enough for
        // its title and a date.
        QFileDialog dialog(nullptr, QStringLiteral("t"), m_dir.path(), QStringLiteral("*.dat"));
        PrepareFileDialog(dialog);
        ASSERT_NE(dialog.iconProvider(), nullptr);
        const QString folder = dialog.iconProvider()->type(QFileInfo(m_dir.path()));
        EXPECT_TRUE(hasChinese(folder)) << folder.toStdString();
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        const QFontMetrics metrics(view->font());
        const QString date =
            QLocale::system().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
        const QString title = view->model()->headerData(3, Qt::Horizontal).toString();
        EXPECT_TRUE(hasChinese(title)) << title.toStdString();
        EXPECT_GT(view->header()->sectionSize(3), metrics.horizontalAdvance(date));
        EXPECT_GT(view->header()->sectionSize(3),
                  QFontMetrics(view->header()->font()).horizontalAdvance(title));
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_LE(view->header()->sectionViewportPosition(3) + view->header()->sectionSize(3),
                  view->viewport()->width())
            << "the date column lies inside the view";
        dialog.reject();
    }
    ASSERT_TRUE(InstallQtTranslations(200000));
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

// On first start the side bar is as wide as the trunking tree's labels, in either language: every
// label stands whole inside its row (a longer one would be cut at a character and ended by an
// ellipsis); the tip gives the whole label.
TEST_F(FirstUse, TreeLabelsFitTheDefaultSideBar)
{
    showFrame();
    auto* tree = qobject_cast<QTreeWidget*>(m_frame->EditTree());
    ASSERT_NE(tree, nullptr);
    auto* delegate = qobject_cast<CTreeLabelDelegate*>(tree->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    for (const int langBase : {200000, 100000}) {
        rebuildIn(langBase);
        tree->expandAll();
        QCoreApplication::processEvents();
        EXPECT_LE(tree->parentWidget()->width(), 480) << "the side bar leaves the pages their room";
        int items = 0;
        int elided = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem* item = *it;
            tree->scrollToItem(item);
            QStyleOptionViewItem option;
            option.initFrom(tree->viewport());
            option.rect = tree->visualItemRect(item);
            option.font = tree->font();
            option.fontMetrics = QFontMetrics(tree->font());
            const QModelIndex index = tree->indexFromItem(item);
            const CTreeLabelDelegate::Layout layout = delegate->LayoutOf(option, index);
            const QString full = item->text(0);
            SCOPED_TRACE(full.toStdString());
            ++items;
            EXPECT_LE(layout.label.right(), tree->viewport()->width());
            EXPECT_LE(option.fontMetrics.horizontalAdvance(layout.text) + 3, layout.label.width());
            if (layout.text != full) {
                ++elided;
                EXPECT_TRUE(layout.text.endsWith(QChar(0x2026)));
                EXPECT_TRUE(full.startsWith(layout.text.chopped(1)));
            }
            EXPECT_EQ(item->toolTip(0), full);
        }
        EXPECT_GT(items, 60);
        EXPECT_EQ(elided, 0) << "the side bar is sized to its labels on first start";
    }
}

// Every toolbar button a user can reach has a name for screen readers: its tip.
TEST_F(FirstUse, ToolbarButtonsHaveAccessibleNames)
{
    showFrame();
    auto* toolbar = m_frame->findChild<QToolBar*>(QStringLiteral("59392"));
    ASSERT_NE(toolbar, nullptr);
    int named = 0;
    for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
        if (!button->isVisible())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        const QString name = face->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << button->objectName().toStdString();
        if (button->defaultAction())
            EXPECT_EQ(name, button->defaultAction()->toolTip());
        ++named;
    }
    EXPECT_GE(named, 6);
}

// File commands have the standard keys and every menu a mnemonic, in both languages; Ctrl+O,
// Ctrl+S and Ctrl+N run their commands from the keyboard.
TEST_F(FirstUse, FileCommandsFromTheKeyboard)
{
    showFrame();
    for (const int langBase : {200000, 100000}) {
        rebuildIn(langBase);
        SCOPED_TRACE(langBase);
        EXPECT_EQ(FindMenuAction(m_frame->menuBar(), CMainFrame::ID_FILE_NEW)->shortcut(),
                  QKeySequence(QStringLiteral("Ctrl+N")));
        EXPECT_EQ(FindMenuAction(m_frame->menuBar(), CMainFrame::ID_FILE_OPEN)->shortcut(),
                  QKeySequence(QStringLiteral("Ctrl+O")));
        EXPECT_EQ(FindMenuAction(m_frame->menuBar(), CMainFrame::ID_FILE_SAVE)->shortcut(),
                  QKeySequence(QStringLiteral("Ctrl+S")));
        EXPECT_FALSE(FindMenuAction(m_frame->menuBar(), CMainFrame::ID_FILE_OPEN)->text().contains(u'\t'));
        for (QAction* top : m_frame->menuBar()->actions())
            if (top->isVisible() && !top->text().isEmpty())
                EXPECT_TRUE(top->text().contains(u'&')) << top->text().toStdString();
        // The Program menu's downloads and the voice tool, each with its own letter.
        QStringList letters;
        for (const int id : {32895, 33968, 33847, 33848, 33849, 33978, 33971, 34040}) {
            QAction* item = FindMenuAction(m_frame->menuBar(), id);
            if (!item)
                continue;
            const qsizetype amp = item->text().indexOf(u'&');
            ASSERT_GE(amp, 0) << item->text().toStdString();
            letters << item->text().mid(amp + 1, 1).toUpper();
        }
        EXPECT_GE(letters.size(), 5);
        EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size())
            << letters.join(u' ').toStdString();
        // Settings ticks the language the interface speaks, and only that one.
        QAction* english = FindMenuAction(m_frame->menuBar(), CMainFrame::ID_LANGUAGE_ENGLISH);
        QAction* chinese = FindMenuAction(m_frame->menuBar(), CMainFrame::ID_LANGUAGE_CHINESE);
        ASSERT_TRUE(english && chinese);
        EXPECT_EQ(english->isChecked(), langBase == 200000);
        EXPECT_EQ(chinese->isChecked(), langBase == 100000);
    }
    rebuildIn(200000);
    m_pick.clear(); // the open dialog is cancelled
    QTest::keyClick(m_frame.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_dialogs, QStringList{QStringLiteral("open dat")});
    m_pick = path("keyboard.dat");
    QTest::keyClick(m_frame.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(m_pick)) << m_dialogs.join(u'|').toStdString();
    EXPECT_EQ(g_strFileName, m_pick);
    const int modelRuns = m_modelDialogRuns;
    QTest::keyClick(m_frame.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_modelDialogRuns, modelRuns + 1);
}

// Enter on a tree item opens its page as a click does; the maximised page names itself in the
// title in the radio mode and the network mode alike; the Window menu lists the open pages.
TEST_F(FirstUse, EnterOpensAPageAndTheTitleAndWindowMenuFollow)
{
    showFrame();
    auto* tree = qobject_cast<QTreeWidget*>(m_frame->EditTree());
    QTreeWidgetItem* item = FindNavItem(tree, 32859);
    ASSERT_NE(item, nullptr);
    tree->setFocus();
    tree->setCurrentItem(item);
    QTest::keyClick(tree, Qt::Key_Return);
    QMdiSubWindow* page = activePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), item->text(0));
    EXPECT_TRUE(page->isMaximized());
    const QString suffix = QStringLiteral(" - [%1]").arg(item->text(0));
    for (const int net : {0, 1}) {
        m_frame->SetNetMode(net);
        m_frame->OnSetText();
        EXPECT_TRUE(m_frame->windowTitle().endsWith(suffix)) << net << m_frame->windowTitle().toStdString();
        EXPECT_EQ(m_frame->windowTitle().count(QStringLiteral(" - [")), 1);
    }
    page->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_frame->windowTitle().contains(QStringLiteral(" - [")))
        << m_frame->windowTitle().toStdString();

    QTreeWidgetItem* second = FindNavItem(tree, 32855);
    ASSERT_NE(second, nullptr);
    tree->setCurrentItem(second);
    QTest::keyClick(tree, Qt::Key_Enter);
    ASSERT_EQ(m_frame->PageArea()->subWindowList().size(), 2);
    auto* window = m_frame->menuBar()->findChild<QMenu*>(QStringLiteral("Window"));
    ASSERT_NE(window, nullptr);
    Q_EMIT window->aboutToShow();
    QStringList listed;
    for (QAction* a : window->actions())
        if (a->text().startsWith(u'&') && a->text().at(1).isDigit())
            listed << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 ") + item->text(0),
                                   QStringLiteral("&2 ") + second->text(0) + u'*'}));
    // Opened again, the menu lists the pages once.
    Q_EMIT window->aboutToShow();
    int entries = 0;
    for (QAction* a : window->actions())
        entries += a->text().startsWith(QStringLiteral("&1 ")) ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

// Tree and menu call the same group by the same name, in both languages.
TEST_F(FirstUse, TreeAndMenuNameGroupsAlike)
{
    // (tree text, menu text) of one group: signalling settings, signalling systems, group-list
    // selection.
    const std::pair<int, int> pairs[] = {{1650, 7815}, {2852, 7851}, {6523, 7921}};
    for (const int langBase : {200000, 100000}) {
        g_nLangBase = langBase;
        for (const auto& [tree, menu] : pairs)
            EXPECT_EQ(withoutMnemonic(theUf.LoadLangString(tree)),
                      withoutMnemonic(theUf.LoadLangString(menu)))
                << tree << " " << menu << " " << langBase;
    }
}

// The tree's icons and the program's icon are shipped and load; the page windows show the
// program's icon.
TEST_F(FirstUse, IconsAreShipped)
{
    showFrame();
    QStringList files = {QStringLiteral("pic/olvy.png")};
    for (int kind = 1; kind <= 6; ++kind)
        files << RepeaterChannelIconFile(kind);
    for (const auto& [model, subType] : {std::pair{"VR415", 20}, std::pair{"VR615", 4}, std::pair{"VB520", 0},
                                         std::pair{"VR446", 4}, std::pair{"VR405", 4}}) {
        useImage(model, subType, subType & 0x0F, 400, 470);
        m_frame->RebuildTreeAndMenu();
        for (QTreeWidgetItemIterator it(m_frame->EditTree()); *it; ++it) {
            const QString file = (*it)->data(0, kNavIconFileRole).toString();
            if (!file.isEmpty() && !files.contains(file))
                files << file;
        }
    }
    EXPECT_GE(files.size(), 12);
    for (const QString& file : files) {
        QPixmap picture;
        EXPECT_TRUE(picture.load(m_dir.filePath(file))) << file.toStdString();
    }
    QApplication::setWindowIcon(QIcon(path("pic/olvy.png")));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    QMdiSubWindow* page = m_frame->OnPageCommand(32859);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QApplication::setWindowIcon(QIcon());
}

// The file dialog's places and folders have icons where the system has no icon theme, and the
// dialog opens without a warning (Qt scales a place's missing icon and says so each time).
TEST_F(FirstUse, TheFileDialogShowsIconsAndOpensWithoutAWarning)
{
    const LogLines log;
    QFileDialog dialog(nullptr, QStringLiteral("t"), m_dir.path(), QStringLiteral("*.dat"));
    PrepareFileDialog(dialog);
    dialog.show();
    QCoreApplication::processEvents();
    dialog.reject();
    EXPECT_TRUE(log.With(QStringLiteral("null pixmap")).isEmpty()) << log.Lines().join('\n').toStdString();
    ASSERT_NE(dialog.iconProvider(), nullptr);
    for (const auto type : {QAbstractFileIconProvider::Computer, QAbstractFileIconProvider::Folder,
                            QAbstractFileIconProvider::File})
        EXPECT_FALSE(dialog.iconProvider()->icon(type).isNull()) << type;
    EXPECT_FALSE(dialog.iconProvider()->icon(QFileInfo(m_dir.path())).isNull());
}

} // namespace
