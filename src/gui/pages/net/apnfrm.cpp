// The APN page of the network handheld.
#include "gui/pages/net/apnfrm.h"

#include "core/config/globals.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/link/apndlg.h"

namespace {

// Texts of one entry. They fill columns 1 to 6 of the grids, after the row number in column 0.
constexpr int kApnTexts = 6;

} // namespace

CAPNFrm::CAPNFrm(const PageContext& context) : CNetPage(context) {}

std::vector<PageControl<CMachineTables>> CAPNFrm::Rows() const
{
    using R = CMachineTables;
    // Each box's buttons above its list, so the page's own buttons keep a line of their own.
    return {Group<R>(IDC_SAVED_GROUP, 8078),
            Item<R>(FormItemKind::Button, IDC_QUERY, 650),
            Item<R>(FormItemKind::Grid, IDC_SAVED),
            Group<R>(IDC_CUSTOM_GROUP, 8077),
            Item<R>(FormItemKind::Button, IDC_ADD, 4241),
            Item<R>(FormItemKind::Button, IDC_DELETE, 4242),
            Item<R>(FormItemKind::Grid, IDC_CUSTOM)};
}

void CAPNFrm::SetUpRules()
{
    // Fetched before the handlers are connected, since those work on the grids through these
    // pointers.
    m_savedGrid = qobject_cast<CFlexGrid*>(ControlWidget(IDC_SAVED));
    m_customGrid = qobject_cast<CFlexGrid*>(ControlWidget(IDC_CUSTOM));
    // Eight widths for seven headings: the row number, the six texts, and a last column that
    // SetupGrid hides for its width of 0.
    const std::vector<int> widths{500, 1800, 1800, 1800, 1800, 1800, 1800, 0};
    const QStringList headings{LangText(90030), LangText(4244),        QStringLiteral("APN"), LangText(8060),
                               LangText(8061),  QStringLiteral("MCC"), QStringLiteral("MNC")};
    netpage::SetupGrid(m_savedGrid, widths, headings);
    netpage::SetupGrid(m_customGrid, widths, headings);
    On(IDC_QUERY, [this] { OnQuerySavedApn(); });
    On(IDC_ADD, [this] { OnAddApn(); });
    On(IDC_DELETE, [this] { OnDeleteApn(); });
}

bool CAPNFrm::Ask(const QByteArray& request, QByteArray* answer)
{
    netpage::PageLink link = Link();
    // Only kSendFailed counts as failure here. Any other result gives true, even with an empty
    // answer, so the caller must judge what the answer holds.
    if (link.Exchange(request, AndroidLink::kAnswerMs, answer) == AndroidLink::kSendFailed) {
        theUi.ShowMessage(427);
        return false;
    }
    return true;
}

void CAPNFrm::OnQuerySavedApn()
{
    netpage::PageLink link = Link();
    QByteArray answer;
    // When the request cannot be sent, the rows and m_savedApns stay as they were, and no text is
    // shown.
    if (link.Exchange(AndroidLink::BareRequest(g_szCmdSavedApn), AndroidLink::kAnswerMs, &answer) ==
        AndroidLink::kSendFailed)
        return;
    m_savedApns.clear();
    for (const QString& line : AndroidLink::ListAfter(answer, g_szCmdSavedApnResp)) {
        QStringList entry = line.split(QLatin1Char(','));
        // Brings each line to six texts: "a,b" gains four empty ones, and a line of eight loses
        // its last two.
        while (entry.size() < kApnTexts)
            entry << QString();
        m_savedApns.push_back(entry.mid(0, kApnTexts));
    }
    netpage::ClearRows(m_savedGrid);
    // A third entry exceeds kMaxSaved: AppendRow shows the full-list text, and the break keeps it
    // from showing again for a fourth. m_savedApns still holds them all.
    for (const QStringList& entry : m_savedApns)
        if (!netpage::AppendRow(m_savedGrid, kMaxSaved, entry))
            break;
}

void CAPNFrm::OnAddApn()
{
    QStringList entry;
    const bool ok = m_runDialog ? m_runDialog(entry) : [this, &entry] {
        CApnDlg dlg(this);
        const bool accepted = dlg.exec() == QDialog::Accepted;
        entry = dlg.Result();
        return accepted;
    }();
    // A cancelled dialog, or a runner that did not set six texts, ends the action before anything
    // is built or sent.
    if (!ok || entry.size() != kApnTexts)
        return;
    // A full list is said before anything reaches the radio, so the radio never holds an entry
    // the list cannot show.
    if (m_customGrid->GetRows() - 1 >= kMaxCustom) {
        // GetRows counts the heading row too, so 33 rows mean 32 entries and a full list.
        theUi.ShowMessage(LangText(6552).arg(kMaxCustom));
        return;
    }
    QByteArray request;
    // The MNC is shown in the list but not sent.
    if (!netpage::Build(g_szCmdAddApn, entry.mid(0, 5), &request))
        return;
    QByteArray answer;
    if (!Ask(request, &answer))
        return;
    // A text number of 0 means the radio took the entry, and only then does it get its row.
    if (const int text = AndroidLink::AddApnAnswerText(answer))
        theUi.ShowMessage(text);
    else
        netpage::AppendRow(m_customGrid, kMaxCustom, entry);
}

void CAPNFrm::OnDeleteApn()
{
    QByteArray request;
    QByteArray answer;
    // Without a current data row the first test fails and Ask is not reached, so nothing is sent.
    if (!netpage::BuildForCurrent(g_szCmdDeleteApn, m_customGrid, &request) || !Ask(request, &answer))
        return;
    if (AndroidLink::Contains(answer, g_szCmdDeleteApnResp)) {
        // The row goes only after the radio's confirmation. The page was disabled during the
        // exchange, so the current row is still the one the request named.
        netpage::RemoveCurrentRow(m_customGrid);
        theUi.ShowMessage(438);
    } else {
        theUi.ShowMessage(439);
    }
}
