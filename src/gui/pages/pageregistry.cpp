/*
 * Looks up registration rows by class name, resolves their captions, and builds the context a page
 * maker receives.
 */
#include "gui/pages/pageregistry.h"

#include "core/app/ufapp.h"
#include "core/config/langtexts.h"
#include "core/model/machinedata.h"

PageContext::PageContext(CMachineData& data, const PageRegistration& row, int selects)
    : image(data), model(data.Model()), registration(row), region(selects)
{
}

const PageRegistration* FindPageRegistration(const QString& pageClass)
{
    for (const PageRegistration& row : PageRegistrations())
        if (pageClass == QLatin1String(row.pageClass))
            return &row;
    return nullptr;
}

// A named text wins over a literal, and a literal over the number, so a row with "APN" never
// reaches LoadLangString with its 0.
QString RegisteredCaption(const PageRegistration& row)
{
    if (row.captionKey != nullptr)
        return GetLangTextBuffer(row.captionKey);
    if (row.captionLiteral != nullptr)
        return QString::fromUtf8(row.captionLiteral);
    return theUf.LoadLangString(row.captionText);
}
