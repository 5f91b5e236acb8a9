// The shared parts of the network handheld's pages.
#include "gui/pages/net/netpagekit.h"

#include "core/app/ufapp.h"
#include "core/link/basesock.h"
#include "core/link/networktransfer.h"
#include "gui/app/ufui.h"
#include "gui/app/workerthread.h"
#include "gui/controls/flexgrid.h"
#include "gui/link/netlinkhost.h"

#include <QPointer>

namespace {

// The division drops the remainder: a column of 500 twips becomes 33 pixels, a row of 320 becomes
// 21.
constexpr int kTwipsPerPixel = 15;
constexpr int kHeadingTwips = 320;

} // namespace

namespace netpage {

void SetupGrid(CFlexGrid* grid, const std::vector<int>& widthsTwips, const QStringList& headings)
{
    grid->SetRows(1);
    grid->SetCols(int(widthsTwips.size()));
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetRowHeight(0, kHeadingTwips / kTwipsPerPixel);
    for (int col = 0; col < int(widthsTwips.size()); ++col) {
        grid->SetColWidth(col, widthsTwips[size_t(col)] / kTwipsPerPixel);
        // Tested in twips, before the division: a width of 10 would give 0 pixels without counting
        // as hidden.
        grid->setColumnHidden(col, widthsTwips[size_t(col)] == 0);
        // There may be fewer headings than columns; the remaining ones get no text.
        if (col < headings.size())
            grid->SetTextMatrix(0, col, headings[col]);
    }
}

void ClearRows(CFlexGrid* grid)
{
    grid->SetRows(1);
}

bool AppendRow(CFlexGrid* grid, int maxRows, const QStringList& texts)
{
    // The row is made first and filled afterwards; a refusal leaves the list as it was.
    if (!theUi.GridAppendRow(grid, maxRows)) {
        theUi.ShowMessage(theUf.LoadLangString(6552).arg(maxRows));
        return false;
    }
    const int row = grid->GetRows() - 1;
    grid->SetRowHeight(row, kHeadingTwips / kTwipsPerPixel);
    // Text i goes to column i + 1, as column 0 holds the row number. Texts beyond the last column
    // are dropped.
    for (int i = 0; i < texts.size() && i + 1 < grid->GetCols(); ++i)
        grid->SetTextMatrix(row, i + 1, texts[i]);
    return true;
}

void RemoveCurrentRow(CFlexGrid* grid)
{
    const int row = grid->GetRow();
    // Row 0 is the heading and must not be removed.
    if (row < 1 || row >= grid->GetRows())
        return;
    // Gets no row number, so it runs while the current row is still the one to be removed.
    theUi.GridRenumberForDelete(grid);
    grid->RemoveItem(row);
    grid->SetCol(0);
    // Removing row 3 selects row 2. Removing row 1 selects the new row 1 if entries remain, else
    // the heading row 0.
    grid->SetRow(std::max(row - 1, grid->GetRows() > 1 ? 1 : 0));
    grid->SetColSel(grid->GetCols() - 1);
}

QString CurrentName(CFlexGrid* grid, int* row)
{
    int current = grid->GetRow();
    // Row 0 tells the caller that no data row is current; an empty name alone would not, as a data
    // row may have an empty name.
    if (current < 1 || current >= grid->GetRows())
        current = 0;
    if (row)
        *row = current;
    if (current == 0)
        return QString();
    return grid->GetTextMatrix(current, 1);
}

BaseSock& Sock(BaseSock* given)
{
    if (given)
        return *given;
    if (BaseSock* frame = FrameNetSock())
        return *frame;
    // No frame (a page on its own): a socket that is never connected, so every send fails.
    static BaseSock unconnected;
    return unconnected;
}

// A page given its own socket gets no host, so RunOffUi does not wait for the frame's link to be
// made again.
PageLink::PageLink(QWidget* page, BaseSock* given)
    : m_page(page), m_link(Sock(given)), m_host(given ? nullptr : FrameNetLinkHost())
{
}

void PageLink::RunOffUi(const std::function<void()>& work)
{
    // The page may be destroyed while the work runs; the guarded pointer then turns null and the
    // last step is skipped.
    QPointer<QWidget> page(m_page);
    // Remembered so that a page already disabled before the command is not enabled by it.
    const bool wasEnabled = page && page->isEnabled();
    if (page)
        page->setEnabled(false);
    // The lambdas capture locals by reference, so RunOffUiThread must not return before the work
    // is done.
    RunOffUiThread([&] {
        // A link its radio closed since the last command is made again at the address shown.
        if (m_host)
            m_host->AwaitNetLink(NetworkTransfer::kRelinkWaitMs, nullptr);
        work();
    });
    if (page)
        page->setEnabled(wasEnabled);
}

int PageLink::Exchange(const QByteArray& request, int timeoutMs, QByteArray* answer)
{
    int result = AndroidLink::kSendFailed;
    // The worker fills a local; the caller's buffer is written after the work has ended, on the
    // calling thread.
    QByteArray received;
    RunOffUi([&] { result = m_link.Exchange(request, timeoutMs, &received); });
    *answer = received;
    return result;
}

AndroidLink::Outcome PageLink::Command(const QByteArray& request, int timeoutMs)
{
    AndroidLink::Outcome outcome = AndroidLink::Outcome::SendFailed;
    RunOffUi([&] { outcome = m_link.Command(request, timeoutMs); });
    return outcome;
}

bool Build(const char* keyword, const QStringList& fields, QByteArray* request)
{
    // The refusal is shown here, so callers just return on false.
    if (AndroidLink::BuildRequest(keyword, fields, request))
        return true;
    theUi.ShowMessage(AndroidLink::kTextUnsafeField);
    return false;
}

bool BuildForCurrent(const char* keyword, CFlexGrid* grid, QByteArray* request)
{
    int row = 0;
    const QString name = CurrentName(grid, &row);
    // A missing row gives false without a message, and Build is not called; a refused name shows
    // Build's text.
    return row >= 1 && Build(keyword, {name}, request);
}

void ShowOutcome(AndroidLink::Outcome outcome, int success, int failure)
{
    switch (outcome) {
    case AndroidLink::Outcome::SendFailed:
        theUi.ShowMessage(427);
        break;
    case AndroidLink::Outcome::Success:
        theUi.ShowMessage(success);
        break;
    case AndroidLink::Outcome::Failure:
        theUi.ShowMessage(failure);
        break;
    case AndroidLink::Outcome::NoAnswer:
        break;
    }
}

} // namespace netpage
