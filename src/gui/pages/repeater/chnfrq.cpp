#include "gui/pages/repeater/chnfrq.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/repeater/repeaterchntexts.h"
#include "core/repeater/tonelist.h"
#include "core/repeaterpages/repeaterchnlist.h"
#include "gui/app/ufui.h"
#include "gui/pages/pagemessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <class W> W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

bool Marker(const char* name)
{
    return olvy::fileOrMarkerExists(g_strStartDir + QLatin1Char('/') + QLatin1String(name));
}

QString Key(const char* key)
{
    return GetLangTextBuffer(key);
}

// The item of that data selected; none (no item) when no item has it.
void SelectData(QComboBox* list, int data)
{
    list->setCurrentIndex(list->findData(data));
}

std::optional<int> Selected(const QComboBox* list)
{
    return list->currentIndex() < 0 ? std::nullopt : std::optional<int>(list->currentData().toInt());
}

QString MhzText(double mhz)
{
    QString text = QString::number(mhz, 'g', 15);
    return text.replace(u'.', theUi.DecimalSep());
}

} // namespace

CChnFrq::CChnFrq(const RepeaterPageContext& context)
    : CPageView(context.registration), m_data(context.document)
{
    BuildLayout();
    ConnectControls();
}

void CChnFrq::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto list = [this](int id) {
        auto* combo = Named(new QComboBox(this), id);
        combo->setMinimumWidth(150);
        return combo;
    };
    // A row of label / control pairs; hiding it closes the gap.
    auto row = [this, layout](std::initializer_list<std::pair<QLabel*, QWidget*>> pairs) {
        auto* holder = new QWidget(this);
        auto* grid = new QGridLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        int col = 0;
        for (const auto& [l, w] : pairs) {
            grid->addWidget(l, 0, col++);
            grid->addWidget(w, 0, col++);
        }
        grid->setColumnStretch(col, 1);
        layout->addWidget(holder);
        return holder;
    };

    m_title = Named(new QLabel(this), kTitleId);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    m_power = list(kPowerId);
    m_bandwidth = list(kBandwidthId);
    row({{label(Key("send_pow"), m_power), m_power}, {label(Key("band_width"), m_bandwidth), m_bandwidth}});

    m_colourCode = Named(new QLineEdit(this), kColourCodeId);
    m_colourCode->setMaxLength(2);
    m_colourCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), m_colourCode));
    m_colourCode->setFixedWidth(60);
    auto* spin = Named(new QWidget(this), 3049);
    auto* spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    m_spinUp = new QToolButton(spin);
    m_spinUp->setArrowType(Qt::UpArrow);
    m_spinDown = new QToolButton(spin);
    m_spinDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_spinUp, m_spinDown}) {
        b->setFixedSize(18, 11);
        spinLayout->addWidget(b);
    }
    auto* ccHolder = new QWidget(this);
    auto* ccLayout = new QHBoxLayout(ccHolder);
    ccLayout->setContentsMargins(0, 0, 0, 0);
    ccLayout->setSpacing(0);
    ccLayout->addWidget(m_colourCode);
    ccLayout->addWidget(spin);
    m_colourRow = row({{label(Key("color_code"), m_colourCode), ccHolder}});

    auto frequencyBox = [this, label](const char* caption, int id, QLineEdit** edit) {
        auto* box = new QGroupBox(Key(caption), this);
        auto* boxLayout = new QHBoxLayout(box);
        *edit = Named(new QLineEdit(box), id);
        (*edit)->setMaxLength(10);
        (*edit)->setFixedWidth(120);
        boxLayout->addWidget(label(Key("freq"), *edit));
        boxLayout->addWidget(*edit);
        return box;
    };
    auto* freqRow = new QHBoxLayout;
    freqRow->addWidget(frequencyBox("tx", kSendId, &m_sendEdit));
    freqRow->addWidget(frequencyBox("rx", kRecvId, &m_recvEdit));
    m_offsetEdit = Named(new QLineEdit(this), kOffsetId);
    m_offsetEdit->setMaxLength(7);
    m_offsetEdit->setFixedWidth(80);
    freqRow->addWidget(label(Key("offset"), m_offsetEdit));
    freqRow->addWidget(m_offsetEdit);
    auto* copyTx = Named(new QPushButton(Key("copytx"), this), kCopyTxId);
    auto* copyRx = Named(new QPushButton(Key("copyrx"), this), kCopyRxId);
    for (QPushButton* b : {copyTx, copyRx}) {
        b->setAutoDefault(false);
        freqRow->addWidget(b);
    }
    freqRow->addStretch(1);
    layout->addLayout(freqRow);
    connect(copyTx, &QPushButton::clicked, this, [this] { CopyFrequency(true); });
    connect(copyRx, &QPushButton::clicked, this, [this] { CopyFrequency(false); });

    m_squelch = list(kSquelchId);
    m_squelchRow = row({{label(Key("sql"), m_squelch), m_squelch}});

    m_cssType = list(kCssTypeId);
    m_ctcss = list(kCtcssId);
    m_ctcss->setEditable(true);
    m_ctcss->setInsertPolicy(QComboBox::NoInsert);
    m_cdcss = list(kCdcssId);
    m_cdcss->setEditable(true);
    m_cdcss->setInsertPolicy(QComboBox::NoInsert);
    m_rxKind = list(kRxKindId);
    m_rxGroup = list(kRxGroupId);
    m_txMode = list(kTxModeId);
    m_toneRows = new QWidget(this);
    auto* tones = new QGridLayout(m_toneRows);
    tones->setContentsMargins(0, 0, 0, 0);
    const std::pair<QLabel*, QWidget*> toneCells[2][3] = {
        {{label(Key("csstype"), m_cssType), m_cssType},
         {label(Key("ctcssfreq"), m_ctcss), m_ctcss},
         {label(Key("cdcsscode"), m_cdcss), m_cdcss}},
        {{label(Key("csstype"), m_rxKind), m_rxKind},
         {label(Key("ctcsscdcssgroup."), m_rxGroup), m_rxGroup},
         {label(Key("txctcsscdcssmode."), m_txMode), m_txMode}},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            tones->addWidget(toneCells[r][c].first, r, 2 * c);
            tones->addWidget(toneCells[r][c].second, r, 2 * c + 1);
        }
    tones->setColumnStretch(6, 1);
    layout->addWidget(m_toneRows);

    m_key1 = list(kKey1Id);
    m_key2 = list(kKey2Id);
    m_keyRow =
        row({{label(Key("slot0_encrypt"), m_key1), m_key1}, {label(Key("slot1_encrypt"), m_key2), m_key2}});

    m_cwIdBox = new QGroupBox(this);
    auto* cw = new QGridLayout(m_cwIdBox);
    m_cwIdEnable = Named(new QCheckBox(Key("CWID_Enable"), m_cwIdBox), kCwIdEnableId);
    m_cwId = Named(new QLineEdit(m_cwIdBox), kCwIdId);
    m_cwId->setMaxLength(kCwIdChars);
    m_cwIdFreq = list(kCwIdFreqId);
    m_cwIdRate = list(kCwIdRateId);
    m_cwIdInterval = list(kCwIdIntervalId);
    m_cwIdOption = list(kCwIdOptionId);
    cw->addWidget(m_cwIdEnable, 0, 0, 1, 2);
    const std::pair<const char*, QWidget*> cwCells[] = {{"CWID_MSG", m_cwId},
                                                        {"CWID_FREQ", m_cwIdFreq},
                                                        {"CWID_Rate", m_cwIdRate},
                                                        {"CWID_Interval", m_cwIdInterval},
                                                        {"CWID_Option", m_cwIdOption}};
    int cell = 0;
    for (const auto& [key, widget] : cwCells) {
        cw->addWidget(label(Key(key), widget), 1 + cell / 3, 2 * (cell % 3));
        cw->addWidget(widget, 1 + cell / 3, 2 * (cell % 3) + 1);
        ++cell;
    }
    cw->setColumnStretch(6, 1);
    layout->addWidget(m_cwIdBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* help = Named(new QPushButton(theUf.LoadLangString(90040), this), 1043);
    auto* close = Named(new QPushButton(theUf.LoadLangString(90008), this), 1066);
    for (QPushButton* b : {help, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(help, &QPushButton::clicked, this, [] { theUi.ShowHelpTopic(theUf.LoadLangString(92202)); });
    connect(close, &QPushButton::clicked, this, &CChnFrq::ClosePage);
}

void CChnFrq::ConnectControls()
{
    auto store = [this](QComboBox* list, std::optional<int> ChnPageEdits::*field) {
        connect(list, &QComboBox::activated, this, [this, list, field] {
            m_edits.*field = Selected(list);
            Changed();
        });
    };
    store(m_power, &ChnPageEdits::power);
    store(m_bandwidth, &ChnPageEdits::bandwidth);
    store(m_squelch, &ChnPageEdits::squelch);
    store(m_rxGroup, &ChnPageEdits::rxGroup);
    store(m_txMode, &ChnPageEdits::txMode);
    store(m_key1, &ChnPageEdits::key1);
    store(m_key2, &ChnPageEdits::key2);
    store(m_cwIdFreq, &ChnPageEdits::cwIdFreq);
    store(m_cwIdRate, &ChnPageEdits::cwIdRate);
    store(m_cwIdInterval, &ChnPageEdits::cwIdInterval);
    store(m_cwIdOption, &ChnPageEdits::cwIdOption);

    connect(m_cssType, &QComboBox::activated, this, [this] {
        m_edits.cssTypeTx = Selected(m_cssType);
        EnableToneLists();
        Changed();
    });
    connect(m_rxKind, &QComboBox::activated, this, [this] {
        m_edits.rxKind = Selected(m_rxKind);
        EnableRxGroupRows();
        Changed();
    });
    connect(m_ctcss, &QComboBox::activated, this, [this] {
        m_edits.ctcssTx = RepeaterCtcssFromText(m_ctcss->currentText());
        Changed();
    });
    connect(m_ctcss->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = FilterCtcssTyping(text, theUi.DecimalSep());
        if (kept != text)
            m_ctcss->lineEdit()->setText(kept);
        if (const auto tenths = RepeaterCtcssFromText(kept)) {
            m_edits.ctcssTx = *tenths;
            Changed();
        }
    });
    // Leaving the list holds the shown tone in range, as stored.
    connect(m_ctcss->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_ctcss->isEnabled())
            m_ctcss->lineEdit()->setText(ClampCtcssText(m_ctcss->currentText(), theUi.DecimalSep()));
    });
    connect(m_cdcss, &QComboBox::activated, this, [this] {
        m_edits.cdcssTx = RepeaterCdcssFromText(m_cdcss->currentText());
        Changed();
    });
    connect(m_cdcss->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        bool invalid = false;
        const QString kept = FilterCdcssTyping(text, theUi.DecimalSep(), &invalid);
        if (kept != text)
            m_cdcss->lineEdit()->setText(kept);
        if (invalid)
            theUi.ShowMessage(Key("invalid"));
        if (const auto code = RepeaterCdcssFromText(kept)) {
            m_edits.cdcssTx = *code;
            Changed();
        }
    });

    connect(m_sendEdit, &QLineEdit::textEdited, this, [this] { FrequencyTyped(true); });
    connect(m_recvEdit, &QLineEdit::textEdited, this, [this] { FrequencyTyped(false); });
    connect(m_sendEdit, &QLineEdit::editingFinished, this, [this] { FrequencyLeft(true); });
    connect(m_recvEdit, &QLineEdit::editingFinished, this, [this] { FrequencyLeft(false); });
    connect(m_offsetEdit, &QLineEdit::textEdited, this, [this] { m_offset = TypedMhz(m_offsetEdit); });

    connect(m_colourCode, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto code = RepeaterColourCodeFromText(text)) {
            m_edits.colourCode = *code;
            Changed();
        }
    });
    connect(m_colourCode, &QLineEdit::editingFinished, this, [this] {
        const auto code = RepeaterColourCodeFromText(m_colourCode->text());
        if (code && QString::number(*code) != m_colourCode->text())
            m_colourCode->setText(QString::number(*code));
    });
    connect(m_spinUp, &QToolButton::clicked, this, [this] { SpinColourCode(true); });
    connect(m_spinDown, &QToolButton::clicked, this, [this] { SpinColourCode(false); });

    connect(m_cwIdEnable, &QCheckBox::clicked, this, [this](bool on) {
        m_edits.cwIdEnable = on ? 1 : 0;
        EnableCwId();
        Changed();
    });
    connect(m_cwId, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = FilterCwIdText(text);
        if (kept != text) {
            const int caret = m_cwId->cursorPosition() - int(text.size() - kept.size());
            m_cwId->setText(kept);
            m_cwId->setCursorPosition(std::max(0, caret));
        }
        m_edits.cwId = kept;
    });
    connect(m_cwId, &QLineEdit::editingFinished, this, &CChnFrq::StoreChannel);
}

void CChnFrq::OnInitialUpdate()
{
    m_northAmerica = Marker("NAmerica.txt");
    Snapshot().Add(m_data.Channels());
    FillToneLists();

    for (int hz = 800; hz <= 1200; hz += 100)
        m_cwIdFreq->addItem(QString::number(hz), hz / 100 - 8);
    m_cwIdRate->addItem(QStringLiteral("20WPM"), 2);
    m_cwIdRate->addItem(QStringLiteral("15WPM"), 3);
    if (Marker("testCWIDInterval.txt")) {
        m_cwIdInterval->addItem(QStringLiteral("10s"), 0);
        m_cwIdInterval->addItem(QStringLiteral("30s"), 1);
    }
    const char* minutes[] = {"15min", "30min", "45min", "60min"};
    for (int i = 0; i < 4; ++i)
        m_cwIdInterval->addItem(QLatin1String(minutes[i]), i + 2);
    m_cwIdOption->addItem(Key("After_Audio"), 0);
    m_cwIdOption->addItem(Key("After_Singalling"), 1);

    m_squelch->addItem(Key("sql0"), 0);
    m_squelch->addItem(Key("sql1"), 1);
    m_cssType->addItem(Key("none"), 0);
    for (const char* key : {"ctcss", "cdcss", "rcdcss"})
        m_cssType->addItem(Key(key), m_cssType->count());
    m_rxKind->addItem(Key("csq"), 0);
    m_rxKind->addItem(Key("ctcss_cdcss"), 1);
    m_txMode->addItem(Key("rxctcsscdcssitem1"), 0);
    m_txMode->addItem(Key("rxctcsscdcssitem2"), 1);
    const bool fiftyWatt = Marker("Repeater50w.txt");
    for (int n = 0; n < (fiftyWatt ? 10 : 9); ++n)
        m_power->addItem(Key(QStringLiteral("pow%1").arg(n).toLatin1().constData()), n);
    const char* widths[] = {"12.5", "20", "25"};
    for (int n = 0; n < 3; ++n)
        m_bandwidth->addItem(QLatin1String(widths[n]), n);

    theUi.ApplyUiFont(this);
    m_offset = 10;
    // Opened without a kind (a menu command): the channel's own.
    if (m_kind < 1 || m_kind > 3)
        if (const REPEATER_CHANNEL_INFO* c = m_data.GetChannel(m_index); c && c->type >= 1 && c->type <= 3)
            m_kind = c->type;
    ApplyKind();
    LoadControls();
    MarkSynced();
}

void CChnFrq::FillToneLists()
{
    ToneList tones = LoadToneList(DcsCodes::NormalOnly);
    m_ctcss->addItems(tones.ctcss);
    m_ctcss->lineEdit()->setMaxLength(5);
    m_cdcss->addItems(tones.dcs);
    m_cdcss->lineEdit()->setMaxLength(3);
}

void CChnFrq::ApplyKind()
{
    const ChnPageRows rows = ChnPageRowsOf(m_kind, m_northAmerica);
    m_colourRow->setVisible(rows.colourCode);
    m_squelchRow->setVisible(rows.squelch);
    m_toneRows->setVisible(rows.toneRows);
    m_keyRow->setVisible(rows.keySlots);
    m_cwIdBox->setVisible(rows.cwId);
    m_bandwidth->setEnabled(rows.bandwidthEnabled);
}

void CChnFrq::LoadControls()
{
    const REPEATER_CHANNEL_INFO* channel = m_data.GetChannel(m_index);
    if (channel == nullptr)
        return;
    // A change not stored yet (the CW ID message being typed) goes in before the controls reload.
    if (!m_edits.Empty())
        StoreChannel();
    const REPEATER_CHANNEL_INFO& c = *channel;
    const char* kinds[] = {"digitalchn", "analogchn", "mixedchn"};
    m_title->setText(QStringLiteral("%1 (%2)").arg(
        c.Name(), m_kind >= 1 && m_kind <= 3 ? Key(kinds[m_kind - 1]) : QString()));

    for (QComboBox* slot : {m_key1, m_key2}) {
        slot->clear();
        slot->addItem(theUf.LoadLangString(90025), 0);
        for (const ChnKeyName& key : RepeaterKeyNames(m_data))
            slot->addItem(key.name, key.number);
    }
    // A key id the table lacks shows "none" but stays stored.
    m_key1->setCurrentIndex(std::max(0, m_key1->findData(int(c.digital_encrypt_key_id_1))));
    m_key2->setCurrentIndex(std::max(0, m_key2->findData(int(c.digital_encrypt_key_id_2))));

    m_send = c.send_freq / 1000000.0;
    m_recv = c.recv_freq / 1000000.0;
    SelectData(m_power, c.pow_level);
    if (m_northAmerica)
        m_bandwidth->setCurrentIndex(0);
    else
        SelectData(m_bandwidth, c.band_width);

    m_rxGroup->clear();
    m_rxGroup->addItem(Key("none"), 0);
    for (int n = 1; n <= kRepeaterRxCssGroups; ++n)
        if (m_data.IsRxCssGroupEnabled(n - 1))
            m_rxGroup->addItem(Key("group") + QStringLiteral(" %1").arg(n), n);
    m_rxGroup->setCurrentIndex(std::max(0, m_rxGroup->findData(int(c.rxcss_group_id))));
    SelectData(m_txMode, c.txcss_mode);

    m_squelch->setCurrentIndex(c.sql == 1 ? 1 : 0);
    SelectData(m_cssType, c.css_type_tx);
    m_cdcss->setEditText(RepeaterCdcssText(c.cdcss_code_tx));
    // No tone stored shows the lowest one; it is written only when the user picks a tone.
    m_ctcss->setEditText(RepeaterCtcssText(c.ctcss_freq_tx == 0 ? kCtcssMinTenths : c.ctcss_freq_tx,
                                           QString(theUi.DecimalSep())));
    EnableToneLists();
    SelectData(m_rxKind, c.ctc_dcs_type_rx);
    EnableRxGroupRows();

    m_cwIdEnable->setChecked(c.cwid_en != 0);
    m_cwId->setText(QString::fromUtf16(c.cwid));
    const std::optional<int> freqItem = CwIdFreqItem(c.cwid_freq);
    m_cwIdFreq->setCurrentIndex(freqItem ? *freqItem : -1);
    SelectData(m_cwIdRate, c.cwid_dot);
    const std::optional<int> interval = CwIdIntervalData(c.cwid_int);
    m_cwIdInterval->setCurrentIndex(interval ? m_cwIdInterval->findData(*interval) : -1);
    m_cwIdOption->setCurrentIndex(c.cwid_opt == 1 || c.cwid_opt == 2 ? c.cwid_opt - 1 : -1);
    EnableCwId();

    m_colourCode->setText(QString::number(c.cc));
    ShowFrequencies();
    m_offsetEdit->setText(MhzText(m_offset));
}

void CChnFrq::ShowFrequencies()
{
    m_sendEdit->setText(MhzText(m_send));
    m_recvEdit->setText(MhzText(m_recv));
}

void CChnFrq::EnableToneLists()
{
    const int type = m_cssType->currentIndex();
    m_ctcss->setEnabled(type == 1);
    m_cdcss->setEnabled(type == 2 || type == 3);
}

void CChnFrq::EnableRxGroupRows()
{
    const int kind = m_rxKind->currentIndex();
    m_rxGroup->setEnabled(kind == 1);
    m_txMode->setEnabled(kind == 1);
    if (kind == 0) {
        m_rxGroup->setCurrentIndex(0);
        m_txMode->setCurrentIndex(0);
    }
}

void CChnFrq::EnableCwId()
{
    const bool on = m_cwIdEnable->isChecked();
    for (QWidget* w : m_cwIdBox->findChildren<QWidget*>())
        if (w != m_cwIdEnable)
            w->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(m_cwIdFreq), static_cast<QWidget*>(m_cwIdRate),
                       static_cast<QWidget*>(m_cwIdInterval), static_cast<QWidget*>(m_cwIdOption)})
        w->setEnabled(on);
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == m_cwIdFreq || l->buddy() == m_cwIdRate || l->buddy() == m_cwIdInterval ||
            l->buddy() == m_cwIdOption || l->buddy() == m_cwId)
            l->setEnabled(on);
}

double CChnFrq::TypedMhz(const QLineEdit* edit) const
{
    // The value read stops at the first character that is no part of a number.
    QString text = edit->text().trimmed();
    const bool negative = text.startsWith(u'-');
    text = FilterChnDigitText(negative ? text.mid(1) : text, theUi.DecimalSep()).kept;
    text.replace(theUi.DecimalSep(), u'.');
    const double value = text.toDouble();
    return negative ? -value : value;
}

void CChnFrq::FrequencyTyped(bool send)
{
    double& value = send ? m_send : m_recv;
    value = TypedMhz(send ? m_sendEdit : m_recvEdit);
    // A partly typed frequency is stored held in the band, never as typed.
    const RepeaterBand band = m_data.Band();
    const uint32_t hz = ChnMhzToHz(ChnClampToBand(value, band.min, band.max));
    (send ? m_edits.sendHz : m_edits.recvHz) = hz;
    Changed();
}

void CChnFrq::FrequencyLeft(bool send)
{
    if (!(send ? m_sendEdit : m_recvEdit)->isModified())
        return;
    (send ? m_sendEdit : m_recvEdit)->setModified(false);
    m_send = TypedMhz(m_sendEdit);
    m_recv = TypedMhz(m_recvEdit);
    const RepeaterBand band = m_data.Band();
    const ChnSplit split = CheckChnSplit(m_send, m_recv, send, band.min, band.max);
    if (split.tooClose) {
        theUi.ShowMessage(Key("rxtxfreq"));
        m_send = split.send;
        m_recv = split.recv;
    } else {
        double& value = send ? m_send : m_recv;
        value = ChnClampToBand(value, band.min, band.max);
    }
    ShowFrequencies();
    (send ? m_edits.sendHz : m_edits.recvHz) = ChnMhzToHz(send ? m_send : m_recv);
    Changed();
}

void CChnFrq::CopyFrequency(bool toReceive)
{
    m_send = TypedMhz(m_sendEdit);
    m_recv = TypedMhz(m_recvEdit);
    m_offset = TypedMhz(m_offsetEdit);
    const RepeaterBand band = m_data.Band();
    const std::optional<double> to =
        CopiedChnFrequency(toReceive ? m_send : m_recv, m_offset, band.min, band.max);
    if (!to) {
        theUi.ShowMessage(Key("freqover"));
        return;
    }
    (toReceive ? m_recv : m_send) = ChnRoundToHertz(*to);
    (toReceive ? m_edits.recvHz : m_edits.sendHz) = ChnMhzToHz(*to);
    ShowFrequencies();
    Changed();
}

void CChnFrq::SpinColourCode(bool up)
{
    const auto code = RepeaterColourCodeFromText(m_colourCode->text());
    const int next = StepColourCode(code ? *code : 0, up);
    m_colourCode->setText(QString::number(next));
    m_edits.colourCode = next;
    Changed();
}

void CChnFrq::Changed()
{
    StoreChannel();
}

bool CChnFrq::StoreChannel()
{
    const REPEATER_CHANNEL_INFO* channel = m_data.GetChannel(m_index);
    if (channel == nullptr || channel->type == 0) {
        m_edits = {};
        return false;
    }
    const REPEATER_CHANNEL_INFO record = ApplyChnPageEdits(*channel, m_edits);
    m_edits = {};
    if (!(record == *channel))
        m_data.SetChannel(record, m_index);
    MarkSynced();
    return true;
}

bool CChnFrq::ValidatingStore()
{
    CommitPendingEdit();
    const QChar separator = theUi.DecimalSep();
    for (QLineEdit* edit : {m_recvEdit, m_sendEdit, m_ctcss->lineEdit()}) {
        if (edit == m_ctcss->lineEdit() && !m_ctcss->isEnabled())
            continue;
        const ChnDigitText checked = FilterChnDigitText(edit->text(), separator);
        if (!checked.ok) {
            edit->setText(checked.kept);
            theUi.ShowMessage(Key("invalid"));
            m_edits = {};
            return false;
        }
    }
    if (m_data.GetChannelCount() == 0)
        return false;
    return StoreChannel();
}

bool CChnFrq::event(QEvent* event)
{
    if (event->type() == CPageMessageEvent::Type(WM_CHANNEL_CHANGED)) {
        const auto* message = static_cast<CPageMessageEvent*>(event);
        if (message->WParam() >= 0 && message->WParam() < kRepeaterChannelSlots)
            m_index = int(message->WParam());
        if (message->LParam() >= 1 && message->LParam() <= 3) {
            m_kind = int(message->LParam());
            if (IsInitialised())
                ApplyKind();
        }
        if (IsInitialised()) {
            LoadControls();
            MarkSynced();
        }
        event->accept();
        return true;
    }
    if (event->type() == CPageMessageEvent::Type(WM_UPDATE_PAGE_DATA)) {
        const auto* message = static_cast<CPageMessageEvent*>(event);
        int result = 0;
        if (message->WParam() == 1) {
            result = ValidatingStore() ? 0 : -1;
        } else {
            LoadControls();
            MarkSynced();
        }
        if (auto* out = reinterpret_cast<int*>(message->LParam()))
            *out = result;
        event->accept();
        return true;
    }
    return CPageView::event(event);
}
