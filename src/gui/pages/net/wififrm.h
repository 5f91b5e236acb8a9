#pragma once
// CWifiFrm: the handheld's Wi-Fi: switch it on or off, the networks nearby and saved on the radio,
// connecting and passwords, and networks preset from here. Nothing of the image is shown; every
// action is a request to the radio answered at once.

#include "gui/pages/net/netpage.h"

#include <functional>

class CFlexGrid;

class CWifiFrm : public CNetPage {
    Q_OBJECT
public:
    static constexpr int IDD = 15072;
    static constexpr int IDC_SWITCH = 3971;
    static constexpr int IDC_NEARBY_GROUP = 3972;
    static constexpr int IDC_NEARBY = 3965;
    static constexpr int IDC_SAVED_GROUP = 3974;
    static constexpr int IDC_SAVED = 1189;
    static constexpr int IDC_PRESET_GROUP = 3976;
    static constexpr int IDC_PRESET = 1899;
    static constexpr int IDC_CONNECT_NEARBY = 3970;
    static constexpr int IDC_FORGET = 3967;
    static constexpr int IDC_CHANGE_PASSWORD = 3968;
    static constexpr int IDC_CONNECT_SAVED = 3975;
    static constexpr int IDC_PRESET_ADD = 3973;
    static constexpr int IDC_PRESET_DELETE = 1007;
    static constexpr int kMaxRows = 24;

    explicit CWifiFrm(const PageContext& context);

    // Tests answer the two dialogs here: true for OK, with the network's name (the preset dialog)
    // and the password set.
    using DialogRunner = std::function<bool(int dialogId, QString& ssid, QString& password)>;
    void SetDialogRunnerForTests(DialogRunner run) { m_runDialog = std::move(run); }

    void OnWifiSwitch(bool on);
    void OnConnectNearby();
    void OnConnectSaved();
    void OnForgetPassword();
    void OnChangePassword();
    void OnPresetWifi();
    void OnDeletePreset();

protected:
    std::vector<PageControl<CMachineTables>> Rows() const override;
    void SetUpRules() override;

private:
    void EnableActions(bool on);
    // Asks the radio for a list and fills the grid; false when the list was full.
    bool FillList(const char* keyword, const char* answerKeyword, CFlexGrid* grid);
    void SendForName(const char* keyword, CFlexGrid* grid, int success, int failure);
    bool RunDialog(int dialogId, QString& ssid, QString& password);

    DialogRunner m_runDialog;
    CFlexGrid* m_nearby = nullptr;
    CFlexGrid* m_saved = nullptr;
    CFlexGrid* m_preset = nullptr;
};
