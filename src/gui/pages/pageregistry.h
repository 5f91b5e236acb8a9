#pragma once
// One row per page: its class, caption, help topic, the page commands (menu and tree) that open
// it, and how to make one for an image. The page factory, the window captions of pages and of
// placeholders, and the conformance test all read this table; a page is added by one row in
// pageregistrations.cpp.

#include <QString>
#include <type_traits>
#include <vector>

class CMachineData;
class QWidget;
struct ModelState;

struct PageRegistration;

// What a page is handed when it is made: the image it shows and edits, that image's model state
// and the page's own registration row (its class, caption and help topic). No page reads a
// global image.
struct PageContext {
    CMachineData& image;
    const ModelState& model;
    const PageRegistration* registration = nullptr;
    // The context of a registered page class for the image.
    PageContext(CMachineData& data, const QString& pageClass);
};

using PageMaker = QWidget* (*)(const PageContext&);

struct PageRegistration {
    const char* pageClass;
    int captionText;           // window caption; 0 when captionLiteral names it
    int helpTopicText;         // 0: the page has no help topic
    std::vector<int> commands; // page commands that open it (menu and tree)
    PageMaker make;
    const char* captionLiteral = nullptr; // a caption that is no text number
};

// A page made for the context: its constructor takes the context, or the image alone.
template <class Page> QWidget* MakePage(const PageContext& context)
{
    if constexpr (std::is_constructible_v<Page, const PageContext&>)
        return new Page(context);
    else if constexpr (std::is_constructible_v<Page, CMachineData&>)
        return new Page(context.image);
    else
        return new Page; // pages still finding their image themselves, until they are ported
}

// Every registered page, in the table's order.
const std::vector<PageRegistration>& PageRegistrations();
// The row of a class; null when the class is not built yet.
const PageRegistration* FindPageRegistration(const QString& pageClass);
// The caption of a registered page in the current language.
QString RegisteredCaption(const PageRegistration& row);
