#include "gui/pages/channels/channelpagekit.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"

int g_nCurAnaChanIndex = 0;
int g_nCurAnaChanRow = 1;

bool ChannelMarkerPresent(const QString& fileName)
{
    return theUf.FileExists(g_strStartDir + u'/' + fileName);
}
