#pragma once
// The PDT channel tables' grid page: no filter row, every change in the image at once (so no
// cancel button), the table's sheet exported and imported by buttons of its own, and in the fixed
// tables a row moved up or down.

#include "core/exchange/tablesheets.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CPdtChannelGridPage : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kMoveUp = 1764, kMoveDown = 1765, kExport = 32976, kImport = 32975;

    CPdtChannelGridPage(const PageContext& context, SheetKind sheet, bool movesRows);
    void OnMove(int delta);
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }

protected:
    int FullText() const override { return 6552; }
    bool HasFilterRow() const override { return false; }
    // The full text names the table's size.
    QString FullMessage() const override;
    // A row moved: the records of slots a and b swapped, then the moved row shown.
    virtual void SwapRecords(int /*a*/, int /*b*/) {}
    virtual void ShowMovedRow(int /*row*/, int slot) { SelectRecordRow(slot); }
    virtual void AfterImport() { Reload(); }
};
