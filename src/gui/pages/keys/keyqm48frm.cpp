#include "gui/pages/keys/keyqm48frm.h"

#include "core/app/ufapp.h"
#include "core/keys/networkkeytext.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "gui/app/ufui.h"
#include "gui/pages/pageregistry.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

struct Row {
    int label, text, list, button;
};
constexpr Row kRows[kNetworkKeyRows] = {
    {34061, 8025, 3890, 3941}, {34062, 8026, 3891, 3927}, {34063, 8027, 3892, 3928},
    {34064, 8028, 3893, 3929}, {34065, 8029, 3894, 3930}, {34067, 8030, 3895, 3931},
    {34066, 8058, 3896, 3932}, {34068, 8059, 3904, 3933},
};
constexpr int IDC_LOG = 1014;

CKeyQM48Frm::LinkFactory& Factory()
{
    static CKeyQM48Frm::LinkFactory factory;
    return factory;
}

std::unique_ptr<LinkTransport> OpenRadio()
{
    if (Factory())
        return Factory()();
    const QString device = CUSB::ChosenDevice();
    if (device.isEmpty())
        return nullptr;
    QString error;
    return OpenLinkTransport(device, &error);
}

} // namespace

CKeyQM48Frm::CKeyQM48Frm(const PageContext& context) : CFormPage(context.registration) {}

CKeyQM48Frm::~CKeyQM48Frm() = default;

void CKeyQM48Frm::SetLinkFactory(LinkFactory factory)
{
    Factory() = std::move(factory);
}

int CKeyQM48Frm::SendButtonId(int row)
{
    return kRows[row].button;
}

QString CKeyQM48Frm::LogText() const
{
    return m_log ? m_log->toPlainText() : QString();
}

std::vector<FormItem> CKeyQM48Frm::Controls() const
{
    std::vector<FormItem> items;
    for (int k = 0; k < kNetworkKeyRows; ++k) {
        if (k == 4)
            items.push_back({.kind = FormItemKind::Column});
        // The send button above its row, so the last row of a column is a list and the page's
        // own buttons keep a line of their own.
        items.push_back({.kind = FormItemKind::Button, .id = kRows[k].button});
        items.push_back({.kind = FormItemKind::List,
                         .id = kRows[k].list,
                         .text = kRows[k].text,
                         .label = kRows[k].label});
    }
    // OK closes the page and Help opens the keys' topic: buttons without an action help no one.
    items.push_back({.kind = FormItemKind::CloseButton, .id = 1048, .text = 90008});
    items.push_back({.kind = FormItemKind::HelpButton, .id = 1043, .text = 90040});
    return items;
}

void CKeyQM48Frm::SetUpForm()
{
    // The function texts for reference: nothing is selected and nothing is stored.
    std::vector<QString> texts = {theUf.LoadLangString(90002)};
    for (int t = 8031; t <= 8042; ++t)
        texts.push_back(theUf.LoadLangString(t));
    for (const Row& row : kRows) {
        Form().SetEntryTexts(row.list, texts);
        Form().SetCurSel(row.list, -1);
        if (auto* button = qobject_cast<QPushButton*>(ControlWidget(row.button)))
            button->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
        const int k = int(&row - kRows);
        On(row.button, [this, k] { send(k); });
    }
    if (m_log == nullptr) {
        m_log = new QPlainTextEdit(this);
        m_log->setObjectName(QString::number(IDC_LOG));
        m_log->setReadOnly(true);
        m_log->setMaximumHeight(120);
        PageLayout()->insertWidget(1, m_log);
    }
}

void CKeyQM48Frm::send(int row)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<LinkTransport> link = OpenRadio();
    NetworkKeyExchange exchange;
    exchange.log = [this](const std::string& line) {
        m_log->moveCursor(QTextCursor::End);
        m_log->insertPlainText(QString::fromLatin1(line.data(), qsizetype(line.size())).remove(u'\r'));
        m_log->ensureCursorVisible();
    };
    std::vector<int> messages;
    exchange.message = [&messages](int text) { messages.push_back(text); };
    SendNetworkKeyText(link.get(), row, exchange);
    QApplication::restoreOverrideCursor();
    for (int text : messages)
        theUi.ShowMessage(text);
}
