#include "gui/pages/pageregistry.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"

PageContext::PageContext(CMachineData& data, const QString& pageClass)
    : image(data), model(data.Model()), registration(FindPageRegistration(pageClass))
{
}

const PageRegistration* FindPageRegistration(const QString& pageClass)
{
    for (const PageRegistration& row : PageRegistrations())
        if (pageClass == QLatin1String(row.pageClass))
            return &row;
    return nullptr;
}

QString RegisteredCaption(const PageRegistration& row)
{
    if (row.captionLiteral != nullptr)
        return QString::fromUtf8(row.captionLiteral);
    return theUf.LoadLangString(row.captionText);
}
