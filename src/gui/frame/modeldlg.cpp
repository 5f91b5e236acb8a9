/*
 * Offers the radio kind, model, signalling set, band and battery type as dependent lists and, on
 * OK, writes the choice into the global model state and starts the document afresh. A new kind
 * refills the models, a new model refills the signalling sets and bands. Opening the dialog
 * already overwrites g_nSignalSystem and g_nFreqNo, so the constructor saves both first and
 * reject() puts them back unless OnConfirm has set m_applied. OnConfirm asks its questions before
 * it changes the model state, then sets the identity, then the data built from it, and refreshes
 * the main window last.
 */
#include "gui/frame/modeldlg.h"

#include "core/app/documentstate.h"
#include "core/app/modelrules.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/askyesno.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/app/uiglobals.h"
#include "gui/frame/mainframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The model list keeps its base model name under this role; selectedData reads Qt::UserRole, which
// that list leaves unset.
constexpr int kBaseModelRole = Qt::UserRole + 1;

// Looks for the marker file and reads the flags on each call, so the band list and the limits set
// on OK each use the state of their own moment.
BandMarkers currentMarkers()
{
    BandMarkers m;
    m.freqRange = theUf.FileExists(g_strStartDir + QStringLiteral("/FreqRange.txt"));
    m.mhz480 = g_b480MFreq != 0;
    m.mhz527 = g_b527MFreq != 0;
    return m;
}

// A label comes from the text number first, then from the row of the split language list, else
// from the literal. The sub-type travels as item data, since a row number does not tell it.
// Callers set the current row afterwards.
void fillSignals(QComboBox* combo, const std::vector<SignalChoice>& choices)
{
    combo->clear();
    // QStringList::value gives an empty label when a choice points past the end of this list.
    const QStringList listItems =
        theUi.SplitLangList(theUf.LoadLangString(kSignalListText), theUi.DecimalSep());
    for (const SignalChoice& c : choices) {
        QString label = c.literal;
        if (c.textNo)
            label = theUf.LoadLangString(c.textNo);
        else if (c.listItem >= 0)
            label = listItems.value(c.listItem);
        combo->addItem(label, c.subType);
    }
}

// Gives -1 when no row is current, which callers pass on as "no kind" or "no band".
int selectedData(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    return index < 0 ? -1 : combo->itemData(index).toInt();
}

// The object name is the control id as text, so a control can be looked up by its id.
QLabel* label(QWidget* parent, int id, int textNo)
{
    auto* l = new QLabel(theUf.LoadLangString(textNo), parent);
    l->setObjectName(QString::number(id));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QComboBox* list(QWidget* parent, int id)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::number(id));
    c->setMinimumWidth(180);
    return c;
}

} // namespace

// The steps at the end depend on order: the handlers listen to activated, which only user action
// emits, so InitControls and InitSelections can fill the lists without starting the cascade.
CRadioModelDlg::CRadioModelDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    m_kind = list(box, IDC_KIND);
    m_model = list(box, IDC_MODEL);
    m_signal = list(box, IDC_SIGNAL);
    m_band = list(box, IDC_BAND);
    m_battery = list(box, IDC_BATTERY);
    // Kept as a member, unlike the other labels, because ShowBattery hides it together with its
    // list.
    m_batteryLabel = label(box, IDC_BATTERY_LABEL, 1548);
    grid->addWidget(label(box, 1029, 649), 0, 0);
    grid->addWidget(m_kind, 0, 1);
    grid->addWidget(label(box, 1017, 601), 1, 0);
    grid->addWidget(m_model, 1, 1);
    grid->addWidget(label(box, 1018, 602), 2, 0);
    grid->addWidget(m_signal, 2, 1);
    grid->addWidget(label(box, 1019, 603), 3, 0);
    grid->addWidget(m_band, 3, 1);
    grid->addWidget(m_batteryLabel, 4, 0);
    grid->addWidget(m_battery, 4, 1);

    auto* confirm = new QPushButton(theUf.LoadLangString(90000), this);
    confirm->setObjectName(QString::number(IDC_CONFIRM));
    auto* cancel = new QPushButton(theUf.LoadLangString(90001), this);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    // Enter presses OK from the lists; a button with the focus takes Enter for itself.
    confirm->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // The dialog follows the battery row as it shows and hides.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(box);
    layout->addLayout(buttons);
    // Each call places its second widget right after its first, so the pairs must be set in this
    // order to form one chain.
    setTabOrder(m_kind, m_model);
    setTabOrder(m_model, m_signal);
    setTabOrder(m_signal, m_band);
    setTabOrder(m_band, m_battery);
    setTabOrder(m_battery, confirm);
    setTabOrder(confirm, cancel);

    connect(confirm, &QPushButton::clicked, this, &CRadioModelDlg::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the user's choices count; filling the lists changes nothing further.
    connect(m_kind, &QComboBox::activated, this, &CRadioModelDlg::OnKindChange);
    connect(m_model, &QComboBox::activated, this, &CRadioModelDlg::OnModelChange);
    connect(m_signal, &QComboBox::activated, this, &CRadioModelDlg::OnSignalChange);

    // Must come before InitSelections, which overwrites both globals.
    m_openSignalSystem = g_nSignalSystem;
    m_openFreqNo = g_nFreqNo;
    InitControls();
    setWindowTitle(theUf.LoadLangString(1673));
    InitSelections();
    ShowBattery(BatteryTypeShown(g_strModelName));
    theUi.ApplyUiFont(this);
    m_kind->setFocus();
}

// Fills only the lists that need no selection; the models and bands depend on the current kind and
// are filled in InitSelections.
void CRadioModelDlg::InitControls()
{
    m_battery->clear();
    // The row is the stored battery type: text 1546 stands for 0 and text 1547 for 1.
    m_battery->addItem(theUf.LoadLangString(1546));
    m_battery->addItem(theUf.LoadLangString(1547));
    theUi.FillComboFromLangList(m_kind, 648);
    // A document of a sub-type the model's list does not offer shows it all the same.
    fillSignals(m_signal, g_nRadioKind == 2 ? SignalChoicesOnOpen(g_strModelName)
                                            : SignalChoicesOnOpen(g_strModelName, g_byRadioSubType));
}

// The order matters: the kind decides the model list, and the kind and model together decide the
// band list. Without machine data, for a kind other than 2, the copies keep their defaults of 0
// and an empty model name.
void CRadioModelDlg::InitSelections()
{
    if (g_nRadioKind == 2) {
        m_copyKind = 2;
        m_copySignal = g_nSignalSystem;
        m_copyBand = g_nFreqNo;
    } else if (g_pMachineData) {
        const RADIO_IDENT_INFO& ident = g_pMachineData->m_radioIdent;
        m_copyKind = ident.RadioKind;
        m_copySignal = ident.SignalSystem;
        m_copyBand = ident.FreqNo;
        // Without a length the name is read up to its terminating zero.
        m_copyModel = QString::fromUtf16(ident.ModelName);
    }
    theUi.SelectComboByData(m_kind, m_copyKind);
    FillModelList();
    // For kind 2 the signalling number is itself the model's row: with three entries, 2 selects
    // the last and 3 selects none.
    if (g_nRadioKind == 2)
        m_model->setCurrentIndex(g_nSignalSystem >= 0 && g_nSignalSystem < m_model->count() ? g_nSignalSystem
                                                                                            : -1);
    else
        m_model->setCurrentIndex(m_model->findData(m_copyModel, kBaseModelRole));
    FillBandList();
    // The set the document runs, as a load took it from its sub-type.
    theUi.SelectComboByData(m_signal, g_nRadioKind == 2 ? g_byRadioSubType
                                                        : SignalChoiceRun(g_strModelName, g_byRadioSubType));
    g_nSignalSystem = m_copySignal;
    // 0xFF, which OnConfirm stores when no battery is chosen, lies outside the two rows and so
    // shows an empty choice.
    const int battery = g_pMachineData ? g_pMachineData->m_generalSettings.Misc.BatteryType : -1;
    m_battery->setCurrentIndex(battery >= 0 && battery < m_battery->count() ? battery : -1);
    // Replaces the default row FillBandList has just chosen with the document's own band.
    theUi.SelectComboByData(m_band, m_copyBand);
    if (m_band->currentIndex() >= 0)
        g_nFreqNo = selectedData(m_band);
}

// Leaves the first model current, so callers that want another one must select it afterwards.
void CRadioModelDlg::FillModelList()
{
    m_model->clear();
    const int kind = selectedData(m_kind);
    // The previous kind may have been 2, which locks the signalling list below.
    m_signal->setEnabled(true);
    for (const ModelEntry& e : ModelDialogEntries(kind)) {
        QString text = e.literal;
        if (e.textNo)
            text = theUf.LoadLangString(e.textNo);
        else if (e.key)
            text = KeyedLangText(e.key);
        m_model->addItem(text);
        m_model->setItemData(m_model->count() - 1, e.baseModel, kBaseModelRole);
    }
    if (kind == 2)
        m_signal->setEnabled(false);
    m_model->setCurrentIndex(m_model->count() > 0 ? 0 : -1);
}

QString CRadioModelDlg::SelectedBaseModel() const
{
    const int index = m_model->currentIndex();
    return index < 0 ? QString() : m_model->itemData(index, kBaseModelRole).toString();
}

// Replaces the current band by the default row that BandChoices reports for the base model and
// kind.
void CRadioModelDlg::FillBandList()
{
    const BandMarkers markers = currentMarkers();
    int position = 0;
    const std::vector<int> bands = BandChoices(SelectedBaseModel(), selectedData(m_kind), markers, &position);
    m_band->clear();
    for (int band : bands)
        m_band->addItem(BandText(band, markers), band);
    // An empty list gives 0 < 0, which is false, so no row is selected and OnConfirm refuses to go
    // on.
    m_band->setCurrentIndex(position < m_band->count() ? position : -1);
}

// Hiding the row keeps its selection, and OnConfirm stores that selection whether the row shows or
// not.
void CRadioModelDlg::ShowBattery(bool shown)
{
    m_battery->setVisible(shown);
    m_batteryLabel->setVisible(shown);
}

// Cancel, Escape and the refusals within OnConfirm all end here; the connection names
// QDialog::reject, but the call is virtual.
void CRadioModelDlg::reject()
{
    // Opening took the signalling set and band of the image; nothing was chosen, so they go back.
    if (!m_applied) {
        g_nSignalSystem = m_openSignalSystem;
        g_nFreqNo = m_openFreqNo;
    }
    QDialog::reject();
}

// Selecting a row in code does not emit activated, so the model's handler is called directly for
// the new first model.
void CRadioModelDlg::OnKindChange()
{
    FillModelList();
    OnModelChange();
}

// Base model, battery row, signalling sets and bands follow in turn, each taken from the newly
// selected entry.
void CRadioModelDlg::OnModelChange()
{
    const QString base = SelectedBaseModel();
    ShowBattery(BatteryTypeShown(base));
    int position = 0;
    fillSignals(m_signal, SignalChoicesForModel(base, &position));
    m_signal->setCurrentIndex(position < m_signal->count() ? position : -1);
    FillBandList();
}

void CRadioModelDlg::OnSignalChange()
{
    FillBandList();
}

// Returns in three ways: silently with the dialog still open when a list has no selection, through
// reject() when nothing is to change or the user declines, and through accept() once the new model
// is in place.
void CRadioModelDlg::OnConfirm()
{
    // Every value comes from a list; without a model, signalling set or band there is nothing to
    // apply.
    if (m_model->currentIndex() < 0 || m_signal->currentIndex() < 0 || m_band->currentIndex() < 0 ||
        m_kind->currentIndex() < 0)
        return;
    // The whole choice is read from the lists before any global changes, and the later steps work
    // from this copy.
    ModelChoice choice;
    choice.kind = selectedData(m_kind);
    choice.baseModel = SelectedBaseModel();
    choice.entryIndex = m_model->currentIndex();
    choice.subType = selectedData(m_signal);
    choice.band = selectedData(m_band);

    if (!g_bFileNewDialog) {
        const CurrentModel current{g_nRadioKind, g_strModelName, g_byRadioSubType, g_nFreqNo};
        // The same model chosen again counts as Cancel, so the document is not reset.
        if (ChoiceChangesNothing(choice, current)) {
            reject();
            return;
        }
        const QString question = theUf.LoadLangString(609);
        if (!AskYesNoOver(this, theUf.LoadLangString(90006), question, s_ask, true)) {
            reject();
            return;
        }
    }

    // May be null, so each use below is guarded.
    CMainFrame* frame = g_pMainFrame.load();
    // Pages write back into the image of the model they were opened for.
    if (frame)
        frame->OnWindowCloseAll();
    // The new model replaces the document: what it holds unsaved is asked about, as New asks
    // before the dialog opens.
    if (!g_bFileNewDialog && frame && !frame->AskSaveBeforeDiscard()) {
        reject();
        return;
    }
    // From here on the globals hold the new model, and reject() must no longer restore the old
    // values.
    m_applied = true;

    // Must be read before g_strModelName changes; it decides below whether the open file can be
    // reloaded as a repeater document.
    const bool wasRepeater = IsRepeaterModel(g_strModelName);
    g_nFreqNo = choice.band;
    g_byRadioSubType = uint8_t(ChosenSubType(choice));
    g_nSignalSystem = ChosenSignalSystem(choice);
    g_strModelName = ChosenModelName(choice);
    g_nRadioKind = choice.kind;
    BandLimits(choice.band, currentMarkers(), &g_dMinRxFreq, &g_dMaxRxFreq);
    g_dwIdentFreq = 49950000;
    g_nIdentOpt1 = g_nIdentOpt2 = g_nIdentOpt3 = 0;

    if (IsRepeaterModel(g_strModelName)) {
        if (g_bFileNewDialog)
            g_strFileName.clear();
        // The open file is a radio data file when the model was a radio's: the repeater starts
        // from an empty document then.
        // The open file was taken as GBK where it reads both ways: it reads so again.
        g_RepeaterData.ReloadDocument(wasRepeater ? g_strFileName : QString(), true);
        // A reloaded file's band takes the limits; the band chosen is the one stored.
        BandLimits(choice.band, currentMarkers(), &g_dMinRxFreq, &g_dMaxRxFreq);
        g_RepeaterData.StoreModelInfo();
    }
    // Runs once the identity globals are set, and before the battery type and offset text are
    // stored, so the defaults cannot overwrite those two.
    if (g_pMachineData)
        g_pMachineData->InitAllDefaults();
    SetDocumentModified(false);
    g_bFromRadio = 0;
    if (g_pMachineData) {
        const int battery = m_battery->currentIndex();
        g_pMachineData->m_generalSettings.Misc.BatteryType = battery < 0 ? 0xFF : uint8_t(battery);
    }
    // Cleared only now because ReloadDocument above still needed the old name.
    g_strFileName.clear();
    if (g_pMachineData)
        g_pMachineData->m_channelOffsetText = QStringLiteral("0.000000");
    if (frame) {
        // The title, tree and menu are rebuilt last, when the model state they show is final.
        frame->OnSetText();
        frame->RebuildTreeAndMenu();
    }
    accept();
}
