#pragma once
// The repeater's pages by class, one row each, in the order of the repeater's page type codes.
// Each page is handed the repeater document; a row without a maker is a page not built yet, and
// the frame opens a placeholder for it.

#include <QString>
#include <vector>

class QWidget;
class RepeaterData;

struct RepeaterPageRegistration {
    const char* pageClass;
    QWidget* (*make)(RepeaterData&) = nullptr;
};

const std::vector<RepeaterPageRegistration>& RepeaterPageRegistrations();
// A new page of the class over the document, or null when the class has no page yet.
QWidget* CreateRepeaterPage(const QString& pageClass, RepeaterData& data);
