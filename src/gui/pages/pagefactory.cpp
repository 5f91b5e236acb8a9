/*
 * Turns a page class name into a new widget through its registration row, with a placeholder when
 * there is no row or no maker.
 */
#include "gui/pages/pagefactory.h"

#include "gui/pages/pageregistry.h"
#include "gui/pages/pageview.h"
#include "gui/pages/placeholderpage.h"

QWidget* CreatePage(const QString& pageClass, CMachineData& image, int region)
{
    const PageRegistration* row = FindPageRegistration(pageClass);
    if (row == nullptr || row->make == nullptr)
        return nullptr;
    const PageContext context(image, *row, region);
    QWidget* page = row->make(context);
    // Only a CPageView takes the image pointer, which its Cancel needs to put the tables back.
    if (auto* view = qobject_cast<CPageView*>(page))
        view->SetImage(&image);
    return page;
}

QWidget* CreatePageOrPlaceholder(const QString& pageClass, CMachineData& image, const QString& caption)
{
    if (QWidget* page = CreatePage(pageClass, image))
        return page;
    return new CPlaceholderPage(pageClass, caption);
}
