#pragma once
// The converters of the table-sheet kinds: each writes its sheet's rows (header first) and reads
// the data rows back into the image.

#include "core/exchange/tablesheets.h"

namespace sheetkinds {

void ExportChannels(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                    QList<QStringList>& rows);
SheetResult ImportChannels(SheetKind kind, CMachineData& image, const SheetTexts& texts,
                           const QList<QStringList>& rows);

void ExportContacts(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                    QList<QStringList>& rows);
SheetResult ImportContacts(SheetKind kind, CMachineData& image, const SheetTexts& texts,
                           const QList<QStringList>& rows);

void ExportPdtScan(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                   QList<QStringList>& rows);
SheetResult ImportPdtScan(SheetKind kind, CMachineData& image, const SheetTexts& texts,
                          const QList<QStringList>& rows);

// "No" and the titles.
QStringList Header(const SheetTexts& texts, std::initializer_list<int> titles);
// A row's cell, empty past its end; trimmed.
QString Cell(const QStringList& row, int column1Based);
// The result with `count` rows left out for want of room; unchanged when none were.
SheetResult Dropped(SheetResult result, int count);

} // namespace sheetkinds
