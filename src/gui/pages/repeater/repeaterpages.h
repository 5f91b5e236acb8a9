#pragma once
// The repeater's pages by class, one row each, in the order of the repeater's page type codes.
// Each page is handed the repeater document; a row without a maker is a page not built yet, and
// the frame opens a placeholder for it.

#include "gui/pages/pageregistry.h"

#include <QString>
#include <vector>

class CRepeaterChannelHost;
class QWidget;
class RepeaterData;

const std::vector<PageRegistration>& RepeaterPageRegistrations();
// A new page of the class over the document, or null when the class has no page yet.
QWidget* CreateRepeaterPage(const QString& pageClass, RepeaterData& data, CRepeaterChannelHost* host);
// The frame's store before a save or a write: the page's pending edit and its checks. False when
// the page refuses a value (the save or write stops); pages without checks just store.
bool CommitRepeaterPage(QWidget* page);
