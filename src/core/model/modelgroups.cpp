/*
 * Sorts model names into groups by looking them up in fixed lists. The portable, trunking and
 * radio kind answers are derived from the known and mobile lists, so a name added to KnownModels
 * alone counts as portable and trunking-capable at once. A mobile model has to be in both lists,
 * or it would get kind 1 while IsKnownModel denies it.
 */
#include "core/model/modelgroups.h"

const QStringList& KnownModels()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QStringList models = {
        QStringLiteral("VR405"),  QStringLiteral("VR610"),    QStringLiteral("VR615Gx"),
        QStringLiteral("VR625"),  QStringLiteral("VR625Max"), QStringLiteral("VR445"),
        QStringLiteral("VR415"),  QStringLiteral("VR615"),    QStringLiteral("VR446"),
        QStringLiteral("QM48"),   QStringLiteral("VR616"),    QStringLiteral("VR620"),
        QStringLiteral("QJ205F"), QStringLiteral("VR305"),    QStringLiteral("VB520"),
        QStringLiteral("VS300"),  QStringLiteral("WB510"),    QStringLiteral("VB520K"),
        QStringLiteral("WB510K"), QStringLiteral("VB550"),    QStringLiteral("VB550(Z)"),
        QStringLiteral("VR605"),  QStringLiteral("VR620Gx"),  QStringLiteral("VR630"),
        QStringLiteral("VR612"),
    };
    return models;
}

bool IsKnownModel(const QString& model)
{
    return KnownModels().contains(model, Qt::CaseSensitive);
}

bool IsMobileModel(const QString& model)
{
    static const QStringList models = {QStringLiteral("VB520"),   QStringLiteral("VS300"),
                                       QStringLiteral("WB510"),   QStringLiteral("VB520K"),
                                       QStringLiteral("WB510K"),  QStringLiteral("VB550"),
                                       QStringLiteral("VB550(Z)")};
    return models.contains(model, Qt::CaseSensitive);
}

bool IsPortableModel(const QString& model)
{
    return IsKnownModel(model) && !IsMobileModel(model);
}

bool IsTrunkModel(const QString& model)
{
    return IsKnownModel(model) && model != QLatin1String("VR605");
}

bool IsExtendedDigitalModel(const QString& model)
{
    static const QStringList models = {QStringLiteral("VR625"), QStringLiteral("VR625Max"),
                                       QStringLiteral("VR445"), QStringLiteral("QM48")};
    return models.contains(model, Qt::CaseSensitive);
}

// VB550 gives 1, VR305 gives 0, and vr305 gives 2 because the case differs.
int RadioKindOfModel(const QString& model)
{
    if (IsMobileModel(model))
        return 1;
    return IsKnownModel(model) ? 0 : 2;
}
