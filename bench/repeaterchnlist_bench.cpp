// Opening the repeater channel list on a document of 64 channels: the page, its grid filled with
// the rows, their colours and icons, shown and painted once.
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/repeater/repeaterdata.h"
#include "gui/pages/repeater/repeaterchninfo.h"
#include "gui/pages/repeater/repeaterpages.h"
#include "guibench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OpenRepeaterChannelList64(benchmark::State& state)
{
    QString text = QStringLiteral("[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=5\n");
    for (int n = 0; n < kRepeaterChannelSlots; ++n)
        text += QStringLiteral("[SECTION_CHN%1]\nchn_name=Channel %1\ntype=%2\nsend_freq=430012500\n"
                               "recv_freq=420012500\ncss_type_tx=1\nctcss_freq_tx=885\nctc_dcs_type_rx=1\n")
                    .arg(n)
                    .arg(n % 3 + 1);
    g_dMinRxFreq = 400;
    g_dMaxRxFreq = 470;
    g_pRepeaterIni = IniLoadText(QStringLiteral("bench.ini"), text);
    g_RepeaterData.ReadAllChannels();
    BenchOpenPage(state, [] {
        return std::unique_ptr<CRepeaterChnInfo>(qobject_cast<CRepeaterChnInfo*>(
            CreateRepeaterPage(QStringLiteral("CRepeaterChnInfo"), g_RepeaterData, nullptr)));
    });
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = nullptr;
}
BENCHMARK(BM_OpenRepeaterChannelList64)->Unit(benchmark::kMillisecond);

} // namespace
