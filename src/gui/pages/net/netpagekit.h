#pragma once
// What the network handheld's pages share: their lists' columns, the rows they add and remove,
// the link they talk over and the messages of its outcomes.

#include "core/link/androidlink.h"

#include <QStringList>
#include <functional>
#include <vector>

class BaseSock;
class CFlexGrid;
class CNetLinkHost;
class QWidget;

namespace netpage {

// Columns in twips, as the page layouts give them; a width of 0 hides the column. Headings are
// texts of the columns in order (column 0 is the row number).
void SetupGrid(CFlexGrid* grid, const std::vector<int>& widthsTwips, const QStringList& headings);
// Only the heading row stays.
void ClearRows(CFlexGrid* grid);
// A numbered row at the end with the texts from column 1; false, with text 6552 shown, when the
// list already holds maxRows data rows.
bool AppendRow(CFlexGrid* grid, int maxRows, const QStringList& texts);
// Removes the current data row, renumbering the rows below; the row before it becomes current,
// selected whole.
void RemoveCurrentRow(CFlexGrid* grid);
// The network name (column 1) of the current data row; empty when there is none.
QString CurrentName(CFlexGrid* grid, int* row = nullptr);

// The socket a page uses: the one it was given, else the main frame's. Never null.
BaseSock& Sock(BaseSock* given);

// The page's side of the link. Each exchange waits for the radio on a worker thread while the page,
// disabled, keeps being drawn; the user's input waits until the answer is in.
class PageLink {
public:
    PageLink(QWidget* page, BaseSock* given);
    int Exchange(const QByteArray& request, int timeoutMs, QByteArray* answer);
    AndroidLink::Outcome Command(const QByteArray& request, int timeoutMs = AndroidLink::kAnswerMs);

private:
    void RunOffUi(const std::function<void()>& work);

    QWidget* m_page;
    AndroidLink m_link;
    CNetLinkHost* m_host; // of the frame's link, which a command makes anew where it went down
};
// A request with fields; shows text 99190 and answers false when a field would change the command.
bool Build(const char* keyword, const QStringList& fields, QByteArray* request);
// A request naming the current data row's network; false when no data row is current, or as Build.
bool BuildForCurrent(const char* keyword, CFlexGrid* grid, QByteArray* request);
// Shows the text of a Wi-Fi command's outcome: 427 when not sent, nothing without an answer.
void ShowOutcome(AndroidLink::Outcome outcome, int success, int failure);

} // namespace netpage
