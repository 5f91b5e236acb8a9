// The floor of the program's start: a bare Qt main window with the program's menus, toolbar,
// side-bar tree, status panes and page area, read from the layout the program wrote
// (olvy --bench-startup=FILE), and nothing else. bareframe LAYOUT [--bench-startup]
#include "gui/app/startupprobe.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QStyle>

namespace {

// Builds the window from a tab-separated layout, one element per line, with the kind in the first
// field. Lines are handled in file order and depend on earlier ones: tools go to the latest
// toolbar, tree rows to the latest dock, and menu entries to the menus still open. Lines of an
// unknown kind, with too few fields or with no such owner yet are skipped. main builds everything
// before it shows the window and enters the event loop.
void build(QMainWindow& window, const QString& layoutPath)
{
    auto* area = new QMdiArea(&window);
    area->setBackground(QColor(0xAB, 0xAB, 0xAB));
    window.setCentralWidget(area);
    QFile file(layoutPath);
    // A path that can't be opened, including the empty one main passes without arguments, leaves
    // the window with just the grey page area.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QIcon fileIcon = window.style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon dirIcon = window.style()->standardIcon(QStyle::SP_DirIcon);
    QList<QMenu*> menus;                 // open menus by depth
    QList<QTreeWidgetItem*> treeParents; // by depth
    QToolBar* bar = nullptr;
    QTreeWidget* tree = nullptr;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // split returns at least one field even for a blank line, so f[0] exists.
        const QString& kind = f[0];
        if (kind == QLatin1String("menu") && f.size() >= 3) {
            const int depth = f[1].toInt();
            // Cutting the list to the new depth closes menus at that level or deeper, so last() is
            // the parent. After menus at depths 0 and 1, another at depth 1 leaves one entry and
            // becomes a sibling.
            menus.resize(depth);
            QMenu* menu = depth == 0 ? window.menuBar()->addMenu(f[2]) : menus.last()->addMenu(f[2]);
            menus.append(menu);
        } else if (kind == QLatin1String("action") && f.size() >= 4 && !menus.isEmpty()) {
            // Depth counts from 1 here and is capped at the open menus: with two open, depth 3
            // picks menus[1], the innermost.
            QAction* a = menus[std::min<int>(f[1].toInt(), menus.size()) - 1]->addAction(f[2]);
            a->setCheckable(f[3] == QLatin1String("1"));
        } else if (kind == QLatin1String("separator") && !menus.isEmpty()) {
            menus[std::min<int>(f[1].toInt(), menus.size()) - 1]->addSeparator();
        } else if (kind == QLatin1String("toolbar") && f.size() >= 2) {
            bar = window.addToolBar(QString());
            bar->setIconSize(QSize(f[1].toInt(), f[1].toInt()));
        } else if (kind == QLatin1String("tool") && bar) {
            bar->addAction(fileIcon, f.value(1))->setToolTip(f.value(1));
        } else if (kind == QLatin1String("toolseparator") && bar) {
            bar->addSeparator();
        } else if (kind == QLatin1String("toolwidget") && bar) {
            auto* slot = new QLineEdit(bar);
            // A missing width reads as an empty string and gives 0.
            slot->setFixedWidth(f.value(1).toInt());
            bar->addWidget(slot);
        } else if (kind == QLatin1String("dock") && f.size() >= 3) {
            auto* dock = new QDockWidget(f[2], &window);
            tree = new QTreeWidget(dock);
            tree->setHeaderHidden(true);
            tree->setIconSize(QSize(20, 20));
            dock->setWidget(tree);
            window.addDockWidget(Qt::LeftDockWidgetArea, dock);
            window.resizeDocks({dock}, {f[1].toInt()}, Qt::Horizontal);
            // The old parents belong to the previous dock's tree.
            treeParents.clear();
        } else if (kind == QLatin1String("tree") && tree && f.size() >= 5) {
            const int depth = f[1].toInt();
            treeParents.resize(depth);
            auto* item = depth == 0 || treeParents.isEmpty() ? new QTreeWidgetItem(tree)
                                                             : new QTreeWidgetItem(treeParents.last());
            item->setText(0, f[2]);
            if (f[3] == QLatin1String("1"))
                item->setIcon(0, depth == 0 ? dirIcon : fileIcon);
            item->setExpanded(f[4] == QLatin1String("1"));
            treeParents.append(item);
        } else if (kind == QLatin1String("status") && f.size() >= 3) {
            auto* pane = new QLabel(f[2], window.statusBar());
            if (f[1].toInt() > 0) {
                pane->setMinimumWidth(f[1].toInt());
                window.statusBar()->addPermanentWidget(pane);
            } else {
                // Without a positive width the pane stretches over the space left.
                window.statusBar()->addWidget(pane, 1);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    // The layout must come first, since argv[1] is taken as the path whatever it holds.
    build(window, argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    // This is the size the window returns to when it is un-maximized.
    window.setGeometry(128, 18, 1024, 740);
    window.showMaximized();
    startupprobe::watchIfRequested(QCoreApplication::arguments());
    return app.exec();
}
