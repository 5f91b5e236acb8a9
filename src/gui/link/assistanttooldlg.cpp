// The AT-command assistant dialog.
#include "gui/link/assistanttooldlg.h"
#include "gui/controls/controlid.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "core/model/machinedata.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The default opener, used when the constructor is given none. With no device chosen it returns an
// empty pointer and does not try to open a link.
std::unique_ptr<LinkTransport> openAttachedRadio()
{
    const QString device = CUSB::ChosenDevice();
    if (device.isEmpty())
        return nullptr;
    return OpenLinkTransport(device, nullptr);
}

} // namespace

// An empty opener is replaced by openAttachedRadio, so a caller can put another link behind the
// same dialog. The body builds the controls, fills the lists, connects the signals and starts the
// assistant last, when the widgets are complete.
CAssistantToolDlg::CAssistantToolDlg(QWidget* parent, AtAssistant::Opener opener)
    : QDialog(parent), m_assistant(opener ? std::move(opener) : AtAssistant::Opener(openAttachedRadio))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(LangText(1065));
    auto* channelGroup = WithId(new QGroupBox(LangText(1121), this), IDC_CHANNEL_GROUP);
    auto* zoneLabel = WithId(new QLabel(LangText(1604), channelGroup), IDC_ZONE_LABEL);
    m_zone = WithId(new QComboBox(channelGroup), IDC_ZONE);
    auto* channelLabel = WithId(new QLabel(LangText(1121), channelGroup), IDC_CHANNEL_LABEL);
    m_channel = WithId(new QComboBox(channelGroup), IDC_CHANNEL);
    auto* setChannel = WithId(new QPushButton(LangText(1067), channelGroup), IDC_SET_CHANNEL);
    // These two keep the captions of the dialog template in every language.
    auto* getZones = WithId(new QPushButton(QStringLiteral("获取信道信息"), channelGroup), IDC_GET_ZONES);
    auto* volumeGroup = WithId(new QGroupBox(LangText(1066), this), IDC_VOLUME_GROUP);
    auto* volumeLabel = WithId(new QLabel(LangText(1066), volumeGroup), IDC_VOLUME_LABEL);
    m_volume = WithId(new QComboBox(volumeGroup), IDC_VOLUME);
    auto* setVolume = WithId(new QPushButton(LangText(1068), volumeGroup), IDC_SET_VOLUME);
    auto* getVolume = WithId(new QPushButton(QStringLiteral("获取音量等级"), volumeGroup), IDC_GET_VOLUME);
    auto* close = WithId(new QPushButton(LangText(90008), this), IDC_CLOSE);

    auto* channelLayout = new QGridLayout(channelGroup);
    channelLayout->addWidget(zoneLabel, 0, 0);
    channelLayout->addWidget(m_zone, 0, 1);
    channelLayout->addWidget(channelLabel, 1, 0);
    channelLayout->addWidget(m_channel, 1, 1);
    channelLayout->addWidget(setChannel, 2, 0);
    channelLayout->addWidget(getZones, 2, 1);
    auto* volumeLayout = new QGridLayout(volumeGroup);
    volumeLayout->addWidget(volumeLabel, 0, 0);
    volumeLayout->addWidget(m_volume, 0, 1);
    volumeLayout->addWidget(setVolume, 1, 0);
    volumeLayout->addWidget(getVolume, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(channelGroup);
    layout->addWidget(volumeGroup);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // Each entry carries its zone number as item data, which OnZoneChanged and OnSetChannel read
    // back. Without an open image the list stays empty, and so does the channel list.
    if (const CMachineData* image = g_pMachineData)
        for (const atcmd::Item& zone : atcmd::ZoneItems(*image))
            m_zone->addItem(zone.name, zone.data);
    if (m_zone->count() > 0)
        m_zone->setCurrentIndex(0);
    // Levels 0 to 9 are added in order, so a row's index equals its level. OnSetVolume sends the
    // index and depends on this.
    for (int level = 0; level <= 9; ++level)
        m_volume->addItem(QString::number(level), level);
    m_volume->setCurrentIndex(4);
    // Called by hand because the zone box is connected only below: filling it has not yet
    // triggered the slot, and the channel list would otherwise start empty.
    OnZoneChanged();

    connect(m_zone, &QComboBox::currentIndexChanged, this, &CAssistantToolDlg::OnZoneChanged);
    connect(getZones, &QPushButton::clicked, this, &CAssistantToolDlg::OnGetZoneList);
    connect(setChannel, &QPushButton::clicked, this, &CAssistantToolDlg::OnSetChannel);
    connect(setVolume, &QPushButton::clicked, this, &CAssistantToolDlg::OnSetVolume);
    connect(close, &QPushButton::clicked, this, &CAssistantToolDlg::OnCloseButton);
    theUi.ApplyUiFont(this);

    m_assistant.Start();
}

CAssistantToolDlg::~CAssistantToolDlg()
{
    // Covers a dialog that is destroyed without passing through done(). After a normal close this
    // is a second call to Stop.
    m_assistant.Stop();
}

void CAssistantToolDlg::OnZoneChanged()
{
    // Clearing comes before the checks, so channels of the previous zone do not linger when there
    // is no image or no zone selected.
    m_channel->clear();
    const CMachineData* image = g_pMachineData;
    if (!image || m_zone->currentIndex() < 0)
        return;
    for (const atcmd::Item& channel : atcmd::ChannelItems(*image, theUi.GetComboSelData(m_zone)))
        m_channel->addItem(channel.name, channel.data);
    if (m_channel->count() > 0)
        m_channel->setCurrentIndex(0);
}

// Turns the outcome of a command into a message. Both failures are reported whatever sayWhenSent
// holds; the flag only decides whether a sent command is confirmed too.
void CAssistantToolDlg::ShowResult(AtAssistant::Result result, bool sayWhenSent)
{
    if (result == AtAssistant::Result::NoDevice) {
        // Without a message sink the dialog puts up its own box, with itself as parent, so a
        // missing device is still reported.
        if (theUi.HasMessageSink()) {
            theUi.ShowMessage(80016);
        } else {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), LangText(80016),
                            QMessageBox::Ok, this);
            box.exec();
        }
    } else if (result == AtAssistant::Result::NotSent) {
        theUi.ShowMessage(99193);
    } else if (sayWhenSent) {
        theUi.ShowMessage(1069);
    }
}

void CAssistantToolDlg::OnGetZoneList()
{
    // With false, a request that was sent stays silent; only a missing device or a failed send is
    // reported.
    ShowResult(m_assistant.GetZoneList(), false);
}

void CAssistantToolDlg::OnSetChannel()
{
    const int zone = theUi.GetComboSelData(m_zone);
    const int slot = theUi.GetComboSelData(m_channel);
    // No zone in use, or a zone without channels: there is nothing to switch to.
    if (zone < 1 || slot < 1)
        return;
    ShowResult(m_assistant.SetChannel(zone, slot), true);
}

void CAssistantToolDlg::OnSetVolume()
{
    // The index serves as the level: the fifth row, index 4, sends volume 4.
    ShowResult(m_assistant.SetVolume(m_volume->currentIndex()), true);
}

void CAssistantToolDlg::OnCloseButton()
{
    done(QDialog::Accepted);
}

void CAssistantToolDlg::done(int result)
{
    // Escape, the close box and the close button all end here: the reader stops, the device closes.
    m_assistant.Stop();
    // The base call comes after Stop, so the reader has been told to stop before the dialog hides
    // and its finished signal goes out.
    QDialog::done(result);
}
