// MPT1327: expanding the CPS dial scheme of every key, and the contact page over a full table:
// opening it with 512 contacts and an Add into a table of 511 (the page and the core rule behind
// it). Without a display it runs on Qt's offscreen platform.
#include "core/model/machinedata.h"
#include "core/mpt/mptcontacts.h"
#include "core/mpt/mptcpspreset.h"
#include "gui/pages/mpt/mptcontactfrm.h"
#include "guibench.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<CMachineData> mptImage(int contacts)
{
    ModelState::Chosen(QStringLiteral("VR615"), 0x32, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    MPT_SYSTEM_INFO& w = image->m_mptWork;
    const MptContacts::Numbering numbering = MptContacts::NumberingOf(w.System);
    while (MptContacts::UsedCount(w.Contacts) < contacts)
        if (MptContacts::AddContact(w, numbering) < 0)
            break;
    return image;
}

void BM_MptExpandAllCpsKeys(benchmark::State& state)
{
    const std::vector<QString> keys = MptCps::PresetKeys();
    MptCpsTable table;
    for (auto _ : state)
        for (const QString& key : keys) {
            benchmark::DoNotOptimize(MptCps::ExpandPreset(table, key));
            benchmark::ClobberMemory();
        }
    state.counters["keys"] = double(keys.size());
}
BENCHMARK(BM_MptExpandAllCpsKeys)->Unit(benchmark::kMicrosecond);

void BM_OpenMptContactPage512(benchmark::State& state)
{
    auto image = mptImage(MAX_MPT_CONTACTS);
    if (MptContacts::UsedCount(image->m_mptWork.Contacts) != MAX_MPT_CONTACTS) {
        state.SkipWithError("the table did not fill");
        return;
    }
    BenchOpenPage(state, [&] { return MakeRegisteredPage<CMptContactFrm>(*image); });
}
BENCHMARK(BM_OpenMptContactPage512)->Unit(benchmark::kMillisecond);

// The page's Add into a table of 511 contacts: the free number and name searched over the whole
// table and the grid rebuilt; the 512th contact is freed between rounds.
void BM_MptContactPageAddInto511(benchmark::State& state)
{
    auto image = mptImage(MAX_MPT_CONTACTS - 1);
    const MPT_SYSTEM_INFO original = image->m_mptWork;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = MakeRegisteredPage<CMptContactFrm>(*image);
        page->resize(1000, 700);
        page->InitialUpdate();
        state.ResumeTiming();
        page->OnAdd();
        state.PauseTiming();
        if (page->RecordCount() != MAX_MPT_CONTACTS)
            state.SkipWithError("Add did not take the 512th contact");
        page.reset();
        image->m_mptWork = original;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MptContactPageAddInto511)->Unit(benchmark::kMillisecond);

// The rule alone: a new contact's free number and name over 511 contacts.
void BM_MptAddContactInto511(benchmark::State& state)
{
    auto image = mptImage(MAX_MPT_CONTACTS - 1);
    MPT_SYSTEM_INFO& w = image->m_mptWork;
    const MptContacts::Numbering numbering = MptContacts::NumberingOf(w.System);
    for (auto _ : state) {
        const int slot = MptContacts::AddContact(w, numbering);
        benchmark::DoNotOptimize(slot);
        state.PauseTiming();
        if (slot < 0)
            state.SkipWithError("the table was full");
        else
            w.Contacts[slot].CallType = 0xFF;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MptAddContactInto511)->Unit(benchmark::kMicrosecond);

} // namespace
