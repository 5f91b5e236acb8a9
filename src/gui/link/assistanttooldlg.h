#pragma once
// CAssistantToolDlg: switches the radio on the USB link to a zone and channel of the open image and
// sets its volume, by AT commands. Modal; while it is open a reader thread drains the radio's
// answers, and it ends (and the device is closed) whichever way the dialog closes.

#include "core/link/atassistant.h"

#include <QDialog>

class QComboBox;

class CAssistantToolDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 543;
    static constexpr int IDC_CHANNEL_GROUP = 3847;
    static constexpr int IDC_ZONE_LABEL = 3848;
    static constexpr int IDC_ZONE = 3845;
    static constexpr int IDC_CHANNEL_LABEL = 1140;
    static constexpr int IDC_CHANNEL = 3846;
    static constexpr int IDC_SET_CHANNEL = 3854;
    static constexpr int IDC_GET_ZONES = 3850;
    static constexpr int IDC_VOLUME_GROUP = 3851;
    static constexpr int IDC_VOLUME_LABEL = 3852;
    static constexpr int IDC_VOLUME = 1069;
    static constexpr int IDC_SET_VOLUME = 3855;
    static constexpr int IDC_GET_VOLUME = 3853;
    static constexpr int IDC_CLOSE = 1048;

    // The opener gives the radio's link; by default the radio of the drive list.
    explicit CAssistantToolDlg(QWidget* parent = nullptr, AtAssistant::Opener opener = {});
    ~CAssistantToolDlg() override;

    void OnGetZoneList();
    void OnSetChannel();
    void OnSetVolume();
    void OnZoneChanged();
    void OnCloseButton();

    AtAssistant& Assistant() { return m_assistant; }

    void done(int result) override;

private:
    void ShowResult(AtAssistant::Result result, bool sayWhenSent);

    AtAssistant m_assistant;
    QComboBox* m_zone = nullptr;
    QComboBox* m_channel = nullptr;
    QComboBox* m_volume = nullptr;
};
