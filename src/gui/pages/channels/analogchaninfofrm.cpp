#include "gui/pages/channels/analogchaninfofrm.h"

#include "core/app/ufapp.h"
#include "core/base/cnumber.h"
#include "core/channels/channellistsource.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/pages/channels/analogchaneditdlg.h"
#include "gui/pages/channels/channelpagekit.h"
#include "gui/pages/channels/trainchaneditdlg.h"
#include "gui/pages/pagemessage.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

namespace {

double parseFreq(const QString& text)
{
    QString t = text.trimmed();
    t.replace(theUi.DecimalSep(), u'.');
    return olvy::cStrToDouble(t);
}

std::vector<GridChoice> toneChoices()
{
    // The shared tone list, built once: a grid asks for it on every open.
    static const std::vector<GridChoice> choices = [] {
        QComboBox combo;
        theUi.FillToneCombo(&combo, 9);
        std::vector<GridChoice> out;
        for (int i = 0; i < combo.count(); ++i)
            out.push_back({combo.itemText(i), i});
        return out;
    }();
    return choices;
}

} // namespace

CAnaChanInfoFrm::CAnaChanInfoFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image), m_table(std::make_unique<ChannelTable>(m_data))
{
    // Texts are looked up once: a fill asks for them on every row.
    const auto texts = [cache = std::make_shared<QHash<int, QString>>()](int number) {
        auto it = cache->find(number);
        if (it == cache->end())
            it = cache->insert(number, theUf.LoadLangString(number));
        return *it;
    };
    m_table->SetTextSource(texts);
    SetRecordSource(std::make_unique<CChannelListSource>(*m_table, m_kind));
    m_rules = std::make_unique<AnalogGridRules>(*m_table, texts);
    BuildColumns();
    AddButton()->setObjectName(QString::number(1475));
    DeleteButton()->setObjectName(QString::number(1476));
    connect(AddPageButton(kEditButtonId), &QPushButton::clicked, this, &CAnaChanInfoFrm::OnEdit);
    connect(AddPageButton(kPrintId), &QPushButton::clicked, this, [] { theUi.PrintGridPage(); });
    connect(AddPageButton(kExportId), &QPushButton::clicked, this, [this] { HandleFrameCommand(kExportId); });
    connect(AddPageButton(kImportId), &QPushButton::clicked, this, [this] { HandleFrameCommand(kImportId); });
    connect(Grid(), &CFlexGrid::Click, this, [this] {
        if (Grid()->GetCol() == ColumnOf(AnalogColumn::Edit) && Grid()->GetRow() >= 1)
            OnEdit();
    });
    connect(Grid(), &CFlexGrid::DblClick, this, [this] {
        if (Grid()->GetRow() >= 1)
            OnEdit();
    });
    Grid()->viewport()->installEventFilter(this);
    Grid()->verticalHeader()->viewport()->installEventFilter(this);
}

CAnaChanInfoFrm::~CAnaChanInfoFrm()
{
    if (m_editor)
        delete m_editor.data();
}

int CAnaChanInfoFrm::ColumnOf(AnalogColumn column) const
{
    return m_rules->Layout().IndexOf(column);
}

bool CAnaChanInfoFrm::TrainRow(int slot) const
{
    return m_rules->TrainModel() && m_rules->RowValues(slot).train;
}

void CAnaChanInfoFrm::SaveRow(int slot, const std::function<void(AnalogRowValues&)>& change)
{
    AnalogRowValues v = m_rules->RowValues(slot);
    change(v);
    // The row keeps its place in the list, filtered or not.
    SaveAnalogRow(*m_table, slot, m_data.m_channels[slot].ListPosition, v);
}

void CAnaChanInfoFrm::BuildColumns()
{
    const AnalogGridLayout& layout = m_rules->Layout();
    const auto flag = [](int yes) {
        return std::vector<GridChoice>{{theUf.LoadLangString(TEXT_YES), 1},
                                       {theUf.LoadLangString(TEXT_NO), 0}};
    };
    std::vector<GridColumn> columns;
    for (int index = 1; index < layout.ColumnCount() - 1; ++index) {
        const AnalogColumn kind = *layout.ColumnAt(index);
        GridColumn c;
        c.header = layout.HeaderText(kind);
        c.widthTwips = layout.WidthTwips(kind);
        c.text = [this, kind](int slot) { return m_rules->CellText(slot, kind); };
        switch (kind) {
        case AnalogColumn::Train:
            c.editor = GridEditor::Choice;
            c.choices = [flag] { return flag(0); };
            c.choiceValue = [this](int slot) { return TrainRow(slot) ? 1 : 0; };
            c.commitChoice = [this](int slot, int train) {
                // A channel changing between train and normal starts afresh, keeping its number.
                if ((train != 0) != TrainRow(slot))
                    RecreateAnalogChannel(*m_table, slot + 1, train != 0);
            };
            break;
        case AnalogColumn::RxFreq:
        case AnalogColumn::TxFreq: {
            const bool rx = kind == AnalogColumn::RxFreq;
            c.editor = GridEditor::Number;
            c.maxLength = 10;
            c.editorFor = [this, rx](int slot) {
                if (!TrainRow(slot))
                    return GridEditor::Number;
                return rx ? GridEditor::Choice : GridEditor::None;
            };
            c.choicesFor = [](int) {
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
            c.clamp = [this, rx](const QString& typed) {
                const ModelState& m = m_data.Model();
                if (rx)
                    return FormatChannelFreq(
                        NormalizeRxFreqText(typed, m.minRxFreq, m.maxRxFreq, theUi.DecimalSep()));
                const auto tx = NormalizeTxFreqText(typed, m.minRxFreq, m.maxRxFreq, theUi.DecimalSep());
                return tx ? FormatChannelFreq(*tx) : QString();
            };
            c.commitText = [this, rx](int slot, const QString& text) {
                const double value = text.isEmpty() ? 0.0 : parseFreq(text);
                AnalogRowValues v = m_rules->RowValues(slot);
                (rx ? v.rxFreq : v.txFreq) = value;
                ApplyFrequencyTalkaround(m_data.m_channels[slot], v.rxFreq, v.txFreq);
                SaveAnalogRow(*m_table, slot, m_data.m_channels[slot].ListPosition, v);
            };
            if (!rx)
                c.readOnly = [this](int slot) { return m_rules->RowValues(slot).onlyRx; };
            break;
        }
        case AnalogColumn::Power:
            c.editor = GridEditor::Choice;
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
            c.choiceValue = [this](int slot) { return m_rules->RowValues(slot).trainTone ? 1 : 0; };
            c.commitChoice = [this](int slot, int data) {
                SaveRow(slot, [data](AnalogRowValues& v) { v.trainTone = data != 0; });
            };
            c.commitText = [this, decode](int slot, const QString& text) {
                // The none entry, and nothing at all, store no tone.
                const QByteArray tone = text.isEmpty() || text == theUf.LoadLangString(TEXT_NONE)
                                            ? QByteArray()
                                            : text.toLatin1().left(TONE_TEXT_LEN - 1);
                SaveRow(slot, [decode, tone](AnalogRowValues& v) { (decode ? v.decode : v.encode) = tone; });
            };
            if (!decode)
                c.readOnly = [this](int slot) { return m_rules->RowValues(slot).onlyRx; };
            break;
        }
        case AnalogColumn::ScanList:
            c.editor = GridEditor::Choice;
            c.choices = [this] {
                std::vector<GridChoice> out;
                for (const auto& [number, name] : m_rules->ScanListChoices())
                    out.push_back({name, number});
                return out;
            };
            c.choiceValue = [this](int slot) { return int(m_data.m_channels[slot].ScanList); };
            c.commitChoice = [this](int slot, int list) {
                SaveRow(slot, [list](AnalogRowValues& v) { v.scanList = uint8_t(list); });
            };
            c.readOnly = [this](int slot) { return TrainRow(slot); };
            break;
        case AnalogColumn::Name:
            c.editor = GridEditor::Text;
            c.maxLength = RECORD_NAME_UNITS - 1;
            c.isName = true;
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

void CAnaChanInfoFrm::OnRowsReloaded()
{
    PublishChannelCounts(m_table->Counts());
}

QString CAnaChanInfoFrm::CheckName(int slot, int row, const QString& name) const
{
    switch (m_table->GridNameRefusal(name, slot)) {
    case 0:
        return {};
    case TEXT_NAME_EMPTY:
        return theUf.LoadLangString(TEXT_NAME_EMPTY);
    default:
        return theUf.LoadLangString(TEXT_NAME_IN_USE_ROW) + QStringLiteral(" %1 ").arg(row) +
               theUf.LoadLangString(TEXT_NAME_IN_USE);
    }
}

void CAnaChanInfoFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    // The train records too: a train dialog may change nothing else of a channel.
    Records().DeclareParts(snapshot);
    snapshot.Add(m_data.m_channelExt);
}

void CAnaChanInfoFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    AddButton()->setText(theUf.LoadLangString(4248));
    DeleteButton()->setText(theUf.LoadLangString(4249));
    findChild<QPushButton*>(QString::number(kEditButtonId))->setText(theUf.LoadLangString(4250));
    findChild<QPushButton*>(QString::number(kPrintId))->setText(theUf.LoadLangString(90039));
    findChild<QPushButton*>(QString::number(kExportId))
        ->setText(theUf.LoadLangString(tablesheetui::TEXT_EXPORT_SHEET));
    findChild<QPushButton*>(QString::number(kImportId))
        ->setText(theUf.LoadLangString(tablesheetui::TEXT_IMPORT_SHEET));
    // One closing button: every change is in the image already.
    if (auto* cancel = findChild<QPushButton*>(QString::number(kCancelId)))
        cancel->hide();
    m_copied = false;
}

void CAnaChanInfoFrm::SelectRow(int row)
{
    if (row < 1 || row >= Grid()->GetRows())
        return;
    Grid()->SetRow(row);
    Grid()->SetCol(0);
    Grid()->SetColSel(Grid()->GetCols() - 1);
}

void CAnaChanInfoFrm::AppendChannelRow(int slot)
{
    // An empty list shows its placeholder row; the first channel takes it.
    const int row = RecordCount() == 0 && Grid()->GetRows() > 1 ? 1 : Grid()->GetRows();
    if (row == Grid()->GetRows())
        theUi.GridInsertRowAt(Grid(), SlotCount(), row);
    Grid()->SetRedraw(false);
    FillGridRow(slot, row);
    SelectRow(row);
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
    const ChannelAddResult added = m_table->Add(m_kind, NewChannelArgs{.train = true});
    if (added.status != ChannelStatus::Ok) {
        theUi.ShowMessage(TEXT_CHANNEL_TABLE_FULL);
        return;
    }
    PublishChannelCounts(m_table->Counts());
    AppendChannelRow(added.number - 1);
    AfterRecordChange();
}

void CAnaChanInfoFrm::RefreshScanListCells()
{
    const int col = ColumnOf(AnalogColumn::ScanList);
    for (int row = 1; row < Grid()->GetRows(); ++row)
        if (const int slot = SlotOfRow(row); slot >= 0)
            Grid()->SetTextMatrix(row, col, m_rules->CellText(slot, AnalogColumn::ScanList));
}

void CAnaChanInfoFrm::OnDelete()
{
    if (RecordCount() <= 1)
        return;
    const int row = Grid()->GetRow();
    const int slot = SlotOfRow(row);
    if (slot < 0)
        return;
    CommitEditor();
    HideEditors();
    bool listsUsed[MAX_SCAN_LISTS];
    for (int i = 0; i < MAX_SCAN_LISTS; ++i)
        listsUsed[i] = m_data.m_scanLists[i].isUsed();
    if (m_table->Delete(m_kind, slot + 1) != ChannelStatus::Ok)
        return;
    PublishChannelCounts(m_table->Counts());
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
    SelectRow(std::min(row, Grid()->GetRows() - 1));
    for (int i = 0; i < MAX_SCAN_LISTS; ++i)
        if (listsUsed[i] != m_data.m_scanLists[i].isUsed()) {
            RefreshScanListCells();
            break;
        }
    AfterRecordChange();
}

void CAnaChanInfoFrm::OnCopyRows()
{
    if (!m_headerPressed)
        return;
    int first = Grid()->GetRow();
    int last = first;
    for (const QModelIndex& index : Grid()->selectionModel()->selectedIndexes()) {
        first = std::min(first, index.row() + 1);
        last = std::max(last, index.row() + 1);
    }
    if (first < 1)
        return;
    m_copyFirst = first;
    m_copyCount = last - first + 1;
    m_copied = true;
}

void CAnaChanInfoFrm::OnPasteRows()
{
    if (!m_headerPressed || !m_copied)
        return;
    CommitEditor();
    HideEditors();
    // The rows copied are read now: the channels they show at this moment are pasted.
    std::vector<int> sources;
    for (int row = m_copyFirst; row < m_copyFirst + m_copyCount; ++row) {
        const int slot = SlotOfRow(row);
        sources.push_back(slot >= 0 ? slot + 1 : 0);
    }
    const ChannelPasteResult pasted = m_table->Paste(m_kind, sources);
    PublishChannelCounts(m_table->Counts());
    if (pasted.status == ChannelStatus::TableFull && pasted.created.empty()) {
        theUi.ShowMessage(TEXT_CHANNEL_TABLE_FULL);
        return;
    }
    for (int i = 0; i < pasted.skipped; ++i)
        theUi.ShowMessage(TEXT_NOT_A_CHANNEL);
    for (const int number : pasted.created)
        AppendChannelRow(number - 1);
    if (pasted.status == ChannelStatus::TableFull)
        theUi.ShowMessage(TEXT_CHANNEL_TABLE_FULL);
    AfterRecordChange();
}

bool CAnaChanInfoFrm::HandleFrameCommand(int id)
{
    return SheetCommand(id, SheetKind::AnalogChannels, m_data,
                        [this] { m_table->Recount(CHANNEL_LIST_ANALOG); });
}

void CAnaChanInfoFrm::OnEdit()
{
    if (RecordCount() == 0 || Grid()->GetRows() <= 1 || m_editor)
        return;
    int row = Grid()->GetRow();
    int slot = SlotOfRow(row);
    if (row < 1 || slot < 0) {
        row = 1;
        slot = SlotOfRow(1);
    }
    if (slot < 0)
        return;
    if (!CommitEditor())
        return;
    HideEditors();
    m_current = {slot, row};
    OpenEditorDialog(TrainRow(slot));
}

void CAnaChanInfoFrm::OpenEditorDialog(bool train)
{
    if (m_editor)
        return;
    CAnaChanEditBase* dialog =
        train ? static_cast<CAnaChanEditBase*>(new CTrainAnaChanEditDlg(m_data, this, m_current, this))
              : new CAnaChanEditDlg(m_data, this, m_current, this);
    dialog->setWindowFlag(Qt::Dialog);
    m_editor = dialog;
    connect(dialog, &QDialog::finished, this, &CAnaChanInfoFrm::EditorFinished);
    // No loop of its own: the dialog is modal, and the page goes on when it finishes.
    dialog->open();
}

void CAnaChanInfoFrm::EditorFinished()
{
    if (m_editor)
        m_editor->deleteLater();
    m_editor = nullptr;
    SelectRow(m_current.row);
    AfterRecordChange();
}

bool CAnaChanInfoFrm::event(QEvent* event)
{
    if (event->type() == CPageMessageEvent::Type(WM_ANALOG_CHANNEL_CHANGED)) {
        const int row = m_current.row;
        if (const int slot = SlotOfRow(row); slot >= 0) {
            FillGridRow(slot, row);
            SelectRow(row);
        }
        return true;
    }
    if (event->type() == CPageMessageEvent::Type(WM_OPEN_CHANNEL_EDITOR)) {
        // Posted by a dialog that has ended: the other dialog opens on the same row.
        OpenEditorDialog(static_cast<CPageMessageEvent*>(event)->WParam() == 1);
        return true;
    }
    return CGridPage::event(event);
}

bool CAnaChanInfoFrm::eventFilter(QObject* watched, QEvent* event)
{
    const bool header = watched == Grid()->verticalHeader()->viewport();
    if (header || watched == Grid()->viewport()) {
        const QEvent::Type type = event->type();
        const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                                type == QEvent::MouseMove;
        auto* mouse = mouseEvent ? static_cast<QMouseEvent*>(event) : nullptr;
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // A press on a row number makes that row current and selects it whole; dragging or
            // Shift selects the rows from there.
            m_headerPressed = header;
            if (header && CommitEditor()) {
                HideEditors();
                const int current = Grid()->GetRow();
                m_headerAnchor = (mouse->modifiers() & Qt::ShiftModifier) && current >= 1 ? current : 0;
                SelectHeaderRows(mouse->position().toPoint());
            }
        } else if (type == QEvent::MouseMove && header && m_headerPressed &&
                   (mouse->buttons() & Qt::LeftButton)) {
            SelectHeaderRows(mouse->position().toPoint());
        } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton && header &&
                   m_headerPressed) {
            const int row = Grid()->verticalHeader()->logicalIndexAt(mouse->position().toPoint()) + 1;
            int first = Grid()->GetRow();
            int last = first;
            for (const QModelIndex& index : Grid()->selectionModel()->selectedIndexes()) {
                first = std::min(first, index.row() + 1);
                last = std::max(last, index.row() + 1);
            }
            if (row >= first && row <= last)
                ShowContextMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return CGridPage::eventFilter(watched, event);
}

void CAnaChanInfoFrm::SelectHeaderRows(const QPoint& pos)
{
    const int row = Grid()->verticalHeader()->logicalIndexAt(pos) + 1;
    if (row < 1 || row >= Grid()->GetRows())
        return;
    if (m_headerAnchor < 1 || m_headerAnchor >= Grid()->GetRows())
        m_headerAnchor = row;
    SelectRow(row);
    QItemSelectionModel* selection = Grid()->selectionModel();
    const int lastCol = Grid()->model()->columnCount() - 1;
    selection->select(QItemSelection(Grid()->model()->index(std::min(row, m_headerAnchor) - 1, 0),
                                     Grid()->model()->index(std::max(row, m_headerAnchor) - 1, lastCol)),
                      QItemSelectionModel::ClearAndSelect);
}

void CAnaChanInfoFrm::ShowContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(theUf.LoadLangString(7962));
    copy->setObjectName(QString::number(kCopyCommand));
    QAction* paste = menu.addAction(theUf.LoadLangString(7963));
    paste->setObjectName(QString::number(kPasteCommand));
    paste->setEnabled(m_copied);
    QAction* chosen = menu.exec(globalPos);
    if (chosen == copy)
        OnCopyRows();
    else if (chosen == paste)
        OnPasteRows();
}
