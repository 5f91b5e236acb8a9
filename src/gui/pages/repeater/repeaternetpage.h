#pragma once
// The repeater's network page: its own addresses, the IP site link with the peer list, AIS
// registration, the SNMP agent and the T3 controller link. Groups follow the module switches.

#include "core/repeaterpages/repeaternetwork.h"
#include "gui/pages/repeater/repeatersettingspage.h"

class CCellEditor;
class CFlexGrid;
class CSubEdit;

// The two records of the network section, edited as one.
struct REPEATER_NETPAGE_INFO {
    REPEATER_NET_INFO net;
    REPEATER_AIS_INFO ais;
    bool operator==(const REPEATER_NETPAGE_INFO&) const = default;
};

class CNetSet : public CRepeaterRecordPage<REPEATER_NETPAGE_INFO> {
    Q_OBJECT
public:
    explicit CNetSet(const RepeaterPageContext& context);

    CFlexGrid* PeerGrid() const { return m_grid; }
    CSubEdit* PeerEditor() const;

protected:
    std::vector<RepeaterRow<REPEATER_NETPAGE_INFO>> Rows() const override;
    void Read(REPEATER_NETPAGE_INFO& rec) const override;
    void Write(const REPEATER_NETPAGE_INFO& rec, const REPEATER_NETPAGE_INFO& before) const override;
    void SetUpRules() override;
    void OnInitialUpdate() override;
    void RulesAfterLoad(const REPEATER_NETPAGE_INFO& rec) override;
    bool CheckBeforeStore(bool validating) override;
    void SaveRules(REPEATER_NETPAGE_INFO& rec) override;
    bool Store(bool validating) override;

private:
    void setUpPeerGrid();
    void showPeers();
    void storePeers();
    void startPeerEdit(int row, int col);
    void commitPeerEdit(const QString& text);
    void linkChoice(int radio, NetState state);
    void syncPeerGrid();

    NetSwitches m_switches;
    REPEATER_PEER_TABLE m_peers;
    CFlexGrid* m_grid = nullptr;
    CCellEditor* m_cells = nullptr;
    PeerCell m_editCell;
};
