/*
 * Builds, fills and stores the controls a train channel has beyond the shared analog dialog. The
 * overrides here split that work: OwnControls declares the controls, SetUpOwn fills their lists,
 * and LoadOwn and SaveOwn move one slot between the form and the image. A slot's values lie in two
 * tables, m_channels and m_channelExt, under the same index. The communication scan list depends
 * on the home scan group, so user changes and loading both go through SelectHomeScan, with m_scan
 * holding the state.
 */
#include "gui/pages/channels/trainchaneditdlg.h"

#include "core/analog/analogchannelrules.h"
#include "core/analog/analogeditrules.h"
#include "core/analog/analoggrid.h"
#include "core/channels/channeltable.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/pages/channels/channelpagekit.h"
#include "gui/pages/formmirror.h"
#include "gui/pages/formpage.h"

using namespace TrainDlgId;

CTrainAnaChanEditDlg::CTrainAnaChanEditDlg(CMachineData& data, CGridPage* page, AnalogChannelCursor& current,
                                           QWidget* parent)
    : CAnaChanEditBase(data, page, current, true, parent)
{
    // Called here and not left to the base constructor, because virtual calls made during base
    // construction would not reach this class's overrides.
    SetUp();
}

std::vector<FormItem> CTrainAnaChanEditDlg::OwnControls() const
{
    using K = FormItemKind;
    // The eight tones stand in four pairs: the even positions of Tones carry a caption and label,
    // and the odd one after each has none of its own.
    return {
        {.kind = K::Edit,
         .id = HoldTime,
         .text = 7536,
         .label = 1610,
         .spin = HoldTimeSpin,
         .maxLength = 2,
         .spinTexts = OffThenNumbers(TEXT_HOLD_TIME_OFF, HOLD_TIME_MIN, HOLD_TIME_MAX)},
        {.kind = K::List, .id = FreqPoint, .text = 4904, .label = 1446},
        {.kind = K::List, .id = DecodeTone, .text = 4841, .label = 1464},
        {.kind = K::List, .id = TxFreqPoint, .text = 4905, .label = 1447},
        {.kind = K::List, .id = EncodeTone, .text = 4842, .label = 1465},
        {.kind = K::Check, .id = RecallTone, .text = 7587},
        {.kind = K::Group, .id = 3666, .text = 7569},
        {.kind = K::List, .id = HomeScan, .text = 7557, .label = 1452},
        {.kind = K::List, .id = CommScan, .text = 7559, .label = 1454},
        {.kind = K::Group, .id = 3667, .text = 7570},
        {.kind = K::ToneList, .id = Tones[0], .text = 7553, .label = 3669},
        {.kind = K::ToneList, .id = Tones[1]},
        {.kind = K::ToneList, .id = Tones[2], .text = 7554, .label = 3671},
        {.kind = K::ToneList, .id = Tones[3]},
        {.kind = K::ToneList, .id = Tones[4], .text = 7555, .label = 3672},
        {.kind = K::ToneList, .id = Tones[5]},
        {.kind = K::ToneList, .id = Tones[6], .text = 7556, .label = 3673},
        {.kind = K::ToneList, .id = Tones[7]},
    };
}

void CTrainAnaChanEditDlg::SetUpOwn()
{
    CFormModel& form = Form();
    Mirror()->PairSpin(HoldTime, HoldTimeSpin, 0);
    std::vector<FormEntry> points;
    // Entry data is the point number counted from 1, so the first row, index 0, carries 1.
    for (int p = 1; p <= TRAIN_FREQ_POINTS; ++p)
        points.push_back({FreqPointText(p, Text(TEXT_FREQ_POINT)), uint32_t(p)});
    form.SetEntries(FreqPoint, points);
    form.SetEntries(TxFreqPoint, std::move(points));
    // The transmit point is for display: it follows the receive point through the FreqPoint
    // handler below, which can copy the bare index because both lists hold the same entries.
    form.Enable(TxFreqPoint, false);
    form.SetEntryTexts(DecodeTone, {Text(TEXT_NONE), Text(TEXT_TRAIN_TONE)});
    form.SetEntryTexts(EncodeTone, {Text(TEXT_NONE), Text(TEXT_TRAIN_TONE)});
    form.SetCurSel(EncodeTone, 1);
    form.Enable(EncodeTone, false);
    std::vector<QString> home;
    for (const QString& entry : HomeScanEntries())
        home.push_back(entry);
    form.SetEntryTexts(HomeScan, home);
    // The tone lists reuse the entries of the common Decode control, which must be filled by now;
    // without that control they are left empty.
    const FormControl* toneList = form.Find(AnalogEditId::Decode);
    for (int id : Tones)
        form.SetEntries(id, toneList ? toneList->entries : std::vector<FormEntry>{});

    On(HomeScan, [this] { SelectHomeScan(Form().CurSel(HomeScan), false); });
    On(FreqPoint, [this] { Form().SetCurSel(TxFreqPoint, Form().CurSel(FreqPoint)); });
}

void CTrainAnaChanEditDlg::SelectHomeScan(int index, bool force)
{
    if (!m_scan.SelectHomeScan(index, force))
        return;
    std::vector<QString> entries;
    for (const QString& entry : CommScanEntries(index, Text(TEXT_COMM_SCAN_OFF)))
        entries.push_back(entry);
    // Entries go in before the selection, since the index counts within the new group's list.
    Form().SetEntryTexts(CommScan, entries);
    Form().SetCurSel(CommScan, m_scan.CommScan());
}

void CTrainAnaChanEditDlg::LoadOwn(int slot)
{
    CFormModel& form = Form();
    const TrainChannelValues v = LoadTrainValues(Data().m_channels[slot], Data().m_channelExt[slot]);
    form.SetCurSel(HomeScan, v.homeScan);
    // This must come before CommScan is selected: it can replace that list's entries and set a
    // selection of its own, which the stored value then overrides.
    SelectHomeScan(v.homeScan, true);
    form.SetCurSel(CommScan, v.commScan);
    form.SetText(HoldTime, HoldTimeText(v.holdTime, Text(TEXT_HOLD_TIME_OFF)));
    form.SelectByData(FreqPoint, v.freqPoint);
    form.SelectByData(TxFreqPoint, v.freqPoint);
    form.SetChecked(RecallTone, v.recallTone);
    for (int i = 0; i < TRAIN_TONES; ++i)
        SetTone(Tones[i], v.tones[i]);
    form.SetCurSel(DecodeTone, v.decodeTone ? 1 : 0);
}

void CTrainAnaChanEditDlg::SaveOwn(int slot)
{
    const CFormModel& form = Form();
    CHANNEL_INFO& ch = Data().m_channels[slot];
    CHANNEL_EXT_INFO& ext = Data().m_channelExt[slot];
    // A train channel without its train record (a damaged file) gets one before it is filled.
    if (!ext.isUsed() || ext.ChannelNumber != slot + 1)
        WriteNewTrainRecord(ext, slot + 1);
    TrainChannelValues v;
    const uint32_t point = form.SelData(FreqPoint);
    // A point outside 1 to TRAIN_FREQ_POINTS is stored as 1. The range is tested on the full
    // 32-bit value, since the cast alone would turn 258 into 2.
    v.freqPoint = point >= 1 && point <= TRAIN_FREQ_POINTS ? uint8_t(point) : 1;
    v.holdTime = HoldTimeValue(form.Text(HoldTime), Text(TEXT_HOLD_TIME_OFF));
    v.recallTone = form.IsChecked(RecallTone);
    v.homeScan = form.CurSel(HomeScan);
    v.commScan = form.CurSel(CommScan);
    // No selection (-1) counts as no tone, just as entry 0 does.
    v.decodeTone = form.CurSel(DecodeTone) > 0;
    for (int i = 0; i < TRAIN_TONES; ++i)
        v.tones[i] = ToneOf(Tones[i], false);
    StoreTrainValues(v, ch, ext);
}

bool CTrainAnaChanEditDlg::NameAccepted()
{
    // The channel's own slot is passed along so that keeping its present name is not taken for a
    // clash.
    if (Table().NameInUse(Form().Text(AnalogDlgId::Name), Current().slot, CHANNEL_LIST_ANALOG)) {
        theUi.ShowMessage(TEXT_CHANNEL_NAME_TAKEN);
        return false;
    }
    return true;
}
