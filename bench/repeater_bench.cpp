// The repeater's configuration transfer against the simulated repeater in the same process: the
// read of a 64-channel document, and its whole write (read, write, read-back, SNMP, time line).
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/link/basesock.h"
#include "core/link/repeaterlink.h"
#include "core/repeater/repeaterdata.h"
#include "repeatersim.h"

#include <benchmark/benchmark.h>

namespace {

// A 64-channel document as the current one, and its text.
QString SixtyFourChannels()
{
    g_strModelName = QStringLiteral("RQT6210");
    g_nRadioKind = 2;
    g_nFreqNo = 1;
    g_dMinRxFreq = 400;
    g_dMaxRxFreq = 470;
    // The global owns the document, so the one from an earlier call is freed before the pointer is
    // replaced. The benchmark library may call a benchmark function several times, and each call
    // comes through here.
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni =
        IniLoadText(QStringLiteral("bench.ini"),
                    QStringLiteral("[SECTION_MODEL]\ntype=2\nsubtype=0\nfreqno=1\nfreqmin=400000000\n"
                                   "freqmax=470000000\nmodel=RQT6210\n"));
    g_RepeaterData.FillDefaults();
    // Fills the slots after the default channels with copies of channels 0 and 1 in turn: slot 62
    // copies channel 0, slot 63 copies channel 1 and is named "Channel 64". The name is set on the
    // copy before WriteChannel is called, and the text taken at the end relies on those writes
    // having reached g_pRepeaterIni.
    for (int n = g_RepeaterData.GetChannelCount(); n < kRepeaterChannelSlots; ++n) {
        g_RepeaterChannels[n] = g_RepeaterChannels[n % 2];
        g_RepeaterChannels[n].SetName(QStringLiteral("Channel %1").arg(n + 1));
        g_RepeaterData.WriteChannel(n);
    }
    return RepeaterLink::DocumentText(g_pRepeaterIni);
}

void Transfer(benchmark::State& state, bool write)
{
    const QString text = SixtyFourChannels();
    // Declared before the socket and the link so that it is destroyed after them and both end
    // while the simulator still exists.
    RepeaterSim sim({});
    sim.setDocument(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
    BaseSock sock;
    if (!sock.Create(false) || !sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 3000)) {
        state.SkipWithError("no simulator");
        return;
    }
    RepeaterLink link(sock, {});
    for (auto _ : state) {
        QString read;
        const bool ok =
            write ? link.Write(QDateTime::currentDateTime(), QStringLiteral("V3.37"), false, false).ok
                  : link.Read(1, &read).ok;
        if (!ok)
            state.SkipWithError("transfer failed");
    }
    // Two bytes for each UTF-16 unit of the text plus two more, so 1000 units count as 2002 bytes.
    // It is the size of the document, the same for read and write, not the traffic of a whole
    // write.
    state.counters["bytes"] = double(text.size() * 2 + 2);
}

void Read64(benchmark::State& state)
{
    Transfer(state, false);
}
void Write64(benchmark::State& state)
{
    Transfer(state, true);
}

} // namespace

BENCHMARK(Read64)->Unit(benchmark::kMillisecond);
// A fixed count makes the library run the function once with three writes, instead of repeating it
// to find a count.
BENCHMARK(Write64)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
