// The PDT contact page over 1024 contacts: opening it, a batch add of 999 contacts (to 1000) through the
// page, and the clean-up of a contact named in 32 full group lists (and the monitor lists, zones
// and common contacts). Without a display it runs on Qt's offscreen platform.
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/pdt/pdtcontactrefs.h"
#include "gui/pages/pdt/pdtcontactfrm.h"
#include "guibench.h"

#include <QLineEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<CMachineData> pdtImage(int contacts)
{
    ModelState::Chosen(QStringLiteral("VR615"), 0x12, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    CMachineData& m = *image;
    for (int i = 0; i < contacts; ++i) {
        PDT_CONTACT_INFO& c = m.m_pdtContacts[i];
        c = m.m_pdtContacts[0];
        c.callId = uint32_t(32820200 + i);
        c.callType = 0;
        c.number = uint16_t(i + 1);
        setName(c.name, QStringLiteral("C%1").arg(i + 1));
        m.m_pdtContactOrder[i] = uint16_t(i + 1);
    }
    m.m_pdtContacts[0].callType = 1;
    return image;
}

void BM_OpenPdtContactPage1024(benchmark::State& state)
{
    auto image = pdtImage(MAX_PDT_CONTACTS);
    BenchOpenPage(state, [&] { return MakeRegisteredPage<CPdtContactFrm>(*image); });
}
BENCHMARK(BM_OpenPdtContactPage1024)->Unit(benchmark::kMillisecond);

// 999 group contacts (the most one batch takes) on an image of one contact, checks and grid rebuild
// included; the table is restored between rounds.
void BM_PdtBatchAdd999(benchmark::State& state)
{
    auto image = pdtImage(1);
    const auto original = pdtImage(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = MakeRegisteredPage<CPdtContactFrm>(*image);
        page->resize(1000, 700);
        page->InitialUpdate();
        page->findChild<QLineEdit*>(QStringLiteral("3568"))->setText(QStringLiteral("32890000"));
        page->findChild<QLineEdit*>(QStringLiteral("1386"))->setText(QStringLiteral("999"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(page->OnBatchAdd());
        state.PauseTiming();
        page.reset();
        std::copy(std::begin(original->m_pdtContacts), std::end(original->m_pdtContacts),
                  image->m_pdtContacts);
        std::copy(std::begin(original->m_pdtContactOrder), std::end(original->m_pdtContactOrder),
                  image->m_pdtContactOrder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PdtBatchAdd999)->Unit(benchmark::kMillisecond);

// Contact 5 removed from 32 group lists and 32 monitor lists of 512 members, every zone place
// and common contact naming it.
void BM_PdtDeleteCleanup32FullLists(benchmark::State& state)
{
    auto image = pdtImage(MAX_PDT_CONTACTS);
    CMachineData& m = *image;
    for (int g = 0; g < MAX_TRUNK_GROUP_LISTS; ++g)
        for (TRUNK_GROUP_LIST_INFO* l : {&m.m_pdtGroupLists[g], &m.m_pdtMonitorGroupLists[g]}) {
            l->inUse = 0;
            for (int k = 0; k < MAX_TRUNK_GROUP_MEMBERS; ++k)
                l->members[k] = uint16_t(1 + (k * 5) % MAX_PDT_CONTACTS);
            l->memberCount = MAX_TRUNK_GROUP_MEMBERS;
            l->listNumber = uint16_t(g + 1);
        }
    for (int e = 0; e < MAX_PDT_COMMON_CONTACTS; ++e)
        m.m_pdtCommonContacts[e].contact = uint16_t(1 + e % 8);
    const auto original = std::make_unique<CMachineData>();
    static_cast<CMachineTables&>(*original) = m;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PdtRefs::RemoveContactReferences(m, 5));
        state.PauseTiming();
        static_cast<CMachineTables&>(m) = *original;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PdtDeleteCleanup32FullLists)->Unit(benchmark::kMicrosecond);

} // namespace
