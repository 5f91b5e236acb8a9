#pragma once
// The start-up benchmark's probe (--bench-startup): once the main window is exposed and the event
// loop has painted it, "shown" goes to standard output and the program ends the normal way. With
// a file name (--bench-startup=FILE) the window's menus, toolbar, side-bar tree and status panes
// are written to FILE first, so that the benchmark's bare frame can show the same. Qt only: the
// bare frame includes this too.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <cstdio>
#include <optional>

namespace startupprobe {

// The argument's value: null without --bench-startup, empty without a file.
inline std::optional<QString> requested(const QStringList& arguments)
{
    for (const QString& a : arguments) {
        if (a == QLatin1String("--bench-startup"))
            return QString();
        if (a.startsWith(QLatin1String("--bench-startup=")))
            return a.mid(16);
    }
    return std::nullopt;
}

inline QString flat(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

inline void writeMenu(QTextStream& out, const QMenu* menu, int depth)
{
    out << "menu\t" << depth << '\t' << flat(menu->title()) << '\n';
    for (const QAction* a : menu->actions()) {
        if (a->menu())
            writeMenu(out, a->menu(), depth + 1);
        else if (a->isSeparator())
            out << "separator\t" << depth + 1 << '\n';
        else
            out << "action\t" << depth + 1 << '\t' << flat(a->text()) << '\t' << int(a->isCheckable())
                << '\n';
    }
}

inline void writeTree(QTextStream& out, const QTreeWidgetItem* item, int depth)
{
    out << "tree\t" << depth << '\t' << flat(item->text(0)) << '\t' << int(!item->icon(0).isNull()) << '\t'
        << int(item->isExpanded()) << '\n';
    for (int i = 0; i < item->childCount(); ++i)
        writeTree(out, item->child(i), depth + 1);
}

// What the bare frame rebuilds: the menus, toolbars, docks with their trees, status panes.
inline void writeLayout(const QMainWindow* window, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    for (const QAction* a : window->menuBar()->actions())
        if (a->menu())
            writeMenu(out, a->menu(), 0);
    for (const QToolBar* bar : window->findChildren<QToolBar*>()) {
        out << "toolbar\t" << bar->iconSize().width() << '\n';
        for (QAction* a : bar->actions()) {
            if (!a->isVisible())
                continue;
            if (a->isSeparator())
                out << "toolseparator\n";
            else if (const QWidget* w = bar->widgetForAction(a);
                     w && !qobject_cast<const QAbstractButton*>(w))
                out << "toolwidget\t" << w->width() << '\n';
            else
                out << "tool\t" << flat(a->text()) << '\n';
        }
    }
    for (const QDockWidget* dock : window->findChildren<QDockWidget*>()) {
        out << "dock\t" << dock->width() << '\t' << flat(dock->windowTitle()) << '\n';
        if (const auto* tree = qobject_cast<const QTreeWidget*>(dock->widget()))
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                writeTree(out, tree->topLevelItem(i), 0);
    }
    for (const QLabel* pane : window->statusBar()->findChildren<QLabel*>())
        out << "status\t" << pane->minimumWidth() << '\t' << flat(pane->text()) << '\n';
}

// Watches the window; the program ends once it has been shown.
class Probe : public QObject {
public:
    Probe(QMainWindow* window, QString layoutPath)
        : QObject(window), m_window(window), m_layoutPath(std::move(layoutPath))
    {
        window->winId(); // the native window exists from here on
        window->windowHandle()->installEventFilter(this);
        if (window->windowHandle()->isExposed())
            report();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_window->windowHandle()->isExposed())
            report();
        return QObject::eventFilter(watched, event);
    }

private:
    // The window paints itself on the expose event; the report waits for the loop to come round.
    void report()
    {
        if (m_done)
            return;
        m_done = true;
        QTimer::singleShot(0, this, [this] {
            if (!m_layoutPath.isEmpty())
                writeLayout(m_window, m_layoutPath);
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

    QMainWindow* m_window;
    QString m_layoutPath;
    bool m_done = false;
};

// Watches the program's shown main window, when the arguments ask for it.
inline void watchIfRequested(const QStringList& arguments)
{
    const std::optional<QString> layoutPath = requested(arguments);
    if (!layoutPath)
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(w); window && window->isVisible()) {
            new Probe(window, *layoutPath);
            return;
        }
}

} // namespace startupprobe
