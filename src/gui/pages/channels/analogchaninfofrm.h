#pragma once
// The analog channel list: one grid row per analog channel, edited in place (frequencies, power,
// receive only, tones, scan list, name and, on the model with train channels, the train flag),
// with Add, Delete, copy and paste of rows, the filter row, the edit dialogs and the table-sheet
// hooks. The channel-table engine keeps slots, kinds, counters and row numbers; the page only
// declares what the analog list shows and stores.

#include "core/analog/analogchannelrules.h"
#include "core/analog/analoggrid.h"
#include "gui/pages/channels/analogeditbase.h"
#include "gui/pages/gridpage.h"

#include <QPointer>
#include <functional>
#include <memory>

class CMachineData;
class ChannelTable;

class CAnaChanInfoFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kEditButtonId = 1472;
    static constexpr int kPrintId = 3844;
    static constexpr int kExportId = kExportSheetId;
    static constexpr int kImportId = kImportSheetId;
    static constexpr int kCopyCommand = 33960;
    static constexpr int kPasteCommand = 33961;

    explicit CAnaChanInfoFrm(const PageContext& context);
    ~CAnaChanInfoFrm() override;

    ChannelTable& Table() { return *m_table; }
    // The grid column of a kind of cell.
    int ColumnOf(AnalogColumn column) const;

    void OnAdd() override;
    void OnDelete() override;
    // The Edit button, a double click and the ">>" column: the dialog of the current row.
    void OnEdit();
    // The edit dialog running now; null when none is.
    CAnaChanEditBase* ActiveEditor() const { return m_editor; }
    // The channel the edit dialogs show.
    const AnalogChannelCursor& Current() const { return m_current; }
    // The context menu of the row headers. Both need the last press to have been on a header.
    void SetHeaderPressed(bool pressed) { m_headerPressed = pressed; }
    void OnCopyRows();
    void OnPasteRows();
    bool RowsCopied() const { return m_copied; }
    // File > Export and File > Import reach the active page first (the main window asks by name).
    bool HandleFrameCommand(int id) override;

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    void DeclareSnapshot(CPageSnapshot& snapshot) override;
    int FullText() const override { return 4872; }
    int RowNumberWidthTwips() const override { return 600; }
    void OnRowsReloaded() override;
    void OnInitialUpdate() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildColumns();
    void OpenEditorDialog(bool train);
    void EditorFinished();
    void SelectRow(int row);
    void AppendChannelRow(int slot);
    void RefreshScanListCells();
    void ShowContextMenu(const QPoint& globalPos);
    // Rows from the anchor to the row number under pos selected whole, that row current.
    void SelectHeaderRows(const QPoint& pos);
    // The row's values with one change, stored with the fields that depend on them.
    void SaveRow(int slot, const std::function<void(AnalogRowValues&)>& change);
    bool TrainRow(int slot) const;

    CMachineData& m_data;
    AnalogChannelCursor m_current;
    std::unique_ptr<ChannelTable> m_table;
    std::unique_ptr<AnalogGridRules> m_rules;
    AnalogChannelRules m_kind;
    QPointer<CAnaChanEditBase> m_editor;
    bool m_headerPressed = false;
    // The row a press on the row numbers started from; 0 before one.
    int m_headerAnchor = 0;
    bool m_copied = false;
    int m_copyFirst = 0;
    int m_copyCount = 0;
};
