#pragma once
// Making and storing the repeater's pages (their rows are in the one page table): each page is
// handed the repeater document; a class without a page gets a placeholder from the frame.

#include "gui/pages/pageregistry.h"

#include <QString>
#include <vector>

class CRepeaterChannelHost;
class QWidget;
class RepeaterData;

// A new page of the class over the document, or null when the class has no page yet.
QWidget* CreateRepeaterPage(const QString& pageClass, RepeaterData& data, CRepeaterChannelHost* host);
// The frame's store before a save or a write: the page's pending edit and its checks. False when
// the page refuses a value (the save or write stops); pages without checks just store.
bool CommitRepeaterPage(QWidget* page);
