/*
 * The shared body of the normal and the train channel dialog. SetUp lays out the controls, ties
 * the widgets to m_form through m_mirror, registers a handler per control and loads the row the
 * list page chose. A change in a widget reaches Notify, which runs the handler for that control.
 * LoadChannel fills the form and keeps a copy of it, and SaveChannel writes back what differs from
 * that copy. Stepping and closing first check the name, then save and tell the page; once
 * m_finished is set the dialog stores nothing more.
 */
#include "gui/pages/channels/analogeditbase.h"

#include "core/analog/analogchannelrules.h"
#include "core/analog/analogeditrules.h"
#include "core/analog/analoggrid.h"
#include "core/app/ufapp.h"
#include "core/base/cnumber.h"
#include "core/channels/channelfreq.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/tonecodes.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/qtcombox.h"
#include "gui/controls/subspin.h"
#include "gui/pages/channels/channelpagekit.h"
#include "gui/pages/formmirror.h"
#include "gui/pages/formpage.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pagemessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace AnalogEditId;
using namespace AnalogDlgId;

namespace {

// The number of the text shown when OptB1 is 0. ApplyTimeOut and SaveChannel recognise the off
// state by comparing the shown text with it.
constexpr int kTimeOutOff = 4882;
constexpr double kOffsetLimit = kChannelOffsetLimitMhz;
constexpr const char* kDigits = "0123456789";

// The controls that a receive-only channel cannot use.
constexpr int kTxSide[] = {TxFreq,       Admit, Encode,    Power, TimeOut,   TimeOutSpin, PreAlert,
                           PreAlertSpin, ReKey, ReKeySpin, Reset, ResetSpin, GpsRevert,   TxSignalling};
// These need a time-out to be set. They are in kTxSide as well, so whatever enables them has to
// look at the receive-only box too.
constexpr int kTimeOutCompanions[] = {PreAlert, PreAlertSpin, ReKey, ReKeySpin, Reset, ResetSpin};

// Check boxes and the record flags they hold.
struct CheckField {
    int id;
    uint8_t CHANNEL_INFO::*field;
};
// A box is shown checked only when its flag is exactly 1, and a changed box stores 1 or 0. A flag
// with another value shows unchecked and stays as it is until the user changes the box.
constexpr CheckField kChecks[] = {
    {AutoStartScan, &CHANNEL_INFO::FlagE5},   {CallIndication, &CHANNEL_INFO::FlagE3},
    {Talkaround, &CHANNEL_INFO::FlagE6},      {AlarmAck, &CHANNEL_INFO::FlagE2},
    {Whisper, &CHANNEL_INFO::FlagE9},         {InhibitTalkaround, &CHANNEL_INFO::FlagE7},
    {AlarmIndication, &CHANNEL_INFO::FlagE1}, {LoneWorker, &CHANNEL_INFO::FlagE8},
    {BeatShift, &CHANNEL_INFO::FlagE10},      {Compandor, &CHANNEL_INFO::FlagA4},
    {Scrambler, &CHANNEL_INFO::FlagA5},       {Emphasis, &CHANNEL_INFO::FlagA3},
    {DcsTurnOff, &CHANNEL_INFO::FlagA7},      {Vox, &CHANNEL_INFO::FlagE4},
};

// Lists selected by item data and the 8-bit fields they hold.
struct ListField {
    int id;
    uint8_t CHANNEL_INFO::*field;
};
constexpr ListField kDataLists[] = {
    {Spacing, &CHANNEL_INFO::Bandwidth},  {AnalogEditId::ScanList, &CHANNEL_INFO::ScanList},
    {RxSignalling, &CHANNEL_INFO::OptA1}, {EmergencySystem, &CHANNEL_INFO::EmergencySystem},
    {Power, &CHANNEL_INFO::OptC1},        {RxSquelchMode, &CHANNEL_INFO::OptA9},
    {Admit, &CHANNEL_INFO::OptC3},        {TxSignalling, &CHANNEL_INFO::OptA2},
};
// Lists stored by their selection index.
constexpr ListField kIndexLists[] = {
    {AutoReset, &CHANNEL_INFO::OptA8},
    {MoniSquelch, &CHANNEL_INFO::OptA10},
    {ChangeChanSquelch, &CHANNEL_INFO::OptA11},
    {ForcedMoni, &CHANNEL_INFO::OptA12},
};

// Controls the train dialog keeps but does not show (with their labels).
constexpr int kHiddenInTrain[] = {AutoStartScan,
                                  1356,
                                  1424,
                                  1426,
                                  TailRevert,
                                  1461,
                                  DcsTurnOff,
                                  Vox,
                                  Talkaround,
                                  InhibitTalkaround,
                                  RxFreq,
                                  1446,
                                  Decode,
                                  1464,
                                  RxSquelchMode,
                                  1466,
                                  Personality,
                                  1463,
                                  RxSignalling,
                                  1470,
                                  AutoReset,
                                  1462,
                                  CallIndication,
                                  AlarmIndication,
                                  AlarmAck,
                                  TxFreq,
                                  1447,
                                  Encode,
                                  1465,
                                  PreAlert,
                                  PreAlertSpin,
                                  1449,
                                  ReKey,
                                  ReKeySpin,
                                  1450,
                                  Reset,
                                  ResetSpin,
                                  1451,
                                  Admit,
                                  1445,
                                  EmergencySystem,
                                  1457,
                                  TxSignalling,
                                  1471,
                                  Offset,
                                  1472,
                                  TxCopy,
                                  RxCopy};
// Never shown in either dialog.
constexpr int kNeverShown[] = {MoniSquelch,       1467, ChangeChanSquelch, 1468,    ForcedMoni, 1469,
                               GpsRevert,         1455, LoneWorker,        Whisper, BeatShift,  Mixed,
                               DesignatedDigital, 3883, PreferredTx,       3884,    Cancel};

QString channelName(const CHANNEL_INFO& ch)
{
    return theUf.WideFieldToString(ch.Name, int(sizeof ch.Name));
}

// The form shows numbers with the decimal sign of the user interface, while the conversion is
// given a point. With a comma as the sign, "145,5" is read as "145.5".
double parseNumber(const QString& text)
{
    QString t = text.trimmed();
    t.replace(theUi.DecimalSep(), u'.');
    return olvy::cStrToDouble(t);
}

// Keeps the low eight bits, so item data with all bits set is stored as 255.
uint8_t narrow8(uint32_t v)
{
    return uint8_t(v & 0xFF);
}

} // namespace

CAnaChanEditBase::CAnaChanEditBase(CMachineData& data, CGridPage* page, AnalogChannelCursor& current,
                                   bool train, QWidget* parent)
    : QDialog(parent), m_data(data), m_page(page), m_current(current), m_train(train),
      m_table(std::make_unique<ChannelTable>(data))
{
    setObjectName(QString::number(train ? 15055 : 182));
    setModal(true);
}

CAnaChanEditBase::~CAnaChanEditBase()
{
    // Edits losing the focus while the widgets go must reach nothing.
    delete m_mirror;
    m_mirror = nullptr;
}

QString CAnaChanEditBase::Text(int number) const
{
    return theUf.LoadLangString(number);
}

// Gives null before SetUp has made the mirror and after the destructor has dropped it, so callers
// test the result.
QWidget* CAnaChanEditBase::ControlWidget(int id) const
{
    return m_mirror ? m_mirror->Widget(id) : nullptr;
}

// The row box is the source of the shown row. Text that is no number gives 0, which is the header
// row of the grid.
int CAnaChanEditBase::ShownRow() const
{
    return m_form.Text(Row).toInt();
}

std::vector<FormItem> CAnaChanEditBase::CommonControls() const
{
    using K = FormItemKind;
    return {
        {.kind = K::Edit, .id = Row, .text = 4883, .label = 1439, .spin = RowSpin, .maxLength = 4},
        {.kind = K::Edit, .id = Name, .text = 4800, .label = 1391, .maxLength = 16},
        {.kind = K::List, .id = Spacing, .text = 4803, .label = 1441},
        {.kind = K::List, .id = AnalogEditId::ScanList, .text = 4831, .label = 1453},
        {.kind = K::Check, .id = AutoStartScan, .text = 4820},
        {.kind = K::List, .id = TailRevert, .text = 4835, .label = 1461},
        {.kind = K::Check, .id = DcsTurnOff, .text = 4903},
        {.kind = K::Check, .id = Vox, .text = 4907},
        {.kind = K::Check, .id = Emphasis, .text = 4832},
        {.kind = K::Check, .id = Compandor, .text = 4833},
        {.kind = K::Check, .id = OnlyRx, .text = 4805},
        {.kind = K::Check, .id = Scrambler, .text = 4834},
        {.kind = K::Check, .id = Talkaround, .text = 4821},
        {.kind = K::Check, .id = InhibitTalkaround, .text = 4822},
    };
}

// The order of the steps matters. The widgets are laid out before the mirror attaches to them, and
// the lists are filled before the row is loaded, because loading selects entries that must already
// be there. The row comes last, since it can already end the dialog when the channel is of the
// other kind.
void CAnaChanEditBase::SetUp()
{
    using K = FormItemKind;
    std::vector<FormItem> items = CommonControls();
    for (const FormItem& item : OwnControls())
        items.push_back(item);
    const auto hiddenInTrain = [](int id) {
        return std::find(std::begin(kHiddenInTrain), std::end(kHiddenInTrain), id) !=
               std::end(kHiddenInTrain);
    };
    // The time-out box offers off and then 15 to 495 in steps of 5. SaveChannel stores the number
    // divided by 5, so the largest, 495, becomes 99 and fits the 8-bit field.
    const std::vector<FormItem> sides = {
        {.kind = K::Group, .id = 15009, .text = 5242},
        EditItem(RxFreq, 4904, {.label = 1446, .maxLength = 10, .allowed = kDigits, .decimalPoint = true}),
        {.kind = K::ToneList, .id = Decode, .text = 4841, .label = 1464},
        {.kind = K::List, .id = RxSquelchMode, .text = 4843, .label = 1466},
        {.kind = K::List, .id = Personality, .text = 4840, .label = 1463},
        {.kind = K::List, .id = RxSignalling, .text = 4829, .label = 1470},
        {.kind = K::List, .id = AutoReset, .text = 4836, .label = 1462},
        {.kind = K::Check, .id = CallIndication, .text = 4819},
        {.kind = K::Check, .id = AlarmIndication, .text = 4817},
        {.kind = K::Check, .id = AlarmAck, .text = 4818},
        {.kind = K::Group, .id = 15010, .text = 5243},
        EditItem(TxFreq, 4905, {.label = 1447, .maxLength = 10, .allowed = kDigits, .decimalPoint = true}),
        {.kind = K::ToneList, .id = Encode, .text = 4842, .label = 1465},
        EditItem(TimeOut, 4808,
                 {.label = 1448,
                  .spin = TimeOutSpin,
                  .maxLength = 3,
                  .mode = 1,
                  .spinTexts = OffThenNumbers(kTimeOutOff, 15, 495, 5)}),
        EditItem(PreAlert, 4809, {.label = 1449, .spin = PreAlertSpin, .maxLength = 2, .hi = 10, .step = 1}),
        EditItem(ReKey, 4810, {.label = 1450, .spin = ReKeySpin, .maxLength = 2, .hi = 60, .step = 1}),
        EditItem(Reset, 4811, {.label = 1451, .spin = ResetSpin, .maxLength = 3, .hi = 255, .step = 1}),
        {.kind = K::List, .id = Power, .text = 4802, .label = 1444},
        {.kind = K::List, .id = Admit, .text = 4804, .label = 1445},
        {.kind = K::List, .id = EmergencySystem, .text = 4816, .label = 1457},
        {.kind = K::List, .id = TxSignalling, .text = 4830, .label = 1471},
        // The offsets the radio can use: a typed 80 is the largest, said, not a fallback.
        {.kind = K::Edit,
         .id = Offset,
         .text = 4908,
         .label = 1472,
         .maxLength = 10,
         .allowed = "-0123456789",
         .decimalPoint = true,
         .lo = -kOffsetLimit,
         .hi = kOffsetLimit,
         .step = kChannelOffsetStepMhz},
        {.kind = K::Button, .id = TxCopy, .text = 90054},
        {.kind = K::Button, .id = RxCopy, .text = 90063},
        {.kind = K::List, .id = MoniSquelch, .text = 4849, .label = 1467},
        {.kind = K::List, .id = ChangeChanSquelch, .text = 4850, .label = 1468},
        {.kind = K::List, .id = ForcedMoni, .text = 4851, .label = 1469},
        {.kind = K::List, .id = GpsRevert, .text = 4878, .label = 1455},
        {.kind = K::Check, .id = LoneWorker, .text = 4823},
        {.kind = K::Check, .id = Whisper, .text = 4824},
        {.kind = K::Check, .id = BeatShift, .text = 4825},
        {.kind = K::Check, .id = Mixed, .text = 4929},
        {.kind = K::List, .id = DesignatedDigital, .text = 4930, .label = 3883},
        {.kind = K::List, .id = PreferredTx, .text = 4931, .label = 3884},
        {.kind = K::Button, .id = Ok, .text = 90008},
        {.kind = K::Button, .id = Help, .text = 90040},
        {.kind = K::Button, .id = Cancel, .text = 90001},
    };
    items.insert(items.end(), sides.begin(), sides.end());
    // The train dialog's own controls carry the labels of the common controls it does not show.
    std::vector<int> ownLabels;
    for (const FormItem& item : OwnControls())
        ownLabels.push_back(item.label);
    if (m_train)
        for (FormItem& item : items)
            if (hiddenInTrain(item.id))
                item.label = 0;

    QVBoxLayout* layout = ScrollingFormLayout(this);
    // A click on the row arrows (or anywhere off a control) leaves the focus where it is: a name
    // being typed is checked once, by the step, not first by the scroll area taking the focus.
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("formScroll")))
        scroll->setFocusPolicy(Qt::NoFocus);
    LayOutFormItems(this, layout, items);
    FitToScreen(this);
    setWindowTitle(Text(4871));
    if (auto* row = findChild<QLineEdit*>(QString::number(Row)))
        row->setReadOnly(true);

    m_mirror = new CFormMirror(m_form, this);
    m_mirror->PairSpin(TimeOut, TimeOutSpin, 1);
    m_mirror->PairSpin(PreAlert, PreAlertSpin, 0);
    m_mirror->PairSpin(ReKey, ReKeySpin, 0);
    m_mirror->PairSpin(Reset, ResetSpin, 0);
    m_mirror->Attach();
    // The arrows are not paired with the row box as the other spins are with theirs: a click must
    // check the name and save the channel before the row may change, which is what StepChannel
    // does.
    if (CSubSpin* spin = m_mirror->Spin(RowSpin)) {
        connect(spin->UpButton(), &QToolButton::clicked, this, [this] { StepChannel(1); });
        connect(spin->DownButton(), &QToolButton::clicked, this, [this] { StepChannel(-1); });
    }
    // In a QDialog push buttons are auto-default from the start, so Return in an edit box would
    // press one. With that off, keyPressEvent alone decides what Return does.
    for (QWidget* w : findChildren<QPushButton*>())
        static_cast<QPushButton*>(w)->setAutoDefault(false);
    // The tone lists report their focus leaving to the dialog; the name tells why it left.
    for (int id : {Decode, Encode, Name})
        if (QWidget* w = m_mirror->Widget(id))
            w->installEventFilter(this);
    connect(m_mirror, &CFormMirror::Changed, this, &CAnaChanEditBase::Notify);

    for (int id : kNeverShown)
        m_form.Show(id, false);
    if (m_train) {
        // A label number that one of the dialog's own controls has taken over stays visible,
        // although the list names it.
        for (int id : kHiddenInTrain)
            if (std::find(ownLabels.begin(), ownLabels.end(), id) == ownLabels.end())
                m_form.Show(id, false);
        // The list page keeps the scan list cell of a train row read-only in the same way.
        m_form.Enable(AnalogEditId::ScanList, false);
    }

    On(OnlyRx, [this] { ApplyReceiveOnly(false); });
    On(AlarmIndication, [this] { UpdateAlarmAckAvailability(m_form); });
    On(AnalogEditId::ScanList, [this] { UpdateAutoScanAvailability(m_form); });
    On(EmergencySystem, [this] { UpdateLoneWorkAvailability(m_form); });
    On(RxSignalling, [this] { UpdateTalkaroundAvailability(m_form, nullptr); });
    On(TxSignalling, [this] { UpdateTalkaroundAvailability(m_form, nullptr); });
    On(Decode, [this] { OnPersonalityOrDecodeChanged(); });
    On(Personality, [this] { OnPersonalityOrDecodeChanged(); });
    On(RxSquelchMode, [this] { OnRxSquelchChanged(); });
    On(RxFreq, [this] { OnFreqLeave(RxFreq); });
    On(TxFreq, [this] { OnFreqLeave(TxFreq); });
    On(Offset, [this] { OnOffsetLeave(); });
    On(TxCopy, [this] { CopyFreq(RxFreq, TxFreq); });
    On(RxCopy, [this] { CopyFreq(TxFreq, RxFreq); });
    On(TimeOut, [this] { ApplyTimeOut(); });
    On(Mixed, [this] { ApplyMixedChannel(); });
    On(Ok, [this] { SaveAndClose(); });
    On(Help, [this] { theUi.ShowHelpTopic(Text(92035)); });
    On(Name, [this] {
        // A message box or another window taking the focus is no leave of the user's.
        if (m_nameLeftBy != Qt::ActiveWindowFocusReason && m_nameLeftBy != Qt::PopupFocusReason)
            CheckName();
    });

    FillLists();
    SetUpOwn();
    theUi.ApplyUiFont(this);
    // The row edit shows the row the list page chose; that loads its channel.
    m_form.SetText(Row, QString::number(m_current.row));
    // The row box has no handler in Notify, so the load is called by hand, here and in
    // StepChannel.
    OnRowChanged();
}

void CAnaChanEditBase::Notify(int id)
{
    // A dialog that has stored its channel and ended (or handed its row on) reacts to nothing:
    // its controls still show a channel that is no longer the current one.
    if (m_finished)
        return;
    if (const auto it = m_handlers.find(id); it != m_handlers.end())
        it->second();
}

// The filter sees the event before the widget does, so the reason for leaving the name is known by
// the time the name's handler asks for it. The event is only watched and goes on as usual.
bool CAnaChanEditBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_mirror) {
        const int id = CFormMirror::ControlId(watched);
        if (id == Name) {
            m_nameLeftBy = static_cast<QFocusEvent*>(event)->reason();
        } else if (id == Decode) {
            // A typed tone takes effect when the focus leaves its box. The decode tone also bears
            // on the squelch modes; both tones bear on talkaround.
            OnPersonalityOrDecodeChanged();
            UpdateTalkaroundAvailability(m_form, nullptr);
        } else if (id == Encode) {
            UpdateTalkaroundAvailability(m_form, nullptr);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the lists that stay the same from channel to channel. Personality, RxSquelchMode and Admit
// are not among them: OnRowChanged has them filled again with each channel it loads.
void CAnaChanEditBase::FillLists()
{
    const QChar sep = theUi.DecimalSep();
    m_form.SetEntries(Power, {{Text(4855), 0}, {Text(4857), 2}});
    m_form.SetEntries(PreferredTx, {{Text(7882), 0}, {Text(7883), 1}});
    std::vector<FormEntry> digital;
    // The first entry carries 0, so channels are entered by number and not by slot: slot 0 carries
    // 1. One walk over the slots serves both lists, digital channels going to one and analog
    // channels to the other.
    std::vector<FormEntry> gps{{Text(4874), 0}};
    for (int s = 0; s < MAX_CHANNELS; ++s) {
        const uint8_t list = m_table->ListOf(s);
        if (list == CHANNEL_LIST_DIGITAL)
            digital.push_back({channelName(m_data.m_channels[s]), uint32_t(s + 1)});
        else if (list == CHANNEL_LIST_ANALOG)
            gps.push_back({channelName(m_data.m_channels[s]), uint32_t(s + 1)});
    }
    m_form.SetEntries(DesignatedDigital, std::move(digital));
    m_form.SetEntries(GpsRevert, std::move(gps));

    std::vector<FormEntry> scan;
    for (const auto& [number, name] : AnalogGridRules(*m_table).ScanListChoices())
        scan.push_back({name, uint32_t(number)});
    m_form.SetEntries(AnalogEditId::ScanList, std::move(scan));

    std::vector<FormEntry> emergency{{Text(TEXT_NO_TONE), 0}};
    // Signal system 2 takes its emergency systems from the five-tone table, the others from the
    // MDC table. An entry keeps the number of its system even with gaps: with the first and fourth
    // in use, the data are 1 and 4.
    const bool fiveTone = m_data.Model().signalSystem == 2;
    const EMERGENCY_SYSTEM_INFO* systems = fiveTone ? m_data.m_emergencyFiveTone : m_data.m_emergencyMdc;
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i)
        if (systems[i].isUsed())
            emergency.push_back(
                {Text(fiveTone ? 1693 : 1694) + QStringLiteral(" %1").arg(i + 1), uint32_t(i + 1)});
    m_form.SetEntries(EmergencySystem, std::move(emergency));

    m_form.SetEntries(Spacing, {{QStringLiteral("12.5").replace(u'.', sep), 0},
                                {QStringLiteral("20"), 1},
                                {QStringLiteral("25"), 2}});

    std::vector<FormEntry> rx{{Text(TEXT_NO_TONE), 0}};
    // Adds the systems in use, numbered from firstData, so that one stored byte tells both the
    // kind and the system. MDC starts at 9, so its third system carries 11 even when the second is
    // unused; two-tone starts at 17 and DTMF at 25.
    const auto addSystems = [&](int text, int firstData, int count, auto&& used) {
        for (int i = 0; i < count; ++i)
            if (used(i))
                rx.push_back({Text(text) + QStringLiteral(" %1").arg(i + 1), uint32_t(firstData + i)});
    };
    if (m_data.Model().signalSystem == 2)
        addSystems(3000, 1, MAX_FIVE_TONE_SYSTEMS,
                   [this](int i) { return m_data.m_fiveToneSystems[i].isUsed(); });
    else
        addSystems(1688, 9, MAX_MDC_SYSTEMS, [this](int i) { return m_data.m_mdcSystems[i].isUsed(); });
    // The two-tone systems need both: a model that has them and the marker.
    if ((m_data.Model().signalSystem == 3 || m_data.Model().signalSystem == 4) &&
        ChannelMarkerPresent(QStringLiteral("Tone2.txt")))
        addSystems(2611, 17, MAX_TWO_TONE_SYSTEMS,
                   [this](int i) { return m_data.m_twoToneSystems[i].isUsed(); });
    if (m_data.Model().signalSystem == 4)
        addSystems(4880, 25, 7, [this](int i) { return m_data.m_dtmfSystems[i].isUsed(); });
    m_form.SetEntries(RxSignalling, std::move(rx));
    m_form.SetEntries(TxSignalling, {{Text(TEXT_NO_TONE), 0}});
    // A control and its label are shown separately and need the same condition: 1470 belongs to
    // RxSignalling, 1471 to TxSignalling and 1462 to AutoReset. Signal system 2 shows AutoReset in
    // place of the two signalling lists. SetUp has already hidden these in the train dialog, so
    // each condition repeats the train test; without it the call would show them again.
    m_form.Show(RxSignalling, !m_train && m_data.Model().signalSystem != 2);
    m_form.Show(1470, !m_train && m_data.Model().signalSystem != 2);
    m_form.Show(TxSignalling, !m_train && m_data.Model().signalSystem != 2);
    m_form.Show(1471, !m_train && m_data.Model().signalSystem != 2);
    m_form.Show(AutoReset, !m_train && m_data.Model().signalSystem == 2);
    m_form.Show(Vox, !m_train && !m_data.Model().Traits().noAnalogVox);
    m_form.Show(1462, !m_train && m_data.Model().signalSystem == 2);

    // These lists, down to AutoReset, are stored by position and carry no data. Changing the order
    // of their texts would change the meaning of stored channels.
    m_form.SetEntryTexts(MoniSquelch, {Text(4844), Text(4845)});
    m_form.SetEntryTexts(ChangeChanSquelch, {Text(4843), Text(4849)});
    m_form.SetEntryTexts(ForcedMoni, {Text(4852), Text(4853), Text(4854)});
    m_form.SetEntryTexts(TailRevert, {QStringLiteral("120"), QStringLiteral("180")});
    m_form.SetEntryTexts(AutoReset, {Text(1011), Text(4837), Text(4838), Text(4839)});

    // The tone lists as the shared filler builds them.
    const QStringList tones = ToneChoiceList(9, Text(90025));
    m_form.SetEntryTexts(Decode, {tones.begin(), tones.end()});
    m_form.SetEntryTexts(Encode, {tones.begin(), tones.end()});
}

// Returns a text number, not the text itself. FillPersonalityList puts the personality's number
// behind it.
int CAnaChanEditBase::PersonalText() const
{
    if (!m_data.Model().Traits().personalTexts)
        return 4877;
    return m_data.Model().signalSystem == 2 ? 3426 : 3425;
}

// Must run before LoadChannel, which selects the stored personality among these entries. Only
// personalities in use are offered, under their own numbers: with the first and third in use the
// data are 1 and 3. An entry for none exists only with signal system 2.
void CAnaChanEditBase::FillPersonalityList()
{
    std::vector<FormEntry> entries;
    if (m_data.Model().signalSystem == 2)
        entries.push_back({Text(TEXT_NO_TONE), 0});
    for (int i = 0; i < MAX_PERSONALITIES; ++i)
        if (m_data.m_personalities[i].isUsed())
            entries.push_back({Text(PersonalText()) + QString::number(i + 1), uint32_t(i + 1)});
    m_form.SetEntries(Personality, std::move(entries));
    // Models with personalTexts use one text for the label and the entries; the others have a
    // separate text for the label.
    m_form.SetText(1463, Text(m_data.Model().Traits().personalTexts ? PersonalText() : 4840));
    m_form.SetCurSel(Personality, 0);
}

// The third entry is offered only for squelch modes other than 0 and 2: mode 1 gives the choices
// 0, 1 and 2, mode 2 only 0 and 1. The choice made before is looked up again by its data, because
// the entries have been replaced.
void CAnaChanEditBase::FillAdmitList(uint32_t squelchMode)
{
    const uint32_t previous = m_form.SelData(Admit);
    std::vector<FormEntry> entries{{Text(4858), 0}, {Text(4859), 1}};
    if (squelchMode != 0 && squelchMode != 2)
        entries.push_back({Text(4860), 2});
    m_form.SetEntries(Admit, std::move(entries));
    m_form.SelectByData(Admit, previous);
}

void CAnaChanEditBase::OnRxSquelchChanged()
{
    FillAdmitList(m_form.SelData(RxSquelchMode));
}

// A change runs down a chain: personality and decode tone decide the squelch modes on offer, and
// the squelch mode decides the admit choices. The order must stay, since each step reads what the
// one before has set. No record is passed because the user's entries count here, not the stored
// ones.
void CAnaChanEditBase::OnPersonalityOrDecodeChanged()
{
    FillRxSquelchModeCombo(m_form, nullptr, [this](int n) { return Text(n); });
    OnRxSquelchChanged();
}

// The range is tested before the slot is used as an index, so a slot of -1 simply gives false.
bool CAnaChanEditBase::SlotIsTrain(int slot) const
{
    return HasTrainChannels(m_data.Model()) && slot >= 0 && slot < MAX_CHANNELS &&
           m_data.m_channels[slot].UseExtension == 1;
}

// Sets the selection and the text separately because a tone need not be in the list: the index
// then stays -1 and the text alone shows the tone. An empty tone shows as the text for none.
void CAnaChanEditBase::SetTone(int id, const QByteArray& tone)
{
    const QString text = tone.isEmpty() ? Text(TEXT_NO_TONE) : QString::fromLatin1(tone);
    int index = -1;
    if (const FormControl* c = m_form.Find(id))
        for (size_t i = 0; i < c->entries.size(); ++i)
            if (c->entries[i].text == text) {
                index = int(i);
                break;
            }
    m_form.SetCurSel(id, index);
    m_form.SetText(id, text);
}

// The way back from SetTone: the text for none, with or without spaces around it, gives an empty
// tone. Other text is cut to TONE_TEXT_LEN - 1 characters. SaveChannel has the decode tone trimmed
// and takes the encode tone as typed.
QByteArray CAnaChanEditBase::ToneOf(int id, bool trim) const
{
    QString t = m_form.Text(id);
    if (trim)
        t = t.trimmed();
    if (t.trimmed() == Text(TEXT_NO_TONE))
        return {};
    return t.toLatin1().left(TONE_TEXT_LEN - 1);
}

// Turning receive only on disables the transmit side and also clears the three boxes that make no
// sense without it. Turning it off enables everything first, and the rules called after that take
// back what they do not allow. The stored record is handed to the Vox rule only during a load; on
// a click the form alone counts.
void CAnaChanEditBase::ApplyReceiveOnly(bool fromRecord)
{
    const bool on = m_form.IsChecked(OnlyRx);
    for (int id : kTxSide)
        m_form.Enable(id, !on);
    for (int id : {Vox, Talkaround, InhibitTalkaround}) {
        m_form.Enable(id, !on);
        if (on)
            m_form.SetChecked(id, false);
    }
    if (on)
        return;
    const CHANNEL_INFO* record = fromRecord ? &m_data.m_channels[m_current.slot] : nullptr;
    UpdateVoxAvailability(m_form, m_data.m_generalSettings.Vox.bVox != 0, record);
    // Skipped during a load, because the frequency box then still holds the text of the previous
    // channel, and OnFreqLeave would take it for a change typed into the new one.
    if (!m_loading)
        OnFreqLeave(RxFreq);
}

void CAnaChanEditBase::ApplyTimeOut()
{
    const bool off = m_form.Text(TimeOut) == Text(kTimeOutOff);
    // The receive-only test is needed here too; without it a time-out other than off would enable
    // these controls on a channel that cannot transmit.
    for (int id : kTimeOutCompanions)
        m_form.Enable(id, !off && !m_form.IsChecked(OnlyRx));
}

void CAnaChanEditBase::ApplyMixedChannel()
{
    const bool mixed = m_form.IsChecked(Mixed);
    m_form.Enable(DesignatedDigital, mixed);
    m_form.Enable(PreferredTx, mixed);
}

void CAnaChanEditBase::OnFreqLeave(int id)
{
    // A frequency shown as stored stays as stored; one the user changed comes into the band, at
    // the 10 Hz it is stored in, and what moved is said.
    const CHANNEL_INFO& ch = m_data.m_channels[m_current.slot];
    const QString stored = FormatChannelFreq(id == RxFreq ? ch.RxFreq : ch.TxFreq);
    if (m_form.Has(id) && m_form.Text(id) != stored) {
        const ModelState& m = m_data.Model();
        const TakenValue taken =
            ChannelFreqTyped(m_form.Text(id), stored, m.minRxFreq, m.maxRxFreq, theUi.DecimalSep());
        // Text that yields no value brings the stored frequency back.
        m_form.SetText(id, taken.text.value_or(stored));
        if (!taken.note.isEmpty())
            theUi.ShowMessage(taken.note);
    }
    UpdateTalkaroundAvailability(m_form, nullptr);
}

void CAnaChanEditBase::OnOffsetLeave()
{
    // Kept within the offsets the radio can use: a typed 80 is the largest, not a fallback.
    double v = parseNumber(m_form.Text(Offset));
    // std::clamp would let a value that is not a number through, so it becomes 0 first.
    if (!std::isfinite(v))
        v = 0;
    v = std::clamp(v, -kOffsetLimit, kOffsetLimit);
    const QString text = FormatChannelFreq(v);
    m_form.SetText(Offset, text);
    // The offset belongs to the machine data and not to a channel, so the next channel loaded
    // shows the same offset.
    m_data.m_channelOffsetText = text;
}

// The offset is settled first, so the sum uses the value after clamping. It is added in both
// directions: with 0.6 typed, 150 is copied as 150.6, and copying that back gives 151.2, so the
// way back needs the opposite sign. The result is then checked against the band.
void CAnaChanEditBase::CopyFreq(int from, int to)
{
    const ModelState& m = m_data.Model();
    OnOffsetLeave();
    const TakenValue taken = ChannelFreqWorkedOut(
        parseNumber(m_form.Text(from)) + parseNumber(m_form.Text(Offset)), m.minRxFreq, m.maxRxFreq);
    m_form.SetText(to, *taken.text);
    if (!taken.note.isEmpty())
        theUi.ShowMessage(taken.note);
    UpdateTalkaroundAvailability(m_form, nullptr);
}

// Brings one channel into the form. Values go in first, the rules that enable and disable controls
// run after them, and the copy that Touched compares with is taken at the end. A slot out of range
// leaves the form as it was.
void CAnaChanEditBase::LoadChannel(int slot)
{
    if (slot < 0 || slot >= MAX_CHANNELS)
        return;
    m_loading = true;
    const CHANNEL_INFO& ch = m_data.m_channels[slot];
    const auto texts = [this](int n) { return Text(n); };

    // OptB1 counts in steps of 5, so 12 shows as 60, and 0 shows as the off text.
    m_form.SetText(TimeOut, ch.OptB1 == 0 ? Text(kTimeOutOff) : QString::number(ch.OptB1 * 5));
    m_form.SetText(Reset, QString::number(ch.OptB4));
    m_form.SetText(ReKey, QString::number(ch.OptB3));
    m_form.SetText(PreAlert, QString::number(ch.OptB2));

    m_form.SetChecked(OnlyRx, ch.FlagC4 != 0);
    ApplyReceiveOnly(true);

    m_form.SetText(RxFreq, FormatChannelFreq(ch.RxFreq));
    m_form.SetText(TxFreq, FormatChannelFreq(ch.TxFreq));
    m_form.SetText(Name, channelName(ch));

    m_form.SelectByData(AnalogEditId::ScanList, ch.ScanList);
    UpdateAutoScanAvailability(m_form);

    m_form.SelectByData(Power, ch.OptC1);
    m_form.SelectByData(GpsRevert, ch.Word1);
    m_form.SelectByData(EmergencySystem, ch.EmergencySystem);
    m_form.SelectByData(Spacing, ch.Bandwidth);
    if (!m_train) {
        m_form.SetChecked(Mixed, ch.FlagA13 == 1);
        m_form.SelectByData(DesignatedDigital, ch.Word2);
        m_form.SelectByData(PreferredTx, ch.OptA14);
    }
    // With this marker the spacing is fixed to the entry for 12.5 whatever the record holds. The
    // copy of the form is taken later, so this is no change by the user and the stored value
    // stays.
    if (ChannelMarkerPresent(QStringLiteral("NAmerica.txt"))) {
        m_form.Enable(Spacing, false);
        m_form.SelectByData(Spacing, 0);
    }

    m_form.SelectByData(TxSignalling, ch.OptA2);
    m_form.SelectByData(RxSignalling, ch.OptA1);
    m_form.SetCurSel(ChangeChanSquelch, ch.OptA11);
    m_form.SetCurSel(ForcedMoni, ch.OptA12);
    m_form.SetCurSel(TailRevert, ch.FlagA6);
    m_form.SetCurSel(AutoReset, ch.OptA8);
    m_form.SelectByData(Personality, ch.Personality);

    SetTone(Encode, ToneFieldText(ch.TxTone));
    SetTone(Decode, ToneFieldText(ch.RxTone));

    // Personality and the decode tone are in the form by now, and the squelch modes are worked out
    // from them. Each list must be filled before its stored value can be selected, so squelch mode
    // and Admit are both filled and then set.
    FillRxSquelchModeCombo(m_form, &ch, texts);
    m_form.SelectByData(RxSquelchMode, ch.OptA9);
    FillAdmitList(ch.OptA9);
    m_form.SelectByData(Admit, ch.OptC3);

    m_form.SetCurSel(MoniSquelch, ch.OptA10);
    for (const CheckField& c : kChecks)
        m_form.SetChecked(c.id, ch.*c.field == 1);

    m_form.SetText(Offset, m_data.m_channelOffsetText);

    // The rules read the form, so they run after the boxes and lists hold this channel's values;
    // earlier they would judge by those of the channel shown before.
    UpdateAlarmAckAvailability(m_form);
    UpdateVoxAvailability(m_form, m_data.m_generalSettings.Vox.bVox != 0, &ch);
    UpdateLoneWorkAvailability(m_form);
    UpdateTalkaroundAvailability(m_form, &ch);
    ApplyTimeOut();
    if (!m_train)
        ApplyMixedChannel();
    // Comes before the copy below, so that the derived dialog's own controls are part of it.
    LoadOwn(slot);
    // Lists that cannot show the stored value: it stays unless the user picks another entry.
    m_unofferedLists.clear();
    // A negative index means that no entry carries the stored value, for instance a system that is
    // no longer in use. The selection shown instead is noted, and SaveChannel writes the field
    // only when the selection has moved away from it.
    for (const ListField& l : kDataLists)
        if (m_form.FindData(l.id, ch.*l.field) < 0)
            m_unofferedLists[l.id] = m_form.CurSel(l.id);
    // Taken after the rules have run, so what they cleared or disabled counts as the loaded state.
    m_loaded.clear();
    for (const int id : m_form.Ids())
        m_loaded[id] = *m_form.Find(id);
    m_loading = false;
}

// Compares the control with the copy made by LoadChannel. A control that is missing from the form
// or from the copy counts as touched.
bool CAnaChanEditBase::Touched(int id) const
{
    const FormControl* now = m_form.Find(id);
    const auto it = m_loaded.find(id);
    return now == nullptr || it == m_loaded.end() || ShowsOtherValue(*now, it->second);
}

void CAnaChanEditBase::SaveChannel(int slot)
{
    // A slot that holds no channel is not written, so a save cannot put settings into an unused
    // record.
    if (slot < 0 || slot >= MAX_CHANNELS || !m_data.m_channels[slot].isUsed())
        return;
    CHANNEL_INFO& ch = m_data.m_channels[slot];
    // Only what the user changed is stored: a rule that cleared a control on load (talkaround on
    // a simplex channel) changes nothing by itself.
    const QString timeOut = m_form.Text(TimeOut);
    // Whole-number division drops the rest: 60 is stored as 12, and so is 62.
    if (Touched(TimeOut))
        ch.OptB1 = timeOut == Text(kTimeOutOff) ? 0 : narrow8(uint32_t(timeOut.toInt() / 5));
    // Text that is no number is stored as 0, and a number above 255 keeps its low eight bits only.
    const auto number = [this](int id, uint8_t& field) {
        if (Touched(id))
            field = narrow8(uint32_t(m_form.Text(id).toInt()));
    };
    number(Reset, ch.OptB4);
    number(ReKey, ch.OptB3);
    number(PreAlert, ch.OptB2);

    // A frequency shown as stored keeps the stored value to the last bit.
    const auto storeFreq = [this](int id, double& field) {
        if (m_form.Text(id) != FormatChannelFreq(field))
            field = parseNumber(m_form.Text(id));
    };
    // The train dialog does not show the frequencies, so it leaves the stored ones alone. The
    // decode tone and the mixed-channel fields are treated the same way further down.
    if (!m_train) {
        storeFreq(RxFreq, ch.RxFreq);
        storeFreq(TxFreq, ch.TxFreq);
    }
    const QString name = m_form.Text(Name);
    if (name != channelName(ch))
        setName(ch.Name, name);

    // Two tests guard each field. The list must have changed, and if it could not show the stored
    // value at load time, its selection must also differ from the one shown then. Otherwise
    // opening and closing the dialog could replace a value that the user never saw.
    for (const ListField& l : kDataLists) {
        const auto kept = m_unofferedLists.find(l.id);
        if (Touched(l.id) && (kept == m_unofferedLists.end() || m_form.CurSel(l.id) != kept->second))
            ch.*l.field = narrow8(m_form.SelData(l.id));
    }
    // The empty personality list stores all bits set, as every list stored by data does.
    if (Touched(Personality))
        ch.Personality = narrow8(m_form.SelData(Personality));
    for (const ListField& l : kIndexLists) {
        // A list without a selection has the index -1 and stores 0xFF.
        const int sel = m_form.CurSel(l.id);
        if (Touched(l.id))
            ch.*l.field = sel < 0 ? 0xFF : uint8_t(sel);
    }
    if (Touched(TailRevert))
        ch.FlagA6 = m_form.CurSel(TailRevert) == 0 ? 0 : 1;

    // The tones are compared as text with the stored field, so an unchanged tone leaves the bytes
    // of that field as they are.
    const QByteArray encode = ToneOf(Encode, false);
    if (ToneFieldText(ch.TxTone) != encode)
        SetToneField(ch.TxTone, encode);
    if (!m_train) {
        const QByteArray decode = ToneOf(Decode, true);
        if (ToneFieldText(ch.RxTone) != decode)
            SetToneField(ch.RxTone, decode);
        if (Touched(Mixed))
            ch.FlagA13 = m_form.IsChecked(Mixed) ? 1 : 0;
        if (Touched(DesignatedDigital))
            ch.Word2 = uint16_t(m_form.SelData(DesignatedDigital) & 0xFFFF);
        if (Touched(PreferredTx))
            ch.OptA14 = narrow8(m_form.SelData(PreferredTx));
    }
    // Channel numbers go beyond 255, so this field, like Word2 above, takes 16 bits where the
    // other lists take 8.
    if (Touched(GpsRevert))
        ch.Word1 = uint16_t(m_form.SelData(GpsRevert) & 0xFFFF);
    if (Touched(OnlyRx))
        ch.FlagC4 = m_form.IsChecked(OnlyRx) ? 1 : 0;
    for (const CheckField& c : kChecks)
        if (Touched(c.id))
            ch.*c.field = m_form.IsChecked(c.id) ? 1 : 0;
    SaveOwn(slot);
}

// Shows the reason for a refusal and leaves the focus alone, which CheckName takes care of. The
// name is compared within the analog list, and the current slot goes along because the channel's
// own name must not count as taken.
bool CAnaChanEditBase::NameAccepted()
{
    const QString name = m_form.Text(Name);
    if (name.isEmpty()) {
        theUi.ShowMessage(TEXT_NAME_EMPTY);
        return false;
    }
    if (m_table->NameInUse(name, m_current.slot, CHANNEL_LIST_ANALOG)) {
        theUi.ShowMessage(TEXT_CHANNEL_NAME_TAKEN);
        return false;
    }
    return true;
}

// A refused name gets the focus back and stops the caller: StepChannel stays on the row and Finish
// keeps the dialog open. A second call made while the message is showing answers false at once,
// and the first call gives the real answer.
bool CAnaChanEditBase::CheckName()
{
    // The message box takes the focus from the name: that leave must not ask again.
    if (m_checkingName)
        return false;
    m_checkingName = true;
    const bool accepted = NameAccepted();
    m_checkingName = false;
    if (!accepted)
        if (QWidget* w = ControlWidget(Name); w && w->isVisible())
            w->setFocus();
    return accepted;
}

void CAnaChanEditBase::OnRowChanged()
{
    const int row = ShownRow();
    const int slot = m_page ? m_page->SlotOfRow(row) : -1;
    // A row that stands for no channel, or a dialog without a page, changes nothing: the cursor
    // stays on the channel shown.
    if (slot < 0)
        return;
    // The cursor moves before the kind of channel is tested, because the page opens the other
    // dialog on the row it names.
    m_current = {slot, row};
    // The message is posted and not sent. The page ignores a request to open a dialog while it
    // still holds this one, so the request has to arrive after accept has made the page let go.
    if (SlotIsTrain(slot) != m_train) {
        // The other dialog takes this row: the list page opens it once this one has ended.
        QCoreApplication::postEvent(m_page,
                                    new CPageMessageEvent(WM_OPEN_CHANNEL_EDITOR, m_train ? 0 : 1, 0));
        // Set before accept: the cursor already names the new channel while the form still holds
        // the old one, and a save at this point would write one over the other.
        m_finished = true;
        accept();
        return;
    }
    // The personalities come first, since LoadChannel selects one of them.
    FillPersonalityList();
    LoadChannel(slot);
}

// Checks the name, stores the channel shown and moves on by one row, going round at both ends. A
// refused name stops everything, so the row never changes with an unsaved channel behind it.
void CAnaChanEditBase::StepChannel(int delta)
{
    if (m_finished || !CheckName())
        return;
    SaveChannel(m_current.slot);
    // Sent and not posted, because the page redraws the row that m_current names, and that moves
    // on a few lines below.
    if (m_page) {
        CPageMessageEvent changed(WM_ANALOG_CHANNEL_CHANGED, 0, 0);
        QCoreApplication::sendEvent(m_page, &changed);
    }
    // The header row is not counted. Without a page there are no rows to step through, and the
    // channel stays.
    const int rows = m_page ? m_page->Grid()->GetRows() - 1 : 0;
    if (rows < 1)
        return;
    // With 5 rows, a step up from 5 gives 6 and goes to 1; a step down from 1 gives 0 and goes to
    // 5.
    int next = ShownRow() + (delta > 0 ? 1 : delta < 0 ? -1 : 0);
    if (next > rows)
        next = 1;
    if (next < 1)
        next = rows;
    m_form.SetText(Row, QString::number(next));
    OnRowChanged();
    // OnRowChanged may have ended this dialog in favour of the other kind, which then must not
    // lose the focus to it.
    if (!m_finished)
        if (auto* edit = qobject_cast<QLineEdit*>(ControlWidget(Row))) {
            edit->setFocus();
            edit->selectAll();
        }
}

// The common end for the OK button and for closing the window. False means that the name was
// refused, nothing was stored and the dialog must stay open. The page is told before m_finished is
// set, while the cursor still names the stored row.
bool CAnaChanEditBase::Finish()
{
    if (!CheckName())
        return false;
    SaveChannel(m_current.slot);
    if (m_page) {
        CPageMessageEvent changed(WM_ANALOG_CHANNEL_CHANGED, 0, 0);
        QCoreApplication::sendEvent(m_page, &changed);
    }
    m_finished = true;
    return true;
}

// Stores the channel without the steps that Finish takes for the screen: no message to the page,
// no focus moved and no closing of the dialog. A dialog that has already ended has nothing left to
// store and answers true.
bool CAnaChanEditBase::TakeEditInMemory()
{
    // The page is not told: its grid stays as shown.
    if (m_finished)
        return true;
    if (!NameAccepted())
        return false;
    // The widgets no longer follow the form.
    m_form.SetListener(nullptr);
    SaveChannel(m_current.slot);
    m_finished = true;
    return true;
}

// A second call after the end answers true without saving or closing again. On a refused name the
// dialog stays open and the answer is false.
bool CAnaChanEditBase::SaveAndClose()
{
    if (m_finished)
        return true;
    if (!Finish())
        return false;
    accept();
    return true;
}

void CAnaChanEditBase::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Escape without saving, so the key is swallowed. Return and Enter act
    // only when the OK button has the focus; in an edit box they do nothing.
    switch (event->key()) {
    case Qt::Key_Escape:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QWidget* ok = ControlWidget(Ok); ok && ok->hasFocus())
            SaveAndClose();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Closing the window stores the channel as OK does, and a refused name keeps the window open. The
// finished state is tested first, so a dialog that has already stored its channel does not store
// it twice.
void CAnaChanEditBase::closeEvent(QCloseEvent* event)
{
    if (m_finished || Finish()) {
        event->accept();
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}
