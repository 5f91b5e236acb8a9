#pragma once
// One row per page: its class, caption, help topic, the page commands (menu and tree) that open
// it, and how to make one for an image. The page table, the page factory, the window captions of
// pages and of placeholders, and the conformance test all read this table; a page is built by
// giving its row in pageregistrations.cpp a maker (and its caption and help topic).

#include <QString>
#include <vector>

class CMachineData;
class QWidget;
class CRepeaterChannelHost;
class RepeaterData;
struct ModelState;

struct PageRegistration;

// What a page is handed when it is made: the image it shows and edits, that image's model state
// and the page's own registration row (its class, caption and help topic). No page reads a
// global image.
struct PageContext {
    CMachineData& image;
    const ModelState& model;
    const PageRegistration& registration;
    // The group-list region or kind the page command selects; -1 for none.
    int region = -1;
    PageContext(CMachineData& data, const PageRegistration& row, int selects = -1);
};

using PageMaker = QWidget* (*)(const PageContext&);

// What a repeater page is handed: the repeater document it shows and edits, its row, and the
// window that holds the repeater tree (null outside a frame).
struct RepeaterPageContext {
    RepeaterData& document;
    const PageRegistration& registration;
    CRepeaterChannelHost* host = nullptr;
};

using RepeaterPageMaker = QWidget* (*)(const RepeaterPageContext&);

// When a command that opens two classes opens the second one.
enum class PageChoice {
    None,
    HuxMenuModel,   // the models with the other menu page
    MobileKeyModel, // the mobiles' key pages
    PdtProtocol,    // the image's digital protocol is PDT
    ZheJiangMarker, // marker "ZheJiang.txt"
    FiveToneSet,    // signalling set 2
};

// A page command, and the group-list region or kind it selects (-1 for none).
struct PageCommand {
    int id;
    int region = -1;
    constexpr PageCommand(int commandId, int selects = -1) : id(commandId), region(selects) {}
};

struct PageRegistration {
    const char* pageClass;
    int captionText;                      // window caption; 0 when captionLiteral names it, or not built yet
    int helpTopicText;                    // 0: the page has no help topic
    std::vector<PageCommand> commands;    // page commands that open it (menu and tree)
    PageMaker make = nullptr;             // null: not built yet, its commands open a placeholder
    const char* captionLiteral = nullptr; // a caption that is no text number
    // Not None: the row takes its commands from the class that also lists them when the choice
    // holds for the open image.
    PageChoice choice = PageChoice::None;
    const char* captionKey = nullptr;         // a caption that is a named repeater text
    RepeaterPageMaker makeRepeater = nullptr; // a repeater page: made over the repeater document
    // Not None: the page is made for the image as this choice stands, although its command opens
    // it either way; an open page closes when the choice turns, as one whose class it picks does.
    PageChoice madeFor = PageChoice::None;
};

// A page made for the context.
template <class Page> QWidget* MakePage(const PageContext& context)
{
    return new Page(context);
}

// A repeater page made for the context.
template <class Page> QWidget* MakeRepeaterPage(const RepeaterPageContext& context)
{
    return new Page(context);
}

// Every registered page, in the table's order.
const std::vector<PageRegistration>& PageRegistrations();
// The row of a class; null for a class no row names.
const PageRegistration* FindPageRegistration(const QString& pageClass);
// Whether the row's page is built (its commands open it rather than a placeholder).
inline bool IsBuilt(const PageRegistration& row)
{
    return row.make != nullptr;
}
// Whether the row is a repeater page's (opened from the repeater tree, over the document).
inline bool IsRepeaterPage(const PageRegistration& row)
{
    return row.makeRepeater != nullptr;
}
// The caption of a registered page in the current language.
QString RegisteredCaption(const PageRegistration& row);
