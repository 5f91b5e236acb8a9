#pragma once
// Two helpers the repeater pages and the loading dialogs share: moving one control of a window
// (layouts that show or hide rows by kind need few such moves) and letting the user pick a folder.

#include <QString>

class QWidget;

// Moves the child named by its control id dx pixels right and dy pixels down, its size kept;
// negative values move left or up. Nothing happens when there is no such child.
void OffsetControl(QWidget* parent, int id, int dx, int dy);
// The folder dialog from the home folder. True with the chosen folder in *path; false, *path as it
// was, when cancelled.
bool BrowseForFolder(QString* path, const QString& title, QWidget* owner);
