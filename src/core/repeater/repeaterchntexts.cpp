/*
 * Fills the display texts of the repeater channel list from the current language texts, with fixed
 * wording where no translation applies. The array positions carry meaning, so a text that does not
 * apply is left empty instead of being removed. The receive group names are built separately
 * because they depend on which groups are enabled.
 */
#include "core/repeater/repeaterchntexts.h"

#include "core/config/langtexts.h"

namespace {

template <size_t N> void FromKeys(std::array<QString, N>& to, const std::array<const char*, N>& keys)
{
    // A null key marks a place the caller fills itself.
    for (size_t i = 0; i < N; ++i)
        to[i] = keys[i] ? GetLangTextBuffer(keys[i]) : QString();
}

} // namespace

void FillRepeaterChnTexts(REPEATER_CHN_TEXTS& texts)
{
    for (int n = 0; n < 10; ++n)
        texts.power[n] = GetLangTextBuffer(QStringLiteral("pow%1").arg(n).toLatin1().constData());
    texts.bandwidth = {QStringLiteral("12.5"), QStringLiteral("20"), QStringLiteral("25")};
    FromKeys<4>(texts.cssType, {"none", "ctcss", "cdcss", "rcdcss"});
    FromKeys<2>(texts.rxCssKind, {"csq", "ctcss_cdcss"});
    FromKeys<5>(texts.signalling, {"csq", "2tonesignal", "5tonesignal", nullptr, nullptr});
    // These two places must be set after FromKeys, which writes all five and would blank them.
    texts.signalling[3] = QStringLiteral("MDC1200");
    texts.signalling[4] = QStringLiteral("DTMF");
    texts.fiveToneStandard = {QStringLiteral("ZVEI1"), QStringLiteral("ZVEI2"), QStringLiteral("ZVEI3"),
                              QStringLiteral("CCIR1"), QStringLiteral("CCIR2"), QStringLiteral("CCIR3"),
                              QStringLiteral("EEA"),   QStringLiteral("EIA"),   GetLangTextBuffer("custom")};
    FromKeys<2>(texts.squelch, {"sql0", "sql1"});
    FromKeys<3>(texts.channelKind, {"digitalchn", "analogchn", "mixedchn"});
    FromKeys<2>(texts.txCssMode, {"rxctcsscdcssitem1", "rxctcsscdcssitem2"});
}

void BuildRxCssGroupNames(REPEATER_CHN_TEXTS& texts, const std::array<bool, kRepeaterRxCssGroups>& enabled)
{
    texts.rxCssGroup[0] = GetLangTextBuffer("none");
    const QString group = GetLangTextBuffer("group");
    // Position n stays with group n: if only group 3 is enabled, its name stands at index 3 and
    // the other group places are empty.
    for (int n = 1; n <= kRepeaterRxCssGroups; ++n)
        texts.rxCssGroup[n] = enabled[n - 1] ? group + QStringLiteral(" %1").arg(n) : QString();
}
