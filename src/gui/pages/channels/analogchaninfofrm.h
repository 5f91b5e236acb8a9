#pragma once
// The analog channel list: one grid row per analog channel, edited in place (frequencies, power,
// receive only, tones, scan list, name and, on the model with train channels, the train flag).
// Add, Delete and paste touch only the rows they change, so a list of 1,024 channels stays quick;
// the edit dialogs go on beside the page. The channel-list base does the rest.

#include "core/analog/analogchannelrules.h"
#include "core/analog/analoggrid.h"
#include "gui/pages/channels/analogeditbase.h"
#include "gui/pages/channels/chanlistbase.h"

#include <QPointer>
#include <functional>
#include <memory>

class CAnaChanInfoFrm : public CChanListBase {
    Q_OBJECT
public:
    explicit CAnaChanInfoFrm(const PageContext& context);
    ~CAnaChanInfoFrm() override;

    // The grid column of a kind of cell.
    int ColumnOf(AnalogColumn column) const;

    void OnAdd() override;
    void OnDelete() override;
    // The edit dialog running now; null when none is.
    CAnaChanEditBase* ActiveEditor() const { return m_editor; }
    // The channel the edit dialogs show.
    const AnalogChannelCursor& Current() const { return m_current; }

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    void DeclareSnapshot(CPageSnapshot& snapshot) override;
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }
    bool event(QEvent* event) override;
    int EditColumnIndex() const override { return ColumnOf(AnalogColumn::Edit); }
    std::optional<int> RunEditDialog(int slot, int row) override;
    bool EditDialogOpen() const override { return m_editor != nullptr; }
    void ShowPastedRows(const std::vector<int>& numbers) override;

private:
    void BuildColumns();
    void OpenEditorDialog(bool train);
    void EditorFinished();
    void AppendChannelRow(int slot);
    void RefreshScanListCells();
    // The row's values with one change, stored with the fields that depend on them.
    void SaveRow(int slot, const std::function<void(AnalogRowValues&)>& change);
    bool TrainRow(int slot) const;

    AnalogChannelCursor m_current;
    std::unique_ptr<AnalogGridRules> m_rules;
    QPointer<CAnaChanEditBase> m_editor;
};
