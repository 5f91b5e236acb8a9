#include "core/app/savemessage.h"

#include "core/app/ufapp.h"

QString SaveFailureMessage(const QString& path, const olvy::SaveError& error, int keptText,
                           const std::function<QString(int number)>& texts)
{
    const int number = error.damaged ? kTextSaveFailedDamaged : keptText;
    return (texts ? texts(number) : theUf.LoadLangString(number)).arg(path, error.reason);
}
