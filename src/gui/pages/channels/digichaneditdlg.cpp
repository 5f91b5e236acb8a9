/*
 * Builds the digital channel edit dialog and connects its widgets to the form rules that load and
 * store a channel. Widgets and form are tied by control id through the form mirror: a change
 * arrives in onChanged, which deals with OK and the name in this class and passes the copy buttons
 * and the other controls to the rules. The row-step base decides which slot is shown and calls
 * back into loadChannel and SaveChannel, so both need m_rules in place.
 */
#include "gui/pages/channels/digichaneditdlg.h"

#include "core/app/ufapp.h"
#include "core/channels/channelfreq.h"
#include "core/channels/channeltable.h"
#include "core/digital/digichanform.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/pages/channels/digichandlgkit.h"
#include "gui/pages/formmirror.h"

#include <QGridLayout>
#include <QPushButton>

using namespace DigiEditId;

// The order of the steps matters: the controls are laid out, the rules set up the form, the mirror
// ties the two together, and ShowRow comes last because it loads a channel through m_rules.
CDigiChanEditDlg::CDigiChanEditDlg(CMachineData& data, ChannelTable& table, std::vector<int> rowNumbers,
                                   int row, QWidget* parent)
    : CRowStepChanDlg(data, std::move(rowNumbers), CHANNEL_LIST_DIGITAL, parent)
{
    (void)table;
    setWindowTitle(theUf.LoadLangString(4870));
    auto* grid = new QGridLayout(this);
    CDigiChanDlgLayout l(this, grid, 3);
    // The base class finds the row and name edits by kRowEdit and kName, so the ids given here
    // have to agree with those.
    l.Edit(1439, 4883, DigiEditId::Row, 4);
    l.Edit(1391, 4800, Name, 16);
    l.List(1456, 4814, ColorCode);
    l.List(1473, 4869, TimeSlot);
    l.List(1453, 5909, ScanList);
    l.Check(AutoStartScan, 4820);
    l.Check(OnlyRx, 4805);
    l.Check(TalkAround, 4821);
    l.Check(LoneWork, 4823);
    l.Check(InhibitTalkAround, 4822);
    l.Check(Vox, 4907);
    l.Check(TdmaMode, 4916);
    l.Check(SingleFreqRepeater, 4921);
    l.Check(SelfOrganizing, 2067);
    l.Check(ExtendedDirectMode, 4264);
    l.List(3667, 4920, Option4920);
    l.List(3571, 1434, CallType);
    l.List(1476, 4894, Option4894);
    l.Check(Option4897, 4897);
    l.Check(RoamEnable, 5907);
    l.Check(Option5908, 5908);
    l.List(ColorCodeDownLabel, 4265, ColorCodeDown);
    l.Check(JobInterruption, 4923);
    // The 23 controls above fill rows 0 to 7 of the three-column grid, so this box takes row 8.
    // What follows goes into it until the next Group call.
    l.Group(15009, 5242);
    l.Edit(4904, RxFreq, {.label = 1446, .maxLength = 10, .allowed = "0123456789", .decimalPoint = true});
    l.List(1454, 4813, RxGroupList);
    l.Check(EmerCallIndi, 4819);
    l.Check(EmerAlarmIndi, 4817);
    l.Check(EmerAlarmAck, 4818);
    // The offsets the radio can use, to the six decimals a frequency shows: a number field that
    // brings what is typed into them, saying what moved.
    l.Edit(4908, Offset,
           {.label = 1461,
            .maxLength = 10,
            .allowed = "-0123456789",
            .decimalPoint = true,
            .lo = -kChannelOffsetLimitMhz,
            .hi = kChannelOffsetLimitMhz,
            .step = kChannelOffsetStepMhz});
    l.Button(kTxCopyId, 90054);
    l.Button(kRxCopyId, 90063);
    l.Group(1897, 4826);
    l.Check(Encrypt, 4826);
    l.List(1459, 4827, EncryptType);
    l.List(1460, 4828, EncryptKey);
    l.Group(15010, 5243);
    l.Edit(4905, TxFreq, {.label = 1447, .maxLength = 10, .allowed = "0123456789", .decimalPoint = true});
    l.List(1445, 4804, AdmitCriteria);
    l.List(1452, 4812, TxContact);
    l.List(1444, 4802, PowerLevel);
    l.List(1457, 4816, EmerSystem);
    l.Edit(4808, TxTimeOut,
           {.label = 1448,
            .spin = TxTimeOutSpin,
            .maxLength = 3,
            .spinTexts = OffThenNumbers(TEXT_TIME_OUT_OFF, 15, 600, 5)});
    l.Edit(4809, TotPreAlert, {.label = 1449, .spin = TotPreAlertSpin, .maxLength = 2, .hi = 10, .step = 1});
    l.Edit(4810, TotReKey, {.label = 1450, .spin = TotReKeySpin, .maxLength = 2, .hi = 60, .step = 1});
    l.Edit(4811, TotReset, {.label = 1451, .spin = TotResetSpin, .maxLength = 3, .hi = 255, .step = 1});
    l.List(1994, 4912, Option4912);
    l.List(1455, 4878, GpsRevert);
    l.List(1463, 7700, PhoneSystem);
    l.List(3813, 4899, PrivateCallType);
    l.Check(Option4909, 4909);
    l.Check(Option4910, 4910);
    l.Check(Option4815, 4815);
    // The three boxes took rows 8 to 10, so the count resumes at cell 33, the start of row 11, and
    // the buttons below belong to the dialog itself.
    l.EndGroup();
    l.List(1441, 4803, ChannelSpacing);
    l.Check(Whisper, 4824);
    l.Check(BeatShift, 4825);
    l.Edit(5906, Value5906, {.label = 1462, .spin = Value5906Spin, .maxLength = 3, .hi = 255, .step = 1});
    l.Button(kOkId, 90008);
    l.Button(1043, 90040);
    l.Button(1088, 90001);
    // Three cells of two columns use grid columns 0 to 5, so the arrows stand in column 6. The row
    // edit exists by now, which lets it be made read-only.
    addRowArrows(grid, 2 * 3);

    m_rules = std::make_unique<CDigiChanForm>(m_form, data, data.Model(),
                                              [](int n) { return theUf.LoadLangString(n); });
    m_rules->SetTeller([](const QString& note) { theUi.ShowMessage(note); });
    // SetUp runs before the mirror attaches, as the form's lists have to be filled by then.
    m_rules->SetUp();
    m_mirror = new CFormMirror(m_form, this);
    m_mirror->Attach();
    m_mirror->PairSpin(TxTimeOut, TxTimeOutSpin, 1);
    m_mirror->PairSpin(TotPreAlert, TotPreAlertSpin, 0);
    m_mirror->PairSpin(TotReKey, TotReKeySpin, 0);
    m_mirror->PairSpin(TotReset, TotResetSpin, 0);
    m_mirror->PairSpin(Value5906, Value5906Spin, 0);
    connect(m_mirror, &CFormMirror::Changed, this, &CDigiChanEditDlg::onChanged);
    ShowRow(row);
}

// Defined here, where CDigiChanForm is a complete type, which destroying the object behind m_rules
// needs.
CDigiChanEditDlg::~CDigiChanEditDlg() = default;

void CDigiChanEditDlg::SaveChannel()
{
    m_rules->SaveChannel();
}

// m_slot has to follow the loaded channel: the name check skips that slot, and onNameLeft() writes
// the name into it.
void CDigiChanEditDlg::loadChannel(int slot)
{
    m_slot = slot;
    m_rules->LoadChannel(slot);
}

// A refused name returns before anything is written, so the record keeps its old name.
void CDigiChanEditDlg::onNameLeft()
{
    if (!CheckName())
        return;
    // The name goes into the record at once, so the GPS revert list shows it.
    CHANNEL_INFO& ch = m_data.m_channels[Slot()];
    // Only a name that differs is written; the GPS revert list is refilled either way.
    if (m_form.Text(Name) != ChannelNameText(ch.Name))
        setName(ch.Name, m_form.Text(Name));
    m_rules->RefillGpsRevert();
}

// Changes that arrive while the rules load a channel come from the record and not from the user,
// so they are dropped. The row arrows do not pass through here; they call Step() directly.
void CDigiChanEditDlg::onChanged(int id)
{
    if (m_rules->Loading())
        return;
    switch (id) {
    case kOkId:
        OnOk();
        return;
    case kTxCopyId:
        m_rules->OnTxCopy();
        return;
    case kRxCopyId:
        m_rules->OnRxCopy();
        return;
    case Name:
        onNameLeft();
        return;
    default:
        m_rules->OnControlChanged(id);
    }
}
