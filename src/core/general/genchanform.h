#pragma once
// The channel options page's rules on its form model: the three preset zone-and-channel pairs,
// the mode that says which of the first two are in use, and two hidden values.

#include "core/model/machinetables.h"
#include "core/pagekit/formmodel.h"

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

    void SetControlTexts();
    void LoadFromImage();
    void SaveToImage();
    // The zone lists from the zone table and the stored pairs selected again (after another page
    // changed zones or channels).
    void FillZoneChannelCombos();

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
    // Each pair as loaded and as its lists showed it then: a pair nobody touched is stored back
    // as it was, even when its lists could not show it.
    GEN_CHAN_SELECTION m_loaded[3] = {};
    uint32_t m_shownZone[3] = {};
    uint32_t m_shownChannel[3] = {};
};
