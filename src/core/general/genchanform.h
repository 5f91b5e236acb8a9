#pragma once
// The channel options page's rules on its form model: the three preset zone-and-channel pairs,
// the mode that says which of the first two are in use, and two hidden values.

#include "core/model/machinetables.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <functional>

namespace GenChanIds {
constexpr int Option = 1064;      // hidden check box
constexpr int Mode = 1072;        // none, pair 1, pair 2, both
constexpr int OptionValue = 1073; // hidden edit with spin 1074
constexpr int OptionSpin = 1074;
constexpr int Zone[3] = {1075, 1031, 1037};
constexpr int Channel[3] = {1026, 1077, 1039};
constexpr int Group = 1906;
constexpr int Close = 1894;
constexpr int Help = 1043;
} // namespace GenChanIds

class CGenChanForm {
public:
    // message shows a text number to the user.
    CGenChanForm(CFormModel& form, CMachineTables& image, std::function<void(int)> message = {});

    // The page's controls; the option fields are the table's, the three pairs the rules' own.
    static std::vector<PageControl<GEN_CHAN_INFO>> Table();

    // Lists of texts, controls hidden for good.
    void SetControlTexts();
    // The whole page from the image: the table's fields, then the rules after load.
    void LoadFromImage();
    // After the table's fields are loaded: the zone lists from the zone table, the stored pairs
    // selected, what the mode and the option open.
    void RulesAfterLoad();
    // The table's fields the user edited, then the pairs.
    void SaveToImage();
    // A pair the user changed, as the lists show it; the others stay as stored, even when the
    // lists could not show them.
    void SavePairs();

    // User actions.
    void OnModeChange();
    void OnZoneChange(int pair);
    void OnChannelChange(int pair);
    void OnOptionClick();

private:
    void fillZoneLists();
    void fillChannelList(int pair);
    void selectStoredPairs();
    GEN_CHAN_INFO& chan() { return m_image.m_generalSettings.Chan; }

    CFormModel& m_form;
    CMachineTables& m_image;
    std::function<void(int)> m_message;
    uint16_t m_lastAccepted[2] = {0xFFFF, 0xFFFF};
};
