/*
 * Moves a control found by its object name, the decimal text of its id, and asks for a folder,
 * writing the caller's path only after a choice.
 */
#include "gui/pages/windowhelpers.h"

#include "gui/app/filedialogs.h"

#include <QDir>
#include <QWidget>

void OffsetControl(QWidget* parent, int id, int dx, int dy)
{
    if (parent == nullptr)
        return;
    if (auto* control = parent->findChild<QWidget*>(QString::number(id)))
        control->move(control->pos() + QPoint(dx, dy));
}

bool BrowseForFolder(QString* path, const QString& title, QWidget* owner)
{
    const QString folder = GetExistingDirectory(owner, title, QDir::homePath());
    if (folder.isEmpty())
        return false;
    *path = folder;
    return true;
}
