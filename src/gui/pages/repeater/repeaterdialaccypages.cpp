/*
 * Describes the dial plan and accessory pages as tables of rows, each binding a control to one
 * field of the page's record. Small helpers build the rows that repeat and convert on the way:
 * addresses between a number and dotted text, gains between a byte and dB. The accessory page is
 * complete with its rows, while the dial plan also manages one check box that has no field behind
 * it.
 */
#include "gui/pages/repeater/repeaterdialaccypages.h"
#include "core/config/inilib.h"
#include "core/repeaterpages/repeaterdevices.h"

namespace {

using Dial = REPEATER_DIALPLAN_INFO;
using Accy = REPEATER_ACCY_INFO;
constexpr char kDigits[] = "0123456789";
constexpr double kMaxId = 16777215;
constexpr double kMaxPort = 65535;
// The accessory page uses the same number for one of its lists. The two don't meet, since each
// page reaches its controls through its own form.
constexpr int kTalkAfterConnect = 3692;

// A gateway address edit; a text that is no address keeps the stored one.
PageControl<Dial> addressRow(int id, int label, uint32_t Dial::*field)
{
    // Fifteen characters hold the longest address, 255.255.255.255. The allowed characters don't
    // ensure four valid parts, so a text such as 1.2.3 can be typed and it is left to the parser
    // to accept or refuse it.
    return TextEdit<Dial>(id, 0,
                          BindText<Dial>(
                              id, [field](const Dial& r) { return IniFormatIPv4(r.*field); },
                              [field](Dial& r, const QString& text) { ParseDottedQuad(text, &(r.*field)); }),
                          {.label = label, .maxLength = 15, .allowed = "0123456789."});
}

// A number of the dial plan: a SIP number or line id (up to the largest id), or a gateway port.
PageControl<Dial> idRow(int id, int label, uint32_t Dial::*field)
{
    // Eight digits are enough for the largest id, 16777215, but would also admit 99999999, so the
    // upper limit is needed as well as the length.
    return Number<Dial>(id, 0, field, {.label = label, .maxLength = 8, .allowed = kDigits}, 1, kMaxId);
}

PageControl<Dial> portRow(int id, int label, uint32_t Dial::*field)
{
    // The field is 32 bits wide and would hold 70000, so the limit of a port has to come from the
    // range given here.
    return Number<Dial>(id, 0, field, {.label = label, .maxLength = 5, .allowed = kDigits}, 1, kMaxPort);
}

// A gain shown in dB over its stored byte.
PageControl<Accy> gainRow(int id, int label, int spin, uint8_t Accy::*field)
{
    // The byte counts up from the lowest gain: a stored 0 is shown as kGainMin and a stored 5 as
    // kGainMin + 5. StoredGain() turns the shown number back into the byte. The minus sign is
    // among the allowed characters so that gains below zero can be typed.
    return Number<Accy>(
        id, 0,
        BindWith<Accy>(
            id, FieldKind::Number, [field](const Accy& r) { return int64_t(r.*field) + kGainMin; },
            [field](Accy& r, int64_t shown) { r.*field = StoredGain(shown); }),
        {.label = label, .spin = spin, .maxLength = 3, .allowed = "-0123456789"}, kGainMin, kGainMax);
}

} // namespace

CDialPlan::CDialPlan(const RepeaterPageContext& context) : CRepeaterDocPage(context) {}

std::vector<RepeaterRow<Dial>> CDialPlan::Rows() const
{
    // A list stores the position of its entry, so the order of the names is part of the stored
    // format: by_prefix is second and stands for dial_type 1. The prefix may use the whole
    // unsigned 32-bit range; its ten digits alone would admit 9999999999, which the upper limit
    // rules out.
    return {
        {List<Dial>(3672, 0, &Dial::dial_type, {.label = 3684}, {}),
         "dial_type",
         {"unsupport_sip", "by_prefix", "by_num_range"}},
        {Number<Dial>(3673, 0, &Dial::dial_prefix, {.label = 3685, .maxLength = 10, .allowed = kDigits}, 0,
                      4294967295.0),
         "dial_prefix"},
        {idRow(3674, 3686, &Dial::sip_num_min), "sip_num_min"},
        {idRow(3675, 3687, &Dial::sip_num_max), "sip_num_max"},
        // The time slots' groups in a column of their own, so the page's buttons stay outside them.
        {Column<Dial>(), nullptr},
        {Group<Dial>(3531, 0), "slot0"},
        {Check<Dial>(3676, 0, &Dial::ts0_sip_enable), "ts0_sip_enable"},
        {addressRow(3677, 3678, &Dial::ts0_gateway_addr), "ts0_gateway_addr"},
        {portRow(1386, 3679, &Dial::ts0_gateway_port), "ts0_gateway_port"},
        {idRow(1388, 3688, &Dial::ts0_default_lineid), "ts0_default_lineid"},
        {Group<Dial>(3532, 0), "slot1"},
        {Check<Dial>(3680, 0, &Dial::ts1_sip_enable), "ts1_sip_enable"},
        {addressRow(3682, 3681, &Dial::ts1_gateway_addr), "ts1_gateway_addr"},
        {portRow(1387, 3683, &Dial::ts1_gateway_port), "ts1_gateway_port"},
        {idRow(1389, 3689, &Dial::ts1_default_lineid), "ts1_default_lineid"},
        {OwnCheck<Dial>(kTalkAfterConnect, 0), "talk_after_conn"},
    };
}

void CDialPlan::SetUpRules()
{
    // Reserved by the repeater: never shown, never stored.
    Form().Show(kTalkAfterConnect, false);
}

void CDialPlan::RulesAfterLoad(const Dial& /*rec*/)
{
    // No field is bound to this check box, so loading a record doesn't set it. It is cleared after
    // each load, within the load scope so that this is not taken for a user's edit.
    const CFormModel::LoadScope loading(Form());
    Form().SetChecked(kTalkAfterConnect, false);
}

CAccySetting::CAccySetting(const RepeaterPageContext& context) : CRepeaterDocPage(context) {}

std::vector<RepeaterRow<Accy>> CAccySetting::Rows() const
{
    // As on the dial plan, the order of the names fixes the stored values: for both audio sources
    // 0 is air_interface and 1 is accy. The two time slots have separate fields, so a new entry
    // has to be added to both lists of a pair.
    return {
        {List<Accy>(3689, 0, &Accy::accy_mode, {.label = 3688}, {}),
         "accy_mode",
         {"tune_mode", "brige_mode"}},
        {List<Accy>(3690, 0, &Accy::ts0_audio_src, {.label = 3691}, {}),
         "ts0_audio_src",
         {"air_interface", "accy"}},
        {List<Accy>(3692, 0, &Accy::ts1_audio_src, {.label = 3693}, {}),
         "ts1_audio_src",
         {"air_interface", "accy"}},
        {List<Accy>(3694, 0, &Accy::ts0_audio2accy, {.label = 3695}, {}),
         "ts0_audio2accy",
         {"disable", "enable"}},
        {List<Accy>(3698, 0, &Accy::ts1_audio2accy, {.label = 3699}, {}),
         "ts1_audio2accy",
         {"disable", "enable"}},
        {Number<Accy>(3697, 0, &Accy::accy_src_dmrid, {.label = 3696, .maxLength = 8, .allowed = kDigits}, 1,
                      kMaxId),
         "accy_src_dmrid"},
        {Number<Accy>(3700, 0, &Accy::accy_dst_dmrid, {.label = 3701, .maxLength = 8, .allowed = kDigits}, 1,
                      kMaxId),
         "accy_dst_dmrid"},
        {gainRow(3749, 3748, 3750, &Accy::accy_micgain), "mic_gain"},
        {gainRow(3752, 3751, 3753, &Accy::accy_speakergain), "spk_gain"},
    };
}
