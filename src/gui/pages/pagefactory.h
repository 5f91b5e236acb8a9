#pragma once
// Pages are made from their registration rows; a class not registered opens a placeholder.

#include <QString>

class CMachineData;
class QWidget;

// A new page of the class for the image, or null when the class has no page yet.
QWidget* CreatePage(const QString& pageClass, CMachineData& image, int region = -1);
// The page, or a placeholder named after the class. The caption of a registered class comes from
// its row; otherwise the one given (the tree's label of the command).
QWidget* CreatePageOrPlaceholder(const QString& pageClass, CMachineData& image, const QString& caption);
