#pragma once
// Stands in for a settings page that is not built yet: it names itself and changes nothing.

#include <QWidget>

class CPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    // The object name is the page class; the caption the page's label in the current language.
    CPlaceholderPage(const QString& pageClass, const QString& caption, QWidget* parent = nullptr);
    QString PageClass() const { return objectName(); }
};
