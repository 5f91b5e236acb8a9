#include "gui/pages/pagefactory.h"

#include "gui/pages/placeholderpage.h"

#include <QHash>
#include <functional>

namespace {
using PageMaker = std::function<QWidget*()>;

// One line a page: the class name and how to make one.
const QHash<QString, PageMaker>& pageMakers()
{
    static const QHash<QString, PageMaker> makers = {};
    return makers;
}
} // namespace

QWidget* CreatePage(const QString& pageClass)
{
    const auto it = pageMakers().find(pageClass);
    return it == pageMakers().end() ? nullptr : (*it)();
}

QWidget* CreatePageOrPlaceholder(const QString& pageClass, const QString& caption)
{
    if (QWidget* page = CreatePage(pageClass))
        return page;
    return new CPlaceholderPage(pageClass, caption);
}
