/*
 * Lists the repeater's channels in a grid, one row per channel, where most values can be edited in
 * place. The constructor describes each column by callbacks that read the channel record, offer
 * choices and commit a new value; a commit changes the record and then calls WriteChannel.
 * RefreshTexts prepares the texts those callbacks show, so it has to run before rows are loaded.
 * Adding, deleting and activating are passed to m_host after any open editor has been committed,
 * and ApplyIcons redraws the kind and active marks when rows change.
 */
#include "gui/pages/repeater/repeaterchninfo.h"

#include "core/app/navtree.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/repeater/repeaterchntexts.h"
#include "core/repeater/repeaterdata.h"
#include "core/repeater/tonelist.h"
#include "core/repeaterpages/repeaterchannelsource.h"
#include "core/repeaterpages/repeaterchnlist.h"
#include "gui/app/ufui.h"
#include "gui/app/uiglobals.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/repeater/repeaterchannelhost.h"

#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <array>

namespace {

// Looks at the disk on every call, while the read-only test runs per cell; the cells therefore use
// the copy in m_northAmerica.
bool NorthAmerica()
{
    return olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/NAmerica.txt"));
}

// Header keys and shortest widths (twips) of columns 1..13; the lists' columns fit their longest
// shipped entry.
struct ColumnLook {
    const char* header;
    int widthTwips;
};
// The position is the column number less one, for headers and widths alike, so a new column needs
// its entry at the same place here and in SetColumns. At 96 dots per inch 15 twips make a pixel:
// 1500 is 100 pixels.
constexpr ColumnLook kLooks[kRlColumns] = {
    {"chn_name", 1150},     {"send_freq.", 1400}, {"recv_freq.", 1400},       {"send_pow.", 1500},
    {"band_width.", 800},   {"color_code.", 800}, {"csstypetx.", 800},        {"ctcssfreqtx.", 1000},
    {"cdcsscodetx.", 1000}, {"csstyperx.", 1900}, {"ctcsscdcssgroup.", 1500}, {"txctcsscdcssmode.", 2000},
    {"sql", 800},
};

// The index becomes the choice's data and later the stored value. A smaller count cuts entries
// from the end, so the remaining ones keep their numbers.
template <size_t N> std::vector<GridChoice> Entries(const std::array<QString, N>& texts, size_t count = N)
{
    std::vector<GridChoice> out;
    for (size_t i = 0; i < count && i < N; ++i)
        out.push_back({texts[i], int(i)});
    return out;
}

// The channel icons, loaded once per run; a missing file gives no picture.
const std::array<QIcon, 6>& ChannelIcons()
{
    static const std::array<QIcon, 6> icons = [] {
        // RepeaterChannelIconIndex has to follow this order: analog, digital, mixed, then the same
        // three as "hl". It is not the order of the channel kinds, where digital is 1 and analog
        // 2.
        static constexpr const char* kFiles[] = {"analog_chn_def_32.ico", "digital_chn_def_32.ico",
                                                 "mix_chn_def_32.ico",    "analog_chn_hl_32.ico",
                                                 "digital_chn_hl_32.ico", "mix_chn_hl_32.ico"};
        std::array<QIcon, 6> loaded;
        for (size_t i = 0; i < loaded.size(); ++i) {
            const QString path = g_strStartDir + QStringLiteral("/pic/") + QLatin1String(kFiles[i]);
            if (QFile::exists(path))
                loaded[i] = QIcon(path);
        }
        return loaded;
    }();
    return icons;
}

// While set, it receives the add menu in place of exec, so OnAdd does not wait for a user. It is
// shared by all instances of the page.
void (*s_addMenuHook)(QMenu*) = nullptr;

} // namespace

CRepeaterChnInfo::CRepeaterChnInfo(const RepeaterPageContext& context)
    : CGridPage(context.registration), m_data(context.document), m_host(context.host)
{
    SetRecordSource(std::make_unique<CRepeaterChannelSource>(m_data));
    RenameAddDelete(kAddButtonId, 4248, kDeleteButtonId, 4249);
    auto column = [this](int col, GridEditor editor) {
        GridColumn c;
        c.widthTwips = kLooks[col - 1].widthTwips;
        c.editor = editor;
        // Worked out anew on each call from the channel's current values, so a cell can turn grey
        // or editable after another cell of its row has changed.
        c.readOnly = [this, col](int s) { return RepeaterListCellGrey(Channel(s), col, m_northAmerica); };
        return c;
    };
    // A list column: the value by its index, shown by the text of that index.
    auto choice = [this, column](int col, std::function<int(int)> value, std::function<QString(int)> text,
                                 std::function<std::vector<GridChoice>()> entries,
                                 std::function<void(REPEATER_CHANNEL_INFO&, int)> store) {
        GridColumn c = column(col, GridEditor::Choice);
        c.opensEmpty = true;
        c.text = std::move(text);
        c.choiceValue = std::move(value);
        c.choices = std::move(entries);
        // Channel(s) is changed in place first, then WriteChannel hands that slot on to the
        // document; without the second step the channel's section would keep the old value.
        c.commitChoice = [this, store](int s, int data) {
            store(Channel(s), data);
            WriteChannel(s);
        };
        return c;
    };

    // A typed value reaches its field, and the channel's section, only when it reads as one.
    auto typed = [this](auto parse, auto field) {
        // The parser returns an optional and the member pointer names the target, so one lambda
        // serves frequencies, colour code and tones. A text that does not parse writes nothing,
        // and the stored value remains.
        return [this, parse, field](int s, const QString& text) {
            if (const auto value = parse(text)) {
                Channel(s).*field = *value;
                WriteChannel(s);
            }
        };
    };

    GridColumn name = column(kRlName, GridEditor::Text);
    name.maxLength = kRepeaterChannelNameChars;
    name.isName = true;
    name.text = [this](int s) { return Channel(s).Name(); };
    name.commitText = [this](int s, const QString& text) {
        // An empty name changes nothing; the cell shows the stored one again.
        if (text.isEmpty() || !m_data.RenameChannel(s, text))
            return;
        // The host hears of the rename after the document has accepted it. A page made without a
        // host still renames, but tells no one.
        if (m_host != nullptr)
            m_host->RepeaterChannelRenamed(s, text);
    };

    auto frequency = [this, column, typed](int col, uint32_t REPEATER_CHANNEL_INFO::*field) {
        GridColumn c = column(col, GridEditor::Number);
        c.maxLength = 10;
        c.text = [this, field](int s) { return RepeaterFreqText(Channel(s).*field, theUi.DecimalSep()); };
        // The clamp knows just the upper end of the band, while the commit parses against both
        // ends. The band is asked for on each call, so a changed band applies without building the
        // columns again.
        c.clamp = [this](const QString& typed) {
            return ClampTypedFreq(typed, m_data.Band().max, theUi.DecimalSep());
        };
        c.commitText = typed(
            [this](const QString& text) {
                const RepeaterBand band = m_data.Band();
                return RepeaterFreqFromText(text, band.min, band.max);
            },
            field);
        return c;
    };

    GridColumn power = choice(
        kRlPower, [this](int s) { return int(Channel(s).pow_level); },
        [this](int s) { return m_texts.power[Channel(s).pow_level > 9 ? 0 : Channel(s).pow_level]; },
        [this] {
            // The marker is looked up each time the list opens. Without it level 9 is not offered,
            // yet a channel that already stores 9 still shows its text.
            const bool fiftyWatt =
                olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/Repeater50w.txt"));
            return Entries(m_texts.power, fiftyWatt ? 10 : 9);
        },
        [](REPEATER_CHANNEL_INFO& c, int v) { c.pow_level = uint8_t(v); });
    // A stored value above 2 shows the last text, so 7 reads like 2; the record itself changes
    // only when the user picks an entry.
    GridColumn bandwidth = choice(
        kRlBandwidth, [this](int s) { return int(Channel(s).band_width); },
        [this](int s) { return m_texts.bandwidth[std::min<int>(Channel(s).band_width, 2)]; },
        [this] { return Entries(m_texts.bandwidth); },
        [](REPEATER_CHANNEL_INFO& c, int v) { c.band_width = uint8_t(v); });

    GridColumn colourCode = column(kRlColourCode, GridEditor::Text);
    colourCode.allowedChars = QStringLiteral("0123456789");
    // Two digits can spell up to 99, so the range is left to RepeaterColourCodeFromText; what it
    // rejects is not stored.
    colourCode.maxLength = 2;
    colourCode.text = [this](int s) { return QString::number(Channel(s).cc); };
    colourCode.commitText = typed(RepeaterColourCodeFromText, &REPEATER_CHANNEL_INFO::cc);

    // A type above 3 has no text and shows an empty cell, which also keeps the lookup inside the
    // array.
    GridColumn cssType = choice(
        kRlCssTypeTx, [this](int s) { return int(Channel(s).css_type_tx); },
        [this](int s) {
            return Channel(s).css_type_tx <= 3 ? m_texts.cssType[Channel(s).css_type_tx] : QString();
        },
        [this] { return Entries(m_texts.cssType); },
        [](REPEATER_CHANNEL_INFO& c, int v) { c.css_type_tx = uint8_t(v); });

    GridColumn ctcss = column(kRlCtcssTx, GridEditor::Tone);
    ctcss.maxLength = 5;
    ctcss.text = [this](int s) { return RepeaterCtcssText(Channel(s).ctcss_freq_tx, theUi.DecimalSep()); };
    ctcss.choices = [] {
        std::vector<GridChoice> out;
        // The data is 0 for every tone because it is not used: this column commits the text,
        // picked or typed, through RepeaterCtcssFromText.
        for (const QString& tone : LoadToneList(DcsCodes::Digits).ctcss)
            out.push_back({tone, 0});
        return out;
    };
    ctcss.commitText = typed(RepeaterCtcssFromText, &REPEATER_CHANNEL_INFO::ctcss_freq_tx);

    GridColumn cdcss = column(kRlCdcssTx, GridEditor::Text);
    // DCS codes are written in octal, so 8 and 9 cannot be typed.
    cdcss.allowedChars = QStringLiteral("01234567");
    cdcss.maxLength = 3;
    cdcss.text = [this](int s) { return RepeaterCdcssText(Channel(s).cdcss_code_tx); };
    cdcss.commitText = typed(RepeaterCdcssFromText, &REPEATER_CHANNEL_INFO::cdcss_code_tx);

    GridColumn rxKind = choice(
        kRlRxCssKind, [this](int s) { return int(Channel(s).ctc_dcs_type_rx); },
        [this](int s) {
            return Channel(s).ctc_dcs_type_rx <= 1 ? m_texts.rxCssKind[Channel(s).ctc_dcs_type_rx]
                                                   : QString();
        },
        [this] { return Entries(m_texts.rxCssKind); },
        [](REPEATER_CHANNEL_INFO& c, int v) { c.ctc_dcs_type_rx = uint8_t(v); });
    GridColumn group = choice(
        kRlRxCssGroup, [this](int s) { return int(Channel(s).rxcss_group_id); },
        [this](int s) {
            return m_texts.rxCssGroup[Channel(s).rxcss_group_id > 16 ? 0 : Channel(s).rxcss_group_id];
        },
        [this] {
            // Groups without a name are skipped, but the data stays the group's own index: if
            // index 2 is empty, the entry after index 1 still stores 3. An id above 16 shows the
            // text of index 0.
            std::vector<GridChoice> out;
            for (size_t i = 0; i < m_texts.rxCssGroup.size(); ++i)
                if (!m_texts.rxCssGroup[i].isEmpty())
                    out.push_back({m_texts.rxCssGroup[i], int(i)});
            return out;
        },
        [](REPEATER_CHANNEL_INFO& c, int v) { c.rxcss_group_id = uint8_t(v); });
    // Any stored mode other than 0 counts as the second entry, both in the text and in the
    // selection.
    GridColumn txMode = choice(
        kRlTxCssMode, [this](int s) { return Channel(s).txcss_mode == 0 ? 0 : 1; },
        [this](int s) { return m_texts.txCssMode[Channel(s).txcss_mode == 0 ? 0 : 1]; },
        [this] { return Entries(m_texts.txCssMode); },
        [](REPEATER_CHANNEL_INFO& c, int v) { c.txcss_mode = uint8_t(v); });
    // Here the first entry is the fallback: any value but 1 shows as 0.
    GridColumn squelch = choice(
        kRlSquelch, [this](int s) { return Channel(s).sql == 1 ? 1 : 0; },
        [this](int s) { return m_texts.squelch[Channel(s).sql == 1 ? 1 : 0]; },
        [this] { return Entries(m_texts.squelch); },
        [](REPEATER_CHANNEL_INFO& c, int v) { c.sql = uint16_t(v); });

    // The order must follow the kRl column numbers, since each column took its width and its grey
    // rule by number above.
    SetColumns({name, frequency(kRlSendFreq, &REPEATER_CHANNEL_INFO::send_freq),
                frequency(kRlRecvFreq, &REPEATER_CHANNEL_INFO::recv_freq), power, bandwidth, colourCode,
                cssType, ctcss, cdcss, rxKind, group, txMode, squelch});
}

QIcon CRepeaterChnInfo::ChannelIcon(int index)
{
    // An index outside 0 to 5 gives an empty icon, so a caller need not check the result of the
    // index lookup first.
    return index >= 0 && index < 6 ? ChannelIcons()[size_t(index)] : QIcon();
}

// Passing null brings the ordinary popup menu back.
void CRepeaterChnInfo::SetAddMenuHookForTests(void (*hook)(QMenu*))
{
    s_addMenuHook = hook;
}

void CRepeaterChnInfo::RefreshTexts()
{
    // Looked up once a load, not once a cell.
    m_northAmerica = NorthAmerica();
    FillRepeaterChnTexts(m_texts);
    // The names are built from a fresh set of flags, after FillRepeaterChnTexts has filled the
    // rest of m_texts. Group flags count from 0, as in the document.
    std::array<bool, kRepeaterRxCssGroups> enabled{};
    for (int n = 0; n < kRepeaterRxCssGroups; ++n)
        enabled[size_t(n)] = m_data.IsRxCssGroupEnabled(n);
    BuildRxCssGroupNames(m_texts, enabled);
}

void CRepeaterChnInfo::OnInitialUpdate()
{
    // Comes before the base class loads the grid, because the column callbacks index into m_texts.
    RefreshTexts();
    CGridPage::OnInitialUpdate();
    // Row 0 holds the headers and column 0 the icons, so the texts start at column 1 and the
    // corner stays empty.
    for (int c = 1; c <= kRlColumns; ++c)
        Grid()->SetTextMatrix(0, c, GetLangTextBuffer(kLooks[c - 1].header));
    Grid()->SetTextMatrix(0, 0, QString());
    m_setActive = AddPageButton(kSetActiveId);
    m_setActive->setText(GetLangTextBuffer("setactive"));
    connect(m_setActive, &QPushButton::clicked, this, &CRepeaterChnInfo::OnSetActive);
    ApplyIcons();
}

void CRepeaterChnInfo::OnActivated(bool active)
{
    if (!active || !IsInitialised())
        return;
    // Groups may have been enabled or switched off on their own page meanwhile.
    RefreshTexts();
    Reload();
    MarkSynced();
}

void CRepeaterChnInfo::OnRowsReloaded()
{
    ApplyIcons();
}

void CRepeaterChnInfo::AfterRecordChange()
{
    ApplyIcons();
}

void CRepeaterChnInfo::ApplyIcons()
{
    const int active = m_data.GetActiveChannel();
    // Starts below the header row. The slot, not the row, decides the picture, as the two need not
    // be the same number; rows without a slot are skipped.
    for (int row = 1; row < Grid()->GetRows(); ++row) {
        const int slot = SlotOfRow(row);
        if (slot < 0)
            continue;
        Grid()->SetCellPictureAt(row, 0,
                                 ChannelIcon(RepeaterChannelIconIndex(Channel(slot).type, slot == active)));
    }
}

void CRepeaterChnInfo::WriteChannel(int slot)
{
    m_data.WriteChannel(slot);
}

QString CRepeaterChnInfo::CheckName(int slot, int, const QString& name) const
{
    // An empty answer accepts the name. The channel's own slot is let through, so committing an
    // unchanged name is no clash.
    const int holder = m_data.FindChannel(name);
    return holder >= 0 && holder != slot ? GetLangTextBuffer("chnexist") : QString();
}

void CRepeaterChnInfo::AddChannel(int kind)
{
    // An editor that cannot commit stops the action. The order matters: the typed value is stored
    // first, then the editors are hidden, before the host changes the list beneath them.
    if (!CommitEditor() || m_host == nullptr)
        return;
    HideEditors();
    m_host->AddRepeaterChannel(kind);
}

void CRepeaterChnInfo::OnAdd()
{
    QMenu menu(this);
    // The menu order differs from the kind numbers, so each entry carries its own: analog is 2,
    // digital 1, mixed 3.
    const std::pair<const char*, int> kinds[] = {{"analogchn", 2}, {"digitalchn", 1}, {"mixedchn", 3}};
    for (const auto& [key, kind] : kinds) {
        QAction* action = menu.addAction(GetLangTextBuffer(key));
        // The initialiser copies kind into the lambda, because a structured binding cannot be
        // captured by name in C++17.
        connect(action, &QAction::triggered, this, [this, kind = kind] { AddChannel(kind); });
    }
    if (s_addMenuHook)
        s_addMenuHook(&menu);
    else
        menu.exec(QCursor::pos());
}

int CRepeaterChnInfo::CurrentChannel()
{
    // Commits an open editor as a side effect. The result is -1 if that fails, if the row has no
    // slot or if there is no host, so a caller that gets 0 or more may use m_host without a test.
    const int slot = SlotOfRow(Grid()->GetRow());
    if (!CommitEditor() || m_host == nullptr || slot < 0)
        return -1;
    HideEditors();
    return slot;
}

void CRepeaterChnInfo::OnDelete()
{
    if (const int n = CurrentChannel(); n >= 0)
        m_host->DeleteRepeaterChannel(n);
}

void CRepeaterChnInfo::OnSetActive()
{
    if (const int n = CurrentChannel(); n >= 0)
        m_host->ActivateRepeaterChannel(n);
    // Done even if CurrentChannel gave -1, so the grid is redrawn whatever the outcome.
    ReloadGrid();
    MarkSynced();
}

bool CRepeaterChnInfo::event(QEvent* event)
{
    if (event->type() == CPageMessageEvent::Type(WM_UPDATE_PAGE_DATA)) {
        const auto* message = static_cast<CPageMessageEvent*>(event);
        // WParam 0 means the document changed, so texts and rows are loaded afresh. Other values
        // go the opposite way, through SyncWithImage.
        if (message->WParam() == 0) {
            RefreshTexts();
            Reload();
            MarkSynced();
        } else {
            SyncWithImage();
        }
        // The answer is 0 in both cases, so this page does not hold up the sender; a null LParam
        // means no answer is wanted.
        if (auto* result = reinterpret_cast<int*>(message->LParam()))
            *result = 0;
        event->accept();
        return true;
    }
    return CGridPage::event(event);
}
