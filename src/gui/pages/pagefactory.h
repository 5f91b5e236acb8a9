#pragma once
// The pages that are built: page class → the widget that shows it. A class not listed opens a
// placeholder page.

#include <QString>

class QWidget;

// A new page of the class, or null when the class has no page yet.
QWidget* CreatePage(const QString& pageClass);
// The page, or a placeholder named after the class with the caption.
QWidget* CreatePageOrPlaceholder(const QString& pageClass, const QString& caption);
