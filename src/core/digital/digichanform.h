#pragma once
// The digital channel edit dialog without widgets: its lists, which controls a model shows, the
// load and save of a channel, the name check and the handlers of its controls, on the form model
// the widgets mirror. The option rules are CDigiChanRules.

#include "core/app/ufapp.h"
#include "core/channels/channeltable.h"
#include "core/digital/digichanrules.h"

#include <functional>
#include <map>

constexpr int TEXT_NAME_REFUSED_EMPTY = 80029;

// Which optional controls a model shows, by model and sub-type: one row per fact.
struct DigiDialogVisibility {
    bool selfOrganizing = false;  // 3857
    bool privateCallType = false; // 1423 with its label
    bool callType = false;        // 3572 with its label
    bool option4897Group = false; // 1353, 1475 and 3556, 3557 with labels
    bool tdmaGroup = false;       // 3666, 3668, 3665, 1419 with labels
    bool options4909 = false;     // 1992, 1995
    bool option4815InPlaceOf4909 = false;
    bool phoneSystem = false;        // 1422 with its label
    bool singleFreqRepeater = false; // 3728
    bool vox = true;                 // 1027
    bool encryptType605 = false;     // the third encryption type
};
DigiDialogVisibility DigiDialogVisibilityFor(const ModelState& m);

// What a digital channel's dialogs offer: the contacts in use by number, the RX group lists and
// the digital emergency systems by slot + 1, each after none (0); the colour codes 0..15.
std::vector<FormEntry> DigiContactEntries(const CMachineTables& t, const QString& none);
std::vector<FormEntry> DigiGroupListEntries(const CMachineTables& t, const QString& none);
std::vector<FormEntry> DigiEmergencyEntries(const CMachineTables& t, const QString& none);
std::vector<FormEntry> ColourCodeEntries();

class CDigiChanForm {
public:
    using TextSource = CDigiChanRules::TextSource;

    CDigiChanForm(CFormModel& form, CMachineTables& tables, const ModelState& model, TextSource texts);

    CDigiChanRules& Rules() { return m_rules; }
    // Where what a handler has to tell the user goes (a frequency it moved); nowhere when unset.
    void SetTeller(std::function<void(const QString&)> tell) { m_tell = std::move(tell); }
    CFormModel& Form() { return m_form; }
    int Slot() const { return m_rules.Slot(); }

    // Lists, spin texts and what the model shows.
    void SetUp();
    void FillCombos();
    // The GPS revert list again (a name changed), keeping its selection.
    void RefillGpsRevert();
    // The channel in slot into the controls; the image is left as it is.
    void LoadChannel(int slot);
    // The controls into the channel: the fields of the controls that changed since the channel
    // was loaded. A control left as it was loaded keeps its field as stored, so opening and
    // closing the dialog never changes the image, a list value the dialog does not offer
    // included.
    void SaveChannel();
    // 0 when the name may be stored, else the refusing text: empty, or another digital channel's.
    int NameRefusal(const QString& name) const;

    // Handlers, by control id.
    // A frequency the user changed comes into the band, at the 10 Hz it is stored in, and what
    // moved is told; one shown as loaded stays as stored.
    void OnFrequencyLeft(int id);
    void OnTxCopy();
    void OnRxCopy();
    void OnOnlyRxClicked();
    void OnContactChanged();
    void OnTimeOutLeft();
    // Any other control the user changed.
    void OnControlChanged(int id);

    bool Loading() const { return m_loading; }

private:
    double minFreq() const { return m_model.minRxFreq; }
    double maxFreq() const { return m_model.maxRxFreq; }
    QString freqText(double mhz) const;
    // A frequency taken into the model's range (what moved told); a receive or transmit frequency
    // the user set (not a receive frequency copied back) asks for the talkaround reset in simplex.
    void showFrequency(int id, const TakenValue& taken, bool talkaroundReset);
    // The control differs from what the load left in it.
    bool touched(int id) const;

    CFormModel& m_form;
    CMachineTables& m_t;
    const ModelState& m_model;
    TextSource m_texts;
    CDigiChanRules m_rules;
    bool m_loading = false;
    unsigned m_previousContact = 0;
    std::map<int, FormControl> m_loaded;
    std::function<void(const QString&)> m_tell;
};
