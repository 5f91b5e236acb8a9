/*
 * Sends one key's text over the radio link per button press and shows the exchange in a log on the
 * page. The row table ties a row number to its label, list and button, and SendNetworkKeyText
 * receives that same number. A press opens a link, runs the exchange, destroys the link and then
 * shows the messages collected on the way.
 */
#include "gui/pages/keys/keyqm48frm.h"

#include "core/keys/networkkeytext.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "gui/app/ufui.h"
#include "gui/app/waitcursor.h"

namespace {

struct Row {
    int label, text, list, button;
};
// The position in this table is the row number handed to the exchange, so reordering the entries
// changes which key a button sets. The ids do not follow the row (34067 stands before 34066), so
// they cannot be computed from it.
constexpr Row kRows[kNetworkKeyRows] = {
    {34061, 8025, 3890, 3941}, {34062, 8026, 3891, 3927}, {34063, 8027, 3892, 3928},
    {34064, 8028, 3893, 3929}, {34065, 8029, 3894, 3930}, {34067, 8030, 3895, 3931},
    {34066, 8058, 3896, 3932}, {34068, 8059, 3904, 3933},
};
constexpr int IDC_LOG = 1014;

// A function-local static: one factory serves all pages of this class, and it stays empty until
// SetLinkFactory stores one.
CKeyQM48Frm::LinkFactory& Factory()
{
    static CKeyQM48Frm::LinkFactory factory;
    return factory;
}

std::unique_ptr<LinkTransport> OpenRadio()
{
    // An installed factory takes precedence over the chosen device, even when it returns null.
    if (Factory())
        return Factory()();
    const QString device = CUSB::ChosenDevice();
    // The null travels on: send calls SendNetworkKeyText with it all the same.
    if (device.isEmpty())
        return nullptr;
    QString error;
    return OpenLinkTransport(device, &error);
}

} // namespace

CKeyQM48Frm::CKeyQM48Frm(const PageContext& context)
    : CRecordFormPage<CMachineTables>(context, [](CMachineData& m) -> CMachineTables& { return m; })
{
}

CKeyQM48Frm::~CKeyQM48Frm() = default;

void CKeyQM48Frm::SetLinkFactory(LinkFactory factory)
{
    Factory() = std::move(factory);
}

int CKeyQM48Frm::SendButtonId(int row)
{
    // The row is used as an index without a check, so it must lie within kRows.
    return kRows[row].button;
}

QString CKeyQM48Frm::LogText() const
{
    return Form().Text(IDC_LOG);
}

std::vector<PageControl<CMachineTables>> CKeyQM48Frm::Table() const
{
    using R = CMachineTables;
    // The function texts for reference: nothing is selected and nothing is stored.
    std::vector<int> functions{90002};
    // The range includes both ends: 90002 and 8031 to 8042 make 13 texts, the same for each list.
    for (int t = 8031; t <= 8042; ++t)
        functions.push_back(t);
    std::vector<PageControl<R>> rows;
    for (int k = 0; k < kNetworkKeyRows; ++k) {
        if (k == 4)
            rows.push_back(Column<R>());
        // The send button above its row, so the last row of a column is a list and the page's
        // own buttons keep a line of their own.
        PageControl<R> send = Item<R>(FormItemKind::Button, kRows[k].button);
        send.item.sendIcon = true;
        rows.push_back(std::move(send));
        PageControl<R> list = OwnList<R>(kRows[k].list, kRows[k].text, {.label = kRows[k].label});
        list.entryTexts = functions;
        rows.push_back(std::move(list));
    }
    rows.push_back(Item<R>(FormItemKind::Log, IDC_LOG));
    // OK closes the page and Help opens the keys' topic: buttons without an action help no one.
    rows.push_back(CloseButton<R>(1048));
    rows.push_back(HelpButton<R>());
    return rows;
}

void CKeyQM48Frm::SetUpRules()
{
    for (int k = 0; k < kNetworkKeyRows; ++k)
        On(kRows[k].button, [this, k] { send(k); });
}

void CKeyQM48Frm::send(int row)
{
    // Messages are only collected during the exchange. They are shown after the inner block, when
    // the wait cursor object and the link have been destroyed, so neither is held while a message
    // is up.
    std::vector<int> messages;
    {
        const WaitCursor wait;
        std::unique_ptr<LinkTransport> link = OpenRadio();
        NetworkKeyExchange exchange;
        exchange.log = [this](const std::string& line) {
            // The length is passed explicitly, so a zero byte in the line does not cut it short.
            // Carriage returns are dropped and line feeds stay.
            const QString text = QString::fromLatin1(line.data(), qsizetype(line.size())).remove(u'\r');
            // Appends to what earlier presses left; nothing here clears the log between sends.
            Form().SetText(IDC_LOG, Form().Text(IDC_LOG) + text);
        };
        exchange.message = [&messages](int text) { messages.push_back(text); };
        SendNetworkKeyText(link.get(), row, exchange);
    }
    for (int text : messages)
        theUi.ShowMessage(text);
}
