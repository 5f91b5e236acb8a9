/*
 * Decides which check boxes of an analog channel dialog may be set and what its receive
 * squelch-mode list offers. The functions keep no state: they read the form's controls, or the
 * channel record where one is passed, and write the outcome back to the form. The rules depend on
 * the values of other controls, so a rule has to run again after a control it reads has changed.
 */
#include "core/analog/analogeditrules.h"

#include "core/analog/analoggrid.h"
#include "core/model/channelpack.h"

namespace {

using namespace AnalogEditId;

// The decode tone combo shows the none entry, or nothing at all, when there is no tone.
bool noDecodeTone(const CFormModel& form, const std::function<QString(int)>& texts)
{
    const QString t = form.Text(Decode).trimmed();
    return t.isEmpty() || t == texts(TEXT_NO_TONE);
}

} // namespace

void UpdateAlarmAckAvailability(CFormModel& form)
{
    form.EnableCheck(AlarmAck, form.IsChecked(AlarmIndication));
}

void UpdateVoxAvailability(CFormModel& form, bool generalVox, const CHANNEL_INFO* record)
{
    const bool onlyRx = record ? record->FlagC4 != 0 : form.IsChecked(OnlyRx);
    form.EnableCheck(Vox, generalVox && !onlyRx);
}

void UpdateAutoScanAvailability(CFormModel& form)
{
    const uint32_t list = form.SelData(ScanList);
    form.EnableCheck(AutoStartScan, list != 0 && list != kNoSelection);
}

void UpdateLoneWorkAvailability(CFormModel& form)
{
    form.EnableCheck(LoneWorker, form.CurSel(EmergencySystem) >= 1);
}

bool SimplexRecord(const CHANNEL_INFO& ch)
{
    // Tones are compared as text up to their terminator, so leftover bytes behind it do not make
    // two equal tones differ.
    return TruncatedHz(ch.RxFreq) == TruncatedHz(ch.TxFreq) &&
           ToneFieldText(ch.TxTone) == ToneFieldText(ch.RxTone) && ch.OptA1 == ch.OptA2;
}

void UpdateTalkaroundAvailability(CFormModel& form, const CHANNEL_INFO* record)
{
    bool simplex = false;
    bool onlyRx = false;
    if (record) {
        simplex = SimplexRecord(*record);
        onlyRx = record->FlagC4 != 0;
    } else {
        // The typed texts, as they stand: 145.000 and 145.0 are not the same here.
        simplex = form.Text(RxFreq) == form.Text(TxFreq) &&
                  form.Text(Encode).trimmed() == form.Text(Decode).trimmed() &&
                  form.SelData(RxSignalling) == form.SelData(TxSignalling);
        onlyRx = form.IsChecked(OnlyRx);
    }
    // Simplex wins over receive-only. A receive-only channel that is not simplex matches neither
    // branch, so both boxes keep the state they had.
    if (simplex) {
        form.EnableCheck(Talkaround, false);
        form.EnableCheck(InhibitTalkaround, false);
    } else if (!onlyRx) {
        form.Enable(Talkaround, true);
        form.Enable(InhibitTalkaround, true);
    }
}

bool FillRxSquelchModeCombo(CFormModel& form, const CHANNEL_INFO* record,
                            const std::function<QString(int)>& texts)
{
    bool noTone = false;
    bool personality = false;
    if (record) {
        noTone = ToneFieldText(record->RxTone).isEmpty();
        personality = record->Personality != 0;
    } else {
        noTone = noDecodeTone(form, texts);
        const uint32_t p = form.SelData(Personality);
        personality = p != 0 && p != kNoSelection;
    }
    // Read before SetEntries replaces the list the selection belongs to.
    const uint32_t remembered = form.SelData(RxSquelchMode);

    // Entry values are mode numbers, not positions. A tone alone gives modes 0 and 1, a
    // personality alone 0 and 2, both together 0 to 4, and neither just 0.
    std::vector<FormEntry> entries{{texts(4844), 0}};
    if (!noTone)
        entries.push_back({texts(4845), 1});
    if (personality) {
        entries.push_back({texts(4846), 2});
        if (!noTone) {
            entries.push_back({texts(4847), 3});
            entries.push_back({texts(4848), 4});
        }
    }
    form.SetEntries(RxSquelchMode, std::move(entries));
    if (record)
        return false;

    // Without a decode tone, modes 1, 3 and 4 are gone from the list. A chosen mode 3 therefore
    // falls back to entry 0 and the caller is told to rebuild the dependent list, while mode 2
    // survives as long as there is a personality.
    if (noTone) {
        if (remembered == 1 || remembered == 3 || remembered == 4) {
            form.SetCurSel(RxSquelchMode, 0);
            return true;
        }
        if (personality)
            form.SelectByData(RxSquelchMode, remembered);
        else
            form.SetCurSel(RxSquelchMode, 0);
        return false;
    }
    // Modes 2 to 4 are listed only with a personality, so without one just 0 and 1 can be kept.
    if (personality || remembered == 0 || remembered == 1)
        form.SelectByData(RxSquelchMode, remembered);
    else
        form.SetCurSel(RxSquelchMode, 0);
    return false;
}
