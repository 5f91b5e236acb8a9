#pragma once
// CNetPage: what the network handheld's pages are: they show nothing of the image, every action
// is a request to the radio answered at once, and Help does nothing.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"
#include "gui/pages/net/netpagekit.h"

class BaseSock;

class CNetPage : public CRecordFormPage<CMachineTables> {
    Q_OBJECT
public:
    static constexpr int IDC_CLOSE = 1148;
    static constexpr int IDC_HELP = 1043;

    explicit CNetPage(const PageContext& context);

    // Tests talk to their own peer; by default the main frame's link.
    void SetSock(BaseSock* sock) { m_sock = sock; }

protected:
    // The page's own rows; Help and Close follow them.
    virtual std::vector<PageControl<CMachineTables>> Rows() const = 0;
    void DeclareParts(CPageSnapshot& /*parts*/) override {}
    void OnHelp() override {}
    netpage::PageLink Link() { return netpage::PageLink(this, m_sock); }
    // A command whose outcome shows as the success or the failure text.
    void Send(const QByteArray& request, int success, int failure)
    {
        netpage::ShowOutcome(Link().Command(request), success, failure);
    }

private:
    std::vector<PageControl<CMachineTables>> Table() const final;

    BaseSock* m_sock = nullptr;
};
