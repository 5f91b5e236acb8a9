#include "core/model/imageenv.h"

#include "core/app/globals.h"
#include "core/app/ufapp.h"

const QList<int>& ImageEnv::TextNumbers()
{
    static const QList<int> numbers = {1462, 1725, 2272, 3902, 3903, 3904,  3905,
                                       3906, 3907, 4946, 4947, 7544, 90020, 90021};
    return numbers;
}

ImageEnv ImageEnv::FromProgram()
{
    ImageEnv env;
    env.airProtocol = g_bAirProtocol != 0;
    env.northAmerica = theUf.FileExists(g_strStartDir + QStringLiteral("/NAmerica.txt"));
    env.keypadExtension = theUf.FileExists(g_strStartDir + QStringLiteral("/huxdata.txt"));
    env.mobile50W = theUf.FileExists(g_strStartDir + QStringLiteral("/mobile50w.txt"));
    env.mobile45W = theUf.FileExists(g_strStartDir + QStringLiteral("/mobile45w.txt"));
    env.langBase = g_nLangBase;
    env.ddaFolder = g_strStartDir;
    for (int number : TextNumbers())
        env.texts.insert(number, theUf.LoadLangString(number));
    return env;
}
