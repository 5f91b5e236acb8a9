/*
 * Shows one repeater channel as a form and writes the user's changes back to the document as they
 * are made. Rows describes the controls and the record fields bound to them; colour code, tones
 * and frequencies have no bound field, so RulesAfterLoad puts them on the form and SaveRules reads
 * them back. A frequency is kept twice: m_send and m_recv in MHz for the form, m_sendHz and
 * m_recvHz for a value waiting to be stored. The typing handlers fill the waiting value and call
 * StoreNow; SaveRules takes it and empties it. Page messages choose the channel and ask for a
 * reload or a checked store.
 */
#include "gui/pages/repeater/chnfrq.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/pagekit/spanrow.h"
#include "core/repeater/repeaterchntexts.h"
#include "core/repeater/tonelist.h"
#include "core/repeaterpages/repeaterchnlist.h"
#include "gui/app/ufui.h"
#include "gui/pages/pagemessage.h"

#include <algorithm>

namespace {

using Chn = REPEATER_CHANNEL_INFO;

bool Marker(const char* name)
{
    return olvy::fileOrMarkerExists(g_strStartDir + QLatin1Char('/') + QLatin1String(name));
}

QString Key(const char* key)
{
    return GetLangTextBuffer(key);
}

QString MhzText(double mhz)
{
    // Up to 15 significant digits without trailing zeros: 435.5 gives "435.5", and the binary
    // noise of a double stays out of the text. The separator is the one ChnMhzFromText is given
    // when the text is read back.
    QString text = QString::number(mhz, 'g', 15);
    return text.replace(u'.', theUi.DecimalSep());
}

ControlLayout Labelled(int id, int maxLength = 0)
{
    return {.label = ChnLabel(id), .maxLength = maxLength};
}

// A frequency in MHz: any typing, taken on leaving only when it reads whole as a number.
ControlLayout FrequencyLayout(int id)
{
    ControlLayout layout = Labelled(id, 10);
    layout.decimalPoint = true;
    return layout;
}

// The offset may be negative; typing takes nothing else a number of MHz is made of.
ControlLayout OffsetLayout()
{
    ControlLayout layout = Labelled(kChnOffset, 7);
    layout.allowed = kChnOffsetChars;
    layout.decimalPoint = true;
    return layout;
}

PageControl<Chn> Beside(PageControl<Chn> row)
{
    row.item.beside = true;
    return row;
}

// A list of CTCSS tones or DCS codes that takes a typed one too.
PageControl<Chn> ToneRow(int id, int maxLength)
{
    // No record field is passed, so the list does not load or store by itself: RulesAfterLoad sets
    // its text, and SaveRules parses that text once the user has edited it.
    PageControl<Chn> row = Beside(OwnList<Chn>(id, 0, Labelled(id)));
    row.item.editable = true;
    row.item.maxLength = maxLength;
    return row;
}

// A list whose entry index is the value the accessors give (-1: a stored value no entry offers).
PageControl<Chn> CodedList(int id, std::function<int64_t(const Chn&)> get,
                           std::function<void(Chn&, int64_t)> set, FieldKind kind = FieldKind::ListIndex)
{
    // With FieldKind::ListData the accessors deal in the entry's data number instead of its index.
    // The CW ID interval needs this, because its first entry changes with the interval marker
    // while the stored meaning must not.
    FieldBinding<Chn> binding = BindWith<Chn>(id, kind, std::move(get), std::move(set));
    return kind == FieldKind::ListIndex ? List<Chn>(id, 0, std::move(binding), Labelled(id))
                                        : DataList<Chn>(id, 0, std::move(binding), Labelled(id));
}

std::vector<const char*> PowerKeys(bool fiftyWatt)
{
    static const char* const keys[] = {"pow0", "pow1", "pow2", "pow3", "pow4",
                                       "pow5", "pow6", "pow7", "pow8", "pow9"};
    // The end is exclusive: 10 takes pow0 to pow9, 9 stops after pow8. The entry's index is the
    // stored power level, so keys may be cut from the end but not from the front.
    return {std::begin(keys), std::begin(keys) + (fiftyWatt ? 10 : 9)};
}

std::vector<FormEntry> Entries(const QStringList& texts, int firstData = 0)
{
    // The size is read before the entry goes in, so numbering starts at firstData: two texts with
    // firstData 2 get the data 2 and 3.
    std::vector<FormEntry> entries;
    for (const QString& text : texts)
        entries.push_back({text, uint32_t(firstData + int(entries.size()))});
    return entries;
}

} // namespace

// The marker files are looked up once, here; adding or removing one has no effect on a page that
// already exists. The document is held by reference and must outlive the page.
CChnFrq::CChnFrq(const RepeaterPageContext& context)
    : CRepeaterRecordPage(context), m_data(context.document), m_northAmerica(Marker("NAmerica.txt")),
      m_fiftyWatt(Marker("Repeater50w.txt")), m_shortIntervals(Marker("testCWIDInterval.txt"))
{
}

// The order of the rows matters: Group and EndGroup bracket the rows between them. A list row
// without entry keys of its own is filled later, by SetUpRules for fixed entries and by
// FillDocumentLists for those that depend on the document.
std::vector<RepeaterRow<Chn>> CChnFrq::Rows() const
{
    PageControl<Chn> colourCode = Span<Chn>(
        kChnColourCode, 0, [](const Chn& r) { return int(r.cc); }, [](Chn&, int) {}, 0, 15, 1,
        {.label = ChnLabel(kChnColourCode), .arrows = kChnColourArrows, .chars = 2});
    // Stored as typed (SaveRules): a text that is no number keeps the stored code.
    colourCode.field.reset();
    PageControl<Chn> cwId = TextEdit<Chn>(
        kChnCwId, 0,
        BindText<Chn>(
            kChnCwId, [](const Chn& r) { return QString::fromUtf16(r.cwid); },
            [](Chn& r, const QString& text) {
                const QString kept = FilterCwIdText(text);
                // The whole array is zeroed first, because the text is read back up to its first
                // zero: "XY" copied over "ABCD" would otherwise come back as "XYCD".
                std::fill(std::begin(r.cwid), std::end(r.cwid), u'\0');
                std::copy_n(reinterpret_cast<const char16_t*>(kept.utf16()), kept.size(), r.cwid);
            }),
        Labelled(kChnCwId, kCwIdChars));
    cwId.item.allowed = kCwIdCharSet;
    return {
        {Item<Chn>(FormItemKind::Label, kChnTitle), nullptr},
        {List<Chn>(kChnPower, 0, &Chn::pow_level, Labelled(kChnPower), {}), "send_pow",
         PowerKeys(m_fiftyWatt)},
        {Beside(List<Chn>(kChnBandwidth, 0, &Chn::band_width, Labelled(kChnBandwidth), {})), "band_width"},
        {colourCode, "color_code"},
        {Group<Chn>(kChnSendBox, 0), "tx"},
        {OwnEdit<Chn>(kChnSend, 0, FrequencyLayout(kChnSend)), "freq"},
        {Beside(Group<Chn>(kChnRecvBox, 0)), "rx"},
        {OwnEdit<Chn>(kChnRecv, 0, FrequencyLayout(kChnRecv)), "freq"},
        {Item<Chn>(FormItemKind::EndGroup, 0), nullptr},
        {OwnEdit<Chn>(kChnOffset, 0, OffsetLayout()), "offset"},
        {Item<Chn>(FormItemKind::Button, kChnCopyTx), "copytx"},
        {Item<Chn>(FormItemKind::Button, kChnCopyRx), "copyrx"},
        // Any stored squelch but 1 shows as the first entry.
        {CodedList(
             kChnSquelch, [](const Chn& r) { return r.sql == 1 ? 1 : 0; },
             [](Chn& r, int64_t v) { r.sql = uint16_t(v); }),
         "sql",
         {"sql0", "sql1"}},
        {List<Chn>(kChnCssType, 0, &Chn::css_type_tx, Labelled(kChnCssType), {}).OnChange(EnableChnToneLists),
         "csstype",
         {"none", "ctcss", "cdcss", "rcdcss"}},
        {ToneRow(kChnCtcss, 5), "ctcssfreq"},
        {ToneRow(kChnCdcss, 3), "cdcsscode"},
        {List<Chn>(kChnRxKind, 0, &Chn::ctc_dcs_type_rx, Labelled(kChnRxKind), {})
             .OnChange(EnableChnRxGroupRows),
         "csstype",
         {"csq", "ctcss_cdcss"}},
        {Beside(DataList<Chn>(kChnRxGroup, 0, &Chn::rxcss_group_id, Labelled(kChnRxGroup))),
         "ctcsscdcssgroup."},
        {Beside(List<Chn>(kChnTxMode, 0, &Chn::txcss_mode, Labelled(kChnTxMode), {})),
         "txctcsscdcssmode.",
         {"rxctcsscdcssitem1", "rxctcsscdcssitem2"}},
        {DataList<Chn>(kChnKey1, 0, &Chn::digital_encrypt_key_id_1, Labelled(kChnKey1)), "slot0_encrypt"},
        {Beside(DataList<Chn>(kChnKey2, 0, &Chn::digital_encrypt_key_id_2, Labelled(kChnKey2))),
         "slot1_encrypt"},
        {Group<Chn>(kChnCwIdBox, 0), nullptr},
        {Check<Chn>(kChnCwIdEnable, 0, &Chn::cwid_en).OnChange(EnableChnCwId), "CWID_Enable"},
        {cwId, "CWID_MSG"},
        {Beside(CodedList(
             kChnCwIdFreq, [](const Chn& r) { return CwIdFreqItem(r.cwid_freq).value_or(-1); },
             [](Chn& r, int64_t item) { r.cwid_freq = CwIdFreqOfItem(int(item)); })),
         "CWID_FREQ"},
        {Beside(DataList<Chn>(kChnCwIdRate, 0, &Chn::cwid_dot, Labelled(kChnCwIdRate))), "CWID_Rate"},
        {CodedList(
             kChnCwIdInterval, [](const Chn& r) { return CwIdIntervalData(r.cwid_int).value_or(-1); },
             [](Chn& r, int64_t data) { r.cwid_int = CwIdIntervalSeconds(int(data)); }, FieldKind::ListData),
         "CWID_Interval"},
        {Beside(CodedList(
             kChnCwIdOption,
             [](const Chn& r) { return r.cwid_opt == 1 || r.cwid_opt == 2 ? r.cwid_opt - 1 : -1; },
             [](Chn& r, int64_t item) { r.cwid_opt = uint8_t(item + 1); })),
         "CWID_Option",
         {"After_Audio", "After_Singalling"}},
        {Item<Chn>(FormItemKind::EndGroup, 0), nullptr},
    };
}

void CChnFrq::Read(Chn& rec) const
{
    // An index without a channel gives a default record, so the form can still load;
    // CheckBeforeStore then keeps that record from being stored.
    const Chn* channel = m_data.GetChannel(m_index);
    rec = channel ? *channel : Chn();
}

void CChnFrq::Write(const Chn& rec, const Chn& /*before*/) const
{
    m_data.SetChannel(rec, m_index);
}

void CChnFrq::OnInitialUpdate()
{
    // Opened without a kind (a menu command): the channel's own.
    if (m_kind < 1 || m_kind > 3)
        if (const Chn* c = m_data.GetChannel(m_index); c && c->type >= 1 && c->type <= 3)
            m_kind = c->type;
    // The kind is settled before the base class starts the page up, since SetUpRules chooses the
    // rows by m_kind and RulesAfterLoad puts it in the title. A kind passed in by message
    // beforehand wins over the channel's own.
    CRepeaterRecordPage::OnInitialUpdate();
    MarkSynced();
}

void CChnFrq::SetUpRules()
{
    Snapshot().Add(m_data.Channels());
    // The entry's index is what band_width stores, so the order is part of the data: 0 is 12.5, 1
    // is 20 and 2 is 25.
    Form().SetEntries(kChnBandwidth, Entries({u"12.5"_qs, u"20"_qs, u"25"_qs}));
    // The order has to agree with CwIdFreqItem and CwIdFreqOfItem, which translate between the
    // stored frequency and the entry's index.
    Form().SetEntries(kChnCwIdFreq, Entries({u"800"_qs, u"900"_qs, u"1000"_qs, u"1100"_qs, u"1200"_qs}));
    // cwid_dot stores the data number, not the index: 20WPM is 2 and 15WPM is 3.
    Form().SetEntries(kChnCwIdRate, Entries({u"20WPM"_qs, u"15WPM"_qs}, 2));
    QStringList intervals{u"15min"_qs, u"30min"_qs, u"45min"_qs, u"60min"_qs};
    if (m_shortIntervals)
        intervals = QStringList{u"10s"_qs, u"30s"_qs} + intervals;
    // The start value keeps the minutes on the same data with or without the two short entries:
    // 15min is 2 in both cases, either as the first entry counted from 2 or as the third counted
    // from 0.
    Form().SetEntries(kChnCwIdInterval, Entries(intervals, m_shortIntervals ? 0 : 2));
    const ToneList tones = LoadToneList(DcsCodes::NormalOnly);
    Form().SetEntries(kChnCtcss, Entries(tones.ctcss));
    Form().SetEntries(kChnCdcss, Entries(tones.dcs));
    // Hides or shows rows, so it follows the filling of the fixed lists; event repeats it when a
    // message brings another kind.
    ShowChnPageKind(Form(), m_kind, m_northAmerica);

    On(kChnCopyTx, [this] { CopyFrequency(true); });
    On(kChnCopyRx, [this] { CopyFrequency(false); });
    for (const bool send : {true, false}) {
        // The handlers run long after the loop has ended, so send is captured by value; each pair
        // keeps the direction it was made for.
        OnTyped(send ? kChnSend : kChnRecv, [this, send] { FrequencyTyped(send); });
        OnFinished(send ? kChnSend : kChnRecv, [this, send] { FrequencyLeft(send); });
    }
    // The offset is no part of the channel record. It lives in m_offset, starts at 10 and is shown
    // again for each channel loaded; a text that is no number leaves the last good value in place.
    OnTyped(kChnOffset, [this] {
        if (const auto offset = ChnMhzFromText(Form().Text(kChnOffset), theUi.DecimalSep()))
            m_offset = *offset;
    });
    OnTyped(kChnColourCode, [this] { StoreNow(); });
    OnTyped(kChnCtcss, [this] { ToneTyped(kChnCtcss); });
    OnTyped(kChnCdcss, [this] { ToneTyped(kChnCdcss); });
    // Leaving the list holds the shown tone in range, as it is stored.
    OnFinished(kChnCtcss, [this] {
        const CFormModel::LoadScope shown(Form());
        // Only the text changes here. The value itself was stored by ToneTyped while the user
        // typed, and a disabled list keeps whatever it shows.
        if (Form().IsEnabled(kChnCtcss))
            Form().SetText(kChnCtcss, ClampCtcssText(Form().Text(kChnCtcss), theUi.DecimalSep()));
    });
    OnTyped(kChnCwId, [this] {
        // The edit is rewritten only if the filter dropped something, so ordinary typing leaves it
        // alone. Storing waits until the field is left, unlike the other typed fields, which store
        // while typing.
        const QString kept = FilterCwIdText(Form().Text(kChnCwId));
        if (kept != Form().Text(kChnCwId))
            Form().SetText(kChnCwId, kept);
    });
    OnFinished(kChnCwId, [this] { StoreNow(); });
}

void CChnFrq::FillDocumentLists()
{
    // Data 0 is the "none" entry; the others carry the key's own number, so the stored id does not
    // depend on the key's place in the list.
    std::vector<FormEntry> keys{{theUf.LoadLangString(90025), 0}};
    for (const ChnKeyName& key : RepeaterKeyNames(m_data))
        keys.push_back({key.name, uint32_t(key.number)});
    Form().SetEntries(kChnKey1, keys);
    Form().SetEntries(kChnKey2, keys);
    std::vector<FormEntry> groups{{Key("none"), 0}};
    // Group numbers start at 1 and the document's index at 0, hence n - 1. Disabled groups are
    // left out, so place and number drift apart: with groups 1 and 3 enabled, the entries at 0, 1
    // and 2 carry the data 0, 1 and 3.
    for (int n = 1; n <= kRepeaterRxCssGroups; ++n)
        if (m_data.IsRxCssGroupEnabled(n - 1))
            groups.push_back({Key("group") + QStringLiteral(" %1").arg(n), uint32_t(n)});
    Form().SetEntries(kChnRxGroup, groups);
}

void CChnFrq::RulesAfterLoad(const Chn& c)
{
    const CFormModel::LoadScope loading(Form());
    const char* kinds[] = {"digitalchn", "analogchn", "mixedchn"};
    // The kind counts from 1 and the array from 0, so kind 2 reads "analogchn". The range test
    // comes before the lookup, because a kind of 0 would index before the array; the brackets then
    // stay empty.
    Form().SetText(kChnTitle, QStringLiteral("%1 (%2)").arg(
                                  c.Name(), m_kind >= 1 && m_kind <= 3 ? Key(kinds[m_kind - 1]) : QString()));
    // The region reads every channel at 12.5 kHz.
    if (m_northAmerica)
        Form().SetCurSel(kChnBandwidth, 0);
    // A key id or group the document lacks shows "none" but stays stored.
    for (const int id : {kChnKey1, kChnKey2, kChnRxGroup})
        if (Form().CurSel(id) < 0)
            Form().SetCurSel(id, 0);
    Form().SetText(kChnColourCode, QString::number(c.cc));
    // No tone stored shows the lowest one; it is written only when the user picks a tone.
    Form().SetText(kChnCtcss, RepeaterCtcssText(c.ctcss_freq_tx == 0 ? kCtcssMinTenths : c.ctcss_freq_tx,
                                                QString(theUi.DecimalSep())));
    Form().SetText(kChnCdcss, RepeaterCdcssText(c.cdcss_code_tx));
    EnableChnToneLists(Form());
    EnableChnRxGroupRows(Form());
    EnableChnCwId(Form());
    // Stored in whole hertz, shown in MHz: 435500000 becomes 435.5. The waiting values are emptied
    // below, so the first store after a load leaves both stored frequencies untouched unless the
    // user types one.
    m_send = c.send_freq / 1000000.0;
    m_recv = c.recv_freq / 1000000.0;
    m_sendHz.reset();
    m_recvHz.reset();
    ShowFrequencies();
    Form().SetText(kChnOffset, MhzText(m_offset));
}

bool CChnFrq::CheckBeforeStore(bool validating)
{
    // Refusing also drops the edit marks and the waiting frequencies, so that a later store does
    // not pick up the input that was just turned down.
    const auto refuse = [this] {
        Form().ClearEdits();
        m_sendHz.reset();
        m_recvHz.reset();
        return false;
    };
    if (validating) {
        // A frequency that reads as no number (the focus still in it) is named as typed, to be
        // put right: read up to its first stray character it would store what no one typed.
        for (const int id : {kChnRecv, kChnSend}) {
            // Both fields are tested, typed in or not, receive first; the first one that fails is
            // named and ends the check.
            if (!TypedMhz(id)) {
                theUi.ShowMessage(theUf.LoadLangString(97452).arg(Form().Text(id)));
                return refuse();
            }
        }
        if (Form().IsEnabled(kChnCtcss)) {
            const ChnDigitText checked = FilterChnDigitText(Form().Text(kChnCtcss), theUi.DecimalSep());
            if (!checked.ok) {
                // The text is cut before the message appears, so the user returns to the part that
                // was still valid.
                Form().SetText(kChnCtcss, checked.kept);
                theUi.ShowMessage(Key("invalid"));
                return refuse();
            }
        }
        // An empty document refuses without a message and without dropping the edits.
        if (m_data.GetChannelCount() == 0)
            return false;
    }
    // A channel of type 0 is refused just like an index that has no channel.
    const Chn* channel = m_data.GetChannel(m_index);
    return channel != nullptr && channel->type != 0 ? true : refuse();
}

void CChnFrq::SaveRules(Chn& rec)
{
    // A frequency is replaced only if one is waiting. The untouched one keeps its exact stored
    // hertz and does not pass through the MHz text and back.
    if (m_sendHz)
        rec.send_freq = *m_sendHz;
    if (m_recvHz)
        rec.recv_freq = *m_recvHz;
    m_sendHz.reset();
    m_recvHz.reset();
    // A field the user has not edited hands the parser an empty text, which must read as no value.
    // That keeps the lowest tone, shown for a channel that has none, from being stored as if it
    // had been picked.
    const auto typed = [this](int id) { return Form().IsEdited(id) ? Form().Text(id) : QString(); };
    if (const auto code = RepeaterColourCodeFromText(typed(kChnColourCode)))
        rec.cc = *code;
    if (const auto tenths = RepeaterCtcssFromText(typed(kChnCtcss)))
        rec.ctcss_freq_tx = *tenths;
    if (const auto code = RepeaterCdcssFromText(typed(kChnCdcss)))
        rec.cdcss_code_tx = *code;
}

void CChnFrq::ShowStored(const Chn& /*rec*/)
{
    // With the edit marks gone, SaveRules passes over the colour code and the tones until they are
    // typed in again.
    Form().ClearEdits();
    MarkSynced();
}

void CChnFrq::ShowChannel()
{
    // A change not stored yet (the CW ID message being typed) goes in before the controls reload.
    if (Form().AnyEdited())
        StoreNow();
    Reload();
    MarkSynced();
}

void CChnFrq::ShowFrequencies()
{
    Form().SetText(kChnSend, MhzText(m_send));
    Form().SetText(kChnRecv, MhzText(m_recv));
    // The fields now hold the page's own text, so FrequencyLeft returns at once until the user
    // types again.
    m_typed[0] = m_typed[1] = false;
}

std::optional<double> CChnFrq::TypedMhz(int id) const
{
    return ChnMhzFromText(Form().Text(id), theUi.DecimalSep());
}

void CChnFrq::FrequencyTyped(bool send)
{
    // Set even for a text that is no number yet, so that leaving the field still tidies it up.
    m_typed[send ? 0 : 1] = true;
    // Only a number read whole is stored; what is no number yet waits for leaving, which names it.
    const std::optional<double> typed = TypedMhz(send ? kChnSend : kChnRecv);
    if (!typed)
        return;
    double& value = send ? m_send : m_recv;
    // The member takes the number as typed and the store takes it clamped. In a band of 400 to
    // 470, the "4" of "435.5" gives m_send 4 but m_sendHz 400000000. The field is not rewritten,
    // so typing can go on.
    value = *typed;
    // A partly typed frequency is stored held in the band, never as typed.
    const RepeaterBand band = m_data.Band();
    (send ? m_sendHz : m_recvHz) = ChnMhzToHz(ChnClampToBand(value, band.min, band.max));
    StoreNow();
}

void CChnFrq::FrequencyLeft(bool send)
{
    if (!m_typed[send ? 0 : 1])
        return;
    // The field put back what it held when the text was no number; one still showing none (Enter
    // on it) keeps the frequency held.
    m_send = TypedMhz(kChnSend).value_or(m_send);
    m_recv = TypedMhz(kChnRecv).value_or(m_recv);
    const RepeaterBand band = m_data.Band();
    // The split check needs both frequencies, and send tells it which field was just left. If they
    // are too close, both members take the corrected pair; otherwise only the field that was left
    // is clamped to the band.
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
    (send ? m_sendHz : m_recvHz) = ChnMhzToHz(send ? m_send : m_recv);
    StoreNow();
}

void CChnFrq::CopyFrequency(bool toReceive)
{
    // Copied only from whole numbers: a text read up to its first stray character (a letter O
    // for a zero, a pasted unit) would give a frequency no one typed.
    const int fromId = toReceive ? kChnSend : kChnRecv;
    const std::optional<double> from = ChnMhzFromText(Form().Text(fromId), theUi.DecimalSep());
    const std::optional<double> offset = ChnMhzFromText(Form().Text(kChnOffset), theUi.DecimalSep());
    // The source is tested first, so when both texts are bad the message names the source and not
    // the offset.
    if (!from || !offset) {
        theUi.ShowMessage(theUf.LoadLangString(96791).arg(Form().Text(from ? kChnOffset : fromId)));
        return;
    }
    (toReceive ? m_send : m_recv) = *from;
    (toReceive ? m_recv : m_send) =
        TypedMhz(toReceive ? kChnRecv : kChnSend).value_or(toReceive ? m_recv : m_send);
    // From here on the members match the typed texts, which matters because ShowFrequencies
    // rewrites both fields from them, not just the target.
    m_offset = *offset;
    const RepeaterBand band = m_data.Band();
    const std::optional<double> to =
        CopiedChnFrequency(toReceive ? m_send : m_recv, m_offset, band.min, band.max);
    // With no result in the band, neither the fields nor the channel change; the offset just read
    // is kept.
    if (!to) {
        theUi.ShowMessage(Key("freqover"));
        return;
    }
    (toReceive ? m_recv : m_send) = ChnRoundToHertz(*to);
    (toReceive ? m_recvHz : m_sendHz) = ChnMhzToHz(*to);
    ShowFrequencies();
    StoreNow();
}

void CChnFrq::ToneTyped(int id)
{
    const QString text = Form().Text(id);
    bool invalid = false;
    const QString kept = id == kChnCtcss ? FilterCtcssTyping(text, theUi.DecimalSep())
                                         : FilterCdcssTyping(text, theUi.DecimalSep(), &invalid);
    if (kept != text)
        Form().SetText(id, kept);
    // Only the DCS filter reports invalid typing; the CTCSS filter just drops what does not fit,
    // and the checked store reports the rest.
    if (invalid)
        theUi.ShowMessage(Key("invalid"));
    // A tone typed halfway is not stored: the channel keeps its old one until the text reads as a
    // complete value.
    const bool value =
        id == kChnCtcss ? RepeaterCtcssFromText(kept).has_value() : RepeaterCdcssFromText(kept).has_value();
    if (value)
        StoreNow();
}

bool CChnFrq::event(QEvent* event)
{
    if (event->type() == CPageMessageEvent::Type(WM_CHANNEL_CHANGED)) {
        const auto* message = static_cast<CPageMessageEvent*>(event);
        // WParam is the channel, counted from 0, and LParam the kind, 1 to 3. A value out of range
        // leaves the current one standing, so a message may change just one of the two.
        if (message->WParam() >= 0 && message->WParam() < kRepeaterChannelSlots)
            m_index = int(message->WParam());
        if (message->LParam() >= 1 && message->LParam() <= 3) {
            m_kind = int(message->LParam());
            // Before the page is initialised the message only sets the members; OnInitialUpdate
            // builds the form from them later.
            if (IsInitialised())
                ShowChnPageKind(Form(), m_kind, m_northAmerica);
        }
        if (IsInitialised())
            ShowChannel();
        event->accept();
        return true;
    }
    if (event->type() == CPageMessageEvent::Type(WM_UPDATE_PAGE_DATA)) {
        const auto* message = static_cast<CPageMessageEvent*>(event);
        int result = 0;
        // WParam 1 asks for a checked store and answers 0 or -1; other values ask for a reload and
        // answer 0.
        if (message->WParam() == 1)
            result = ValidatingStore() ? 0 : -1;
        else if (IsInitialised())
            ShowChannel();
        // LParam carries the address of the sender's int, or null if no answer is wanted. The int
        // must still exist when the event is handled.
        if (auto* out = reinterpret_cast<int*>(message->LParam()))
            *out = result;
        event->accept();
        return true;
    }
    return CRepeaterRecordPage::event(event);
}
