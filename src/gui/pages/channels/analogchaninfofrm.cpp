/*
 * Shows the analog channels as a grid edited in place. The constructor describes the columns as
 * sets of callbacks that read a row through m_rules and store it through SaveRow or SaveAnalogRow.
 * Slots count from 0 and channel numbers from 1, so calls that take a number get slot + 1. An edit
 * dialog is given m_current, the cursor of slot and row, and moves it along as the user steps; it
 * reports back through page messages handled in event, and EditorFinished takes over when it ends.
 */
#include "gui/pages/channels/analogchaninfofrm.h"

#include "core/app/ufapp.h"
#include "core/channels/channelfreq.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/channels/analogchaneditdlg.h"
#include "gui/pages/channels/channelpagekit.h"
#include "gui/pages/channels/trainchaneditdlg.h"
#include "gui/pages/gridcolumns.h"
#include "gui/pages/pagemessage.h"

#include <QHash>
#include <QPushButton>
#include <algorithm>

namespace {

// The same rules object goes to the list base and to Table().Add and Delete, so listing, adding
// and deleting follow one set of rules.
const AnalogChannelRules kAnalogRules;

std::vector<GridChoice> toneChoices()
{
    // The shared tone list, built once: a grid asks for it on every open.
    static const std::vector<GridChoice> choices = GridCol::ToneChoices(9);
    return choices;
}

} // namespace

CAnaChanInfoFrm::CAnaChanInfoFrm(const PageContext& context) : CChanListBase(context, kAnalogRules)
{
    // Texts are looked up once: a fill asks for them on every row.
    const auto texts = [cache = std::make_shared<QHash<int, QString>>()](int number) {
        // The hash sits behind a shared pointer because the function is copied: the table and the
        // grid rules each get one, and both read and fill the same cache. A const lambda can still
        // insert through the pointer.
        auto it = cache->find(number);
        if (it == cache->end())
            it = cache->insert(number, theUf.LoadLangString(number));
        return *it;
    };
    Table().SetTextSource(texts);
    // The rules must exist before BuildColumns, which takes the layout from them.
    m_rules = std::make_unique<AnalogGridRules>(Table(), texts);
    BuildColumns();
    AddPrintAndSheetButtons(SheetKind::AnalogChannels);
}

CAnaChanInfoFrm::~CAnaChanInfoFrm()
{
    // Deleted here and not left to the parent's clean-up of its children: that runs after the
    // members of this class are gone, and the dialog was given m_current by reference.
    if (m_editor)
        delete m_editor.data();
}

int CAnaChanInfoFrm::ColumnOf(AnalogColumn column) const
{
    return m_rules->Layout().IndexOf(column);
}

// Both must hold, so on a model without train channels a row counts as normal whatever its values
// say.
bool CAnaChanInfoFrm::TrainRow(int slot) const
{
    return m_rules->TrainModel() && m_rules->RowValues(slot).train;
}

// The change works on a full set of values read from the row, so a caller sets one field and the
// others are written back as they were read.
void CAnaChanInfoFrm::SaveRow(int slot, const std::function<void(AnalogRowValues&)>& change)
{
    AnalogRowValues v = m_rules->RowValues(slot);
    change(v);
    // The row keeps its place in the list, filtered or not.
    SaveAnalogRow(Table(), slot, Data().m_channels[slot].ListPosition, v);
}

void CAnaChanInfoFrm::BuildColumns()
{
    const AnalogGridLayout& layout = m_rules->Layout();
    // Yes carries 1 and No carries 0, the values that the choiceValue callbacks of the flag
    // columns return.
    const auto flag = [](int yes) {
        return std::vector<GridChoice>{{theUf.LoadLangString(TEXT_YES), 1},
                                       {theUf.LoadLangString(TEXT_NO), 0}};
    };
    std::vector<GridColumn> columns;
    // The first and the last column of the layout are left out here: with 12 columns the loop
    // covers 1 to 10.
    for (int index = 1; index < layout.ColumnCount() - 1; ++index) {
        const AnalogColumn kind = *layout.ColumnAt(index);
        GridColumn c;
        c.header = layout.HeaderText(kind);
        c.widthTwips = layout.WidthTwips(kind);
        // The kind is captured by value because the callbacks are called long after this loop has
        // ended.
        c.text = [this, kind](int slot) { return m_rules->CellText(slot, kind); };
        c.names = [this, kind](CPageSnapshot& parts) { m_rules->WatchNamedTables(kind, parts); };
        switch (kind) {
        case AnalogColumn::Train:
            c.editor = GridEditor::Choice;
            c.choices = [flag] { return flag(0); };
            c.choiceValue = [this](int slot) { return TrainRow(slot) ? 1 : 0; };
            // Picking the value the row already has must do nothing, since recreating would reset
            // the channel. The call takes a channel number, so slot 0 goes in as 1.
            c.commitChoice = [this](int slot, int train) {
                // A channel changing between train and normal starts afresh, keeping its number.
                if ((train != 0) != TrainRow(slot))
                    RecreateAnalogChannel(Table(), slot + 1, train != 0);
            };
            break;
        case AnalogColumn::RxFreq:
        case AnalogColumn::TxFreq: {
            const bool rx = kind == AnalogColumn::RxFreq;
            c.editor = GridEditor::Number;
            c.maxLength = 10;
            // The editor depends on the row: a normal row types a number, while a train row picks
            // a frequency point in the receive cell and has no editor in the transmit cell.
            c.editorFor = [this, rx](int slot) {
                if (!TrainRow(slot))
                    return GridEditor::Number;
                return rx ? GridEditor::Choice : GridEditor::None;
            };
            c.choicesFor = [](int) {
                // The data of the entries, 1 to 8, is what freqPoint stores.
                std::vector<GridChoice> points;
                for (int p = 1; p <= 8; ++p)
                    points.push_back(
                        {theUf.LoadLangString(TEXT_FREQ_POINT) + QStringLiteral(" %1").arg(p), p});
                return points;
            };
            c.choiceValue = [this](int slot) { return int(m_rules->RowValues(slot).freqPoint); };
            c.commitChoice = [this](int slot, int point) {
                SaveRow(slot, [point](AnalogRowValues& v) { v.freqPoint = uint8_t(point); });
            };
            c.take = FrequencyCellRule();
            // SaveRow is not used here because the talkaround rule needs the channel record and
            // both frequencies, the new one and the one that stays, before the values are stored.
            c.commitText = [this, rx](int slot, const QString& text) {
                const double value = ChannelFreqOfText(text);
                AnalogRowValues v = m_rules->RowValues(slot);
                (rx ? v.rxFreq : v.txFreq) = value;
                ApplyFrequencyTalkaround(Data().m_channels[slot], v.rxFreq, v.txFreq);
                SaveAnalogRow(Table(), slot, Data().m_channels[slot].ListPosition, v);
            };
            if (!rx)
                c.readOnly = [this](int slot) { return m_rules->RowValues(slot).onlyRx; };
            break;
        }
        case AnalogColumn::Power:
            c.editor = GridEditor::Choice;
            // The data of each entry is also the offset of its text from TEXT_POWER_LOW. The edit
            // dialog offers the same two values, 0 and 2.
            c.choices = [] {
                return std::vector<GridChoice>{{theUf.LoadLangString(TEXT_POWER_LOW), 0},
                                               {theUf.LoadLangString(TEXT_POWER_LOW + 2), 2}};
            };
            c.choiceValue = [this](int slot) { return int(m_rules->RowValues(slot).power); };
            c.commitChoice = [this](int slot, int level) {
                SaveRow(slot, [level](AnalogRowValues& v) { v.power = uint8_t(level); });
            };
            c.readOnly = [this](int slot) { return m_rules->RowValues(slot).onlyRx; };
            break;
        case AnalogColumn::OnlyRx:
            c.editor = GridEditor::Choice;
            c.choices = [flag] { return flag(0); };
            c.choiceValue = [this](int slot) { return m_rules->RowValues(slot).onlyRx ? 1 : 0; };
            c.commitChoice = [this](int slot, int on) {
                SaveRow(slot, [on](AnalogRowValues& v) { v.onlyRx = on != 0; });
            };
            break;
        case AnalogColumn::Decode:
        case AnalogColumn::Encode: {
            const bool decode = kind == AnalogColumn::Decode;
            // Normal rows type or pick a tone; a train row picks its train tone.
            c.editor = GridEditor::Tone;
            // As with the frequencies, a train row has one editor for the pair: the train tone is
            // picked in the Decode cell and the Encode cell takes no input.
            c.editorFor = [this, decode](int slot) {
                if (!TrainRow(slot))
                    return GridEditor::Tone;
                return decode ? GridEditor::Choice : GridEditor::None;
            };
            c.choicesFor = [this](int slot) {
                if (TrainRow(slot))
                    return std::vector<GridChoice>{{theUf.LoadLangString(TEXT_NONE), 0},
                                                   {theUf.LoadLangString(TEXT_TRAIN_TONE), 1}};
                return toneChoices();
            };
            // For a train row these values match the data of the two entries above: 1 for the
            // train tone, 0 for none.
            c.choiceValue = [this](int slot) { return m_rules->RowValues(slot).trainTone ? 1 : 0; };
            c.commitChoice = [this](int slot, int data) {
                SaveRow(slot, [data](AnalogRowValues& v) { v.trainTone = data != 0; });
            };
            // A tone is cut to TONE_TEXT_LEN - 1 characters, the same limit that the edit dialog's
            // ToneOf keeps.
            c.commitText = [this, decode](int slot, const QString& text) {
                // The none entry, and nothing at all, store no tone.
                const QByteArray tone = text.isEmpty() || text == theUf.LoadLangString(TEXT_NONE)
                                            ? QByteArray()
                                            : text.toLatin1().left(TONE_TEXT_LEN - 1);
                SaveRow(slot, [decode, tone](AnalogRowValues& v) { (decode ? v.decode : v.encode) = tone; });
            };
            // Receive only locks the transmit tone alone; the Decode cell stays open.
            if (!decode)
                c.readOnly = [this](int slot) { return m_rules->RowValues(slot).onlyRx; };
            break;
        }
        case AnalogColumn::ScanList:
            c.editor = GridEditor::Choice;
            // Built anew at each call, unlike the tones, because deleting a channel can change
            // which scan lists are in use. The pairs come as number and name, and a choice wants
            // the text first.
            c.choices = [this] {
                std::vector<GridChoice> out;
                for (const auto& [number, name] : m_rules->ScanListChoices())
                    out.push_back({name, number});
                return out;
            };
            c.choiceValue = [this](int slot) { return int(Data().m_channels[slot].ScanList); };
            c.commitChoice = [this](int slot, int list) {
                SaveRow(slot, [list](AnalogRowValues& v) { v.scanList = uint8_t(list); });
            };
            // The train dialog disables its scan list in the same way.
            c.readOnly = [this](int slot) { return TrainRow(slot); };
            break;
        case AnalogColumn::Name:
            c.editor = GridEditor::Text;
            c.maxLength = RECORD_NAME_UNITS - 1;
            c.isName = true;
            // The name may be captured by reference because SaveRow runs the change before it
            // returns.
            c.commitText = [this](int slot, const QString& name) {
                SaveRow(slot, [&name](AnalogRowValues& v) { v.name = name; });
            };
            break;
        default:
            break;
        }
        columns.push_back(std::move(c));
    }
    SetColumns(std::move(columns));
}

// An empty result means the name is accepted. A refusal other than the one for an empty name is
// told as a name already used.
QString CAnaChanInfoFrm::CheckName(int slot, int row, const QString& name) const
{
    switch (Table().GridNameRefusal(name, slot)) {
    case 0:
        return {};
    case TEXT_NAME_EMPTY:
        return theUf.LoadLangString(TEXT_NAME_EMPTY);
    default:
        return NameUsedInRow(row);
    }
}

void CAnaChanInfoFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    // The train records too: a train dialog may change nothing else of a channel.
    Records().DeclareParts(snapshot);
    snapshot.Add(Data().m_channelExt);
}

// The row count includes the header. With three channels GetRows() is 4, so the new row is
// inserted at 4; an empty list has the header and the placeholder, 2 rows, and row 1 is filled
// without an insert. The record count goes up last because the placeholder test reads it.
void CAnaChanInfoFrm::AppendChannelRow(int slot)
{
    // An empty list shows its placeholder row; the first channel takes it.
    const int row = RecordCount() == 0 && Grid()->GetRows() > 1 ? 1 : Grid()->GetRows();
    if (row == Grid()->GetRows())
        theUi.GridInsertRowAt(Grid(), SlotCount(), row);
    // Redrawing is held back so that filling, selecting and scrolling appear as one change.
    Grid()->SetRedraw(false);
    FillGridRow(slot, row);
    Grid()->SelectRow(row);
    Grid()->SetTopRow(row);
    Grid()->SetRedraw(true);
    SetRecordCount(RecordCount() + 1);
}

void CAnaChanInfoFrm::OnAdd()
{
    // The open editor commits first: a new channel continues from the last row's frequencies.
    if (!CommitEditor())
        return;
    HideEditors();
    const ChannelAddResult added = Table().Add(kAnalogRules, NewChannelArgs{.train = true});
    // Any failure is told as a full table, and the grid stays as it was.
    if (added.status != ChannelStatus::Ok) {
        theUi.ShowMessage(TEXT_CHANNEL_TABLE_FULL);
        return;
    }
    AppendChannelRow(added.number - 1);
    AfterRecordChange();
}

// Rewrites one column only, which is cheaper than filling every row again. Rows that stand for no
// channel are passed over.
void CAnaChanInfoFrm::RefreshScanListCells()
{
    const int col = ColumnOf(AnalogColumn::ScanList);
    for (int row = 1; row < Grid()->GetRows(); ++row)
        if (const int slot = SlotOfRow(row); slot >= 0)
            Grid()->SetTextMatrix(row, col, m_rules->CellText(slot, AnalogColumn::ScanList));
}

void CAnaChanInfoFrm::OnDelete()
{
    // The list must keep at least one channel, so the last one cannot be deleted.
    if (RecordCount() <= 1)
        return;
    const int row = Grid()->GetRow();
    const int slot = SlotOfRow(row);
    if (slot < 0)
        return;
    CommitEditor();
    HideEditors();
    // Deleting a channel can change which scan lists are in use, and the cells of other rows may
    // then need other texts. The state before is kept here and compared after the delete; the
    // first difference refreshes the whole column once.
    bool listsUsed[MAX_SCAN_LISTS];
    for (int i = 0; i < MAX_SCAN_LISTS; ++i)
        listsUsed[i] = Data().m_scanLists[i].isUsed();
    if (Table().Delete(kAnalogRules, slot + 1) != ChannelStatus::Ok)
        return;
    // Done only after the delete has succeeded, so a refused delete keeps the copied channel.
    ForgetCopiedChannel(slot + 1);
    // More than two rows means that at least one other row stays below the header.
    if (Grid()->GetRows() > 2) {
        theUi.GridRenumberForDelete(Grid());
        Grid()->RemoveItem(row);
    } else {
        // The last row shown (a filter is on): the grid keeps its header row only.
        Grid()->SetRows(1);
        for (int c = 0; c < Grid()->GetCols(); ++c)
            Grid()->SetCellBackColorAt(0, c, Grid()->palette().color(QPalette::Button));
    }
    SetRecordCount(RecordCount() - 1);
    // Deleting row 5 of 5 leaves GetRows() at 5 with the header, so min(5, 4) selects row 4. A
    // delete further up keeps the row number, which now shows the channel that followed.
    Grid()->SelectRow(std::min(row, Grid()->GetRows() - 1));
    for (int i = 0; i < MAX_SCAN_LISTS; ++i)
        if (listsUsed[i] != Data().m_scanLists[i].isUsed()) {
            RefreshScanListCells();
            break;
        }
    AfterRecordChange();
}

// Takes channel numbers, not slots. Each append selects its row, so the last pasted channel ends
// up selected.
void CAnaChanInfoFrm::ShowPastedRows(const std::vector<int>& numbers)
{
    for (const int number : numbers)
        AppendChannelRow(number - 1);
}

std::optional<int> CAnaChanInfoFrm::RunEditDialog(int slot, int row)
{
    // Set before the dialog is made: its set-up reads the row from this cursor and loads that
    // channel at once.
    m_current = {slot, row};
    OpenEditorDialog(TrainRow(slot));
    // The dialog goes on beside the page; its end selects the row it ended on.
    return std::nullopt;
}

void CAnaChanInfoFrm::OpenEditorDialog(bool train)
{
    // One dialog at a time. A request that comes while one is running is dropped.
    if (m_editor)
        return;
    CAnaChanEditBase* dialog =
        train ? static_cast<CAnaChanEditBase*>(new CTrainAnaChanEditDlg(Data(), this, m_current, this))
              : new CAnaChanEditDlg(Data(), this, m_current, this);
    dialog->setWindowFlag(Qt::Dialog);
    m_editor = dialog;
    connect(dialog, &QDialog::finished, this, &CAnaChanInfoFrm::EditorFinished);
    // No loop of its own: the dialog is modal, and the page goes on when it finishes.
    dialog->open();
}

void CAnaChanInfoFrm::EditorFinished()
{
    // This runs inside the dialog's own finished signal, so the dialog may only be deleted later.
    // The pointer is cleared at once so that OpenEditorDialog can start the next dialog.
    if (m_editor)
        m_editor->deleteLater();
    m_editor = nullptr;
    Grid()->SelectRow(m_current.row);
    AfterRecordChange();
}

bool CAnaChanInfoFrm::event(QEvent* event)
{
    // The dialog sends this before it moves to another row, so m_current still names the row whose
    // channel was just stored.
    if (event->type() == CPageMessageEvent::Type(WM_ANALOG_CHANNEL_CHANGED)) {
        const int row = m_current.row;
        if (const int slot = SlotOfRow(row); slot >= 0) {
            FillGridRow(slot, row);
            Grid()->SelectRow(row);
        }
        return true;
    }
    if (event->type() == CPageMessageEvent::Type(WM_OPEN_CHANNEL_EDITOR)) {
        // Posted by a dialog that has ended: the other dialog opens on the same row.
        OpenEditorDialog(static_cast<CPageMessageEvent*>(event)->WParam() == 1);
        // WParam is 1 for the train dialog and 0 for the normal one.
        return true;
    }
    return CChanListBase::event(event);
}
