#include "core/app/documentstate.h"

#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/model/modelcatalog.h"

namespace {

// The repeater's document carries its own mark; no copy of it is kept elsewhere.
INI_CFG* openRepeaterDocument()
{
    return IsRepeaterModel(g_strModelName) ? g_pRepeaterIni : nullptr;
}

} // namespace

bool DocumentModified()
{
    if (const INI_CFG* document = openRepeaterDocument())
        return document->bModified != 0;
    return g_bModified != 0;
}

void SetDocumentModified(bool modified)
{
    if (INI_CFG* document = openRepeaterDocument())
        document->bModified = modified ? 1 : 0;
    else
        g_bModified = modified ? 1 : 0;
}
