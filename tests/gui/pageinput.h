#pragma once
// Driving pages as a user does: a click on a button or box, typing into an edit, a click in a
// grid cell, another window made active and the page's window made active again.

#include "gui/controls/flexgrid.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/navtreeview.h"
#include "gui/pages/formpage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// A user cannot click a disabled control, so neither may a test.
inline void click(CFormPage* page, int id)
{
    auto* b = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// The edit's text replaced by text (empty clears it).
inline void type(CFormPage* page, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A click on a list box's row, scrolled into view first.
inline void clickRow(QListWidget* list, int row)
{
    ASSERT_NE(list->item(row), nullptr) << row;
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A click in the middle of a grid cell (row and column counted as the grid counts them, the
// fixed row and column 0), scrolled into view first.
inline void clickCell(CFlexGrid* grid, int row, int col)
{
    grid->ShowCell(row, col);
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Another window made active (window 901 is no page), so the active page lets go.
inline void deactivate(CMainFrame& frame)
{
    frame.OpenPage(901, [] { return new QWidget; });
    QCoreApplication::processEvents();
}

// The page's window made active again, as a click on it does.
inline void activate(CMainFrame& frame, QWidget* page)
{
    for (QMdiSubWindow* w : frame.PageArea()->subWindowList())
        if (w->widget() == page)
            frame.PageArea()->setActiveSubWindow(w);
    QCoreApplication::processEvents();
}

// A button of a page another window is active over, clicked as a user clicks it: the click brings
// the page back (which then shows what changed under it) before the button acts.
inline void clickInactive(CFormPage* page, int id)
{
    ASSERT_FALSE(page->IsActivePage()) << id;
    auto* b = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->IsActivePage()) << "the click did not bring the page back";
}

// The navigation tree's item that sends the command; null when the tree has none.
inline QTreeWidgetItem* treeItemOf(CMainFrame& frame, int command)
{
    for (QTreeWidgetItemIterator it(frame.EditTree()); *it; ++it)
        if ((*it)->data(0, kNavCommandRole).toInt() == command)
            return *it;
    return nullptr;
}

// A click on the navigation tree's item of the command, its branch opened and scrolled into view.
inline void clickTreeItem(CMainFrame& frame, int command)
{
    QTreeWidgetItem* item = treeItemOf(frame, command);
    ASSERT_NE(item, nullptr) << command;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    QTreeWidget* tree = frame.EditTree();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCoreApplication::processEvents();
}
