#pragma once
// CAPNFrm: the handheld's APN entries: the saved ones the radio reports and custom entries added
// or deleted from here. Every action is a request to the radio answered at once.

#include "gui/pages/net/netpage.h"

#include <QStringList>

#include <functional>
#include <vector>

class CFlexGrid;

class CAPNFrm : public CNetPage {
    Q_OBJECT
public:
    static constexpr int IDD = 15071;
    static constexpr int IDC_SAVED = 3965;
    static constexpr int IDC_SAVED_GROUP = 3979;
    static constexpr int IDC_CUSTOM = 1189;
    static constexpr int IDC_CUSTOM_GROUP = 3980;
    static constexpr int IDC_QUERY = 3966;
    static constexpr int IDC_ADD = 1053;
    static constexpr int IDC_DELETE = 1007;
    static constexpr int kMaxSaved = 2;
    static constexpr int kMaxCustom = 32;

    explicit CAPNFrm(const PageContext& context);

    // Tests answer the entry dialog here: true for OK, with the entry's six texts set.
    void SetDialogRunnerForTests(std::function<bool(QStringList& entry)> run)
    {
        m_runDialog = std::move(run);
    }

    void OnQuerySavedApn();
    void OnAddApn();
    void OnDeleteApn();

    // The saved entries the radio reported last, six texts each (APN_INFO).
    const std::vector<QStringList>& SavedApns() const { return m_savedApns; }

protected:
    std::vector<PageControl<CMachineTables>> Rows() const override;
    void SetUpRules() override;

private:
    // The radio's answer to the request; false, with text 427 shown, when it was not sent.
    bool Ask(const QByteArray& request, QByteArray* answer);

    std::function<bool(QStringList&)> m_runDialog;
    CFlexGrid* m_savedGrid = nullptr;
    CFlexGrid* m_customGrid = nullptr;
    std::vector<QStringList> m_savedApns;
};
