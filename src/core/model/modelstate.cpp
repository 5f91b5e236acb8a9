/*
 * Copies the model state between the program-wide globals and a ModelState value, and builds a
 * fresh state for a chosen model. The catalogue row is not a global: it is looked up again from
 * the name. A new field needs a line in Capture and one in Restore or RestoreEditable, or it is
 * lost on the way.
 */
#include "core/model/modelstate.h"

#include "core/config/globals.h"

ModelState ModelState::Capture()
{
    ModelState s;
    s.SetModelName(g_strModelName);
    s.radioKind = g_nRadioKind;
    s.radioSubType = g_byRadioSubType;
    s.signalSystem = g_nSignalSystem;
    s.freqNo = g_nFreqNo;
    s.minRxFreq = g_dMinRxFreq;
    s.maxRxFreq = g_dMaxRxFreq;
    s.firmwareVer = g_nFirmwareVer;
    s.identFreq = g_dwIdentFreq;
    s.identOpt1 = g_nIdentOpt1;
    s.identOpt2 = g_nIdentOpt2;
    s.identOpt3 = g_nIdentOpt3;
    s.lcdLanguage = g_byLcdLanguage;
    s.maxChannels = g_nMaxChannels;
    s.mptSystemIndex = g_nMptSystemIndex;
    s.gpsFlag = g_bGpsFlag;
    s.pdtNumbering = g_bPdtNumbering;
    s.mptIdentForm = g_byMptIdentForm;
    return s;
}

ModelState ModelState::Chosen(const QString& model, uint8_t subType, int freqNo, double minRxFreq,
                              double maxRxFreq)
{
    ModelState s;
    s.SetModelName(model);
    s.radioKind = RadioKindOfModel(model);
    s.radioSubType = subType;
    // Sub-type 18 (0x12) gives set 2 and sub-type 20 (0x14) gives set 4.
    s.signalSystem = subType & 0x0F;
    s.freqNo = freqNo;
    s.minRxFreq = minRxFreq;
    s.maxRxFreq = maxRxFreq;
    s.identFreq = 49950000;
    s.maxChannels = 1024;
    return s;
}

// Needs the model name set first, because Traits reads the catalogue row. For a model with
// mdcSetOnly, sub-type 18 (0x12) becomes 20 (0x14) and the result is true.
bool ModelState::TakeSignalSet()
{
    signalSystem = (radioSubType & 0x0F) == 2 ? 2 : 4;
    if (signalSystem == 4 || !Traits().mdcSetOnly)
        return false;
    signalSystem = 4;
    radioSubType = uint8_t((radioSubType & 0xF0) | 4);
    return true;
}

void ModelState::Restore() const
{
    g_strModelName = modelName;
    g_nRadioKind = radioKind;
    g_byRadioSubType = radioSubType;
    g_nSignalSystem = signalSystem;
    g_nFreqNo = freqNo;
    g_dMinRxFreq = minRxFreq;
    g_dMaxRxFreq = maxRxFreq;
    g_nFirmwareVer = firmwareVer;
    g_dwIdentFreq = identFreq;
    g_nIdentOpt1 = identOpt1;
    g_nIdentOpt2 = identOpt2;
    g_nIdentOpt3 = identOpt3;
    g_nMaxChannels = maxChannels;
    g_bGpsFlag = gpsFlag;
    // Writes the four remaining fields, so the two restore paths share one list of them.
    RestoreEditable();
}

void ModelState::RestoreEditable() const
{
    g_byLcdLanguage = lcdLanguage;
    g_nMptSystemIndex = mptSystemIndex;
    g_bPdtNumbering = pdtNumbering;
    g_byMptIdentForm = mptIdentForm;
}
