/*
 * Looks for a marker file by joining the start directory, a slash and the file name.
 */
#include "gui/pages/channels/channelpagekit.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"

bool ChannelMarkerPresent(const QString& fileName)
{
    return theUf.FileExists(g_strStartDir + u'/' + fileName);
}
