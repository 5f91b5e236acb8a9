#pragma once
// The named groups of radio models. Every test compares the name exactly (case-sensitive).

#include <QString>
#include <QStringList>

// The 25 models whose images the program knows, in a fixed order.
const QStringList& KnownModels();
bool IsKnownModel(const QString& model);
bool IsMobileModel(const QString& model);
bool IsPortableModel(const QString& model); // known and not mobile
bool IsTrunkModel(const QString& model);    // can carry the trunking tables
bool IsExtendedDigitalModel(const QString& model);
// 0 portable, 1 mobile, 2 any other name.
int RadioKindOfModel(const QString& model);
