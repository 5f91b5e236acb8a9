// The DMR contact page over 512 contacts: opening it (grid set up and filled, filter row, shown
// and painted once), and the reference clean-up of a delete on an image whose channels, keys,
// RX groups and emergency systems all name contacts. Without a display it runs on Qt's offscreen
// platform.
#include "core/digital/contactcleanup.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "gui/pages/digital/digitalcontactfrm.h"
#include "guibench.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<CMachineData> fullContactImage()
{
    ModelState::Chosen(QStringLiteral("VR615"), 0x04, 1, 136, 174).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    CMachineData& m = *image;
    for (int i = 0; i < MAX_DIGITAL_CONTACTS; ++i) {
        DIGITAL_CONTACT_INFO& c = m.m_digitalContacts[i];
        setName(c.name, QStringLiteral("Contact %1").arg(i + 1));
        c.callId = uint32_t(i + 1);
        c.callType = CALL_TYPE_GROUP;
        c.contactNumber = uint16_t(i + 1);
        m.m_digitalContactOrder[i] = uint16_t(i + 1);
    }
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        m.m_channels[i].ChannelNumber = uint16_t(i + 1);
        m.m_channels[i].TxContact = uint16_t(1 + i % MAX_DIGITAL_CONTACTS);
        m.m_channels[i].RxGroupList = uint16_t(1 + i % MAX_RX_GROUP_LISTS);
    }
    for (int g = 0; g < MAX_RX_GROUP_LISTS; ++g) {
        RX_GROUP_LIST_INFO& l = m.m_rxGroupLists[g];
        l.inUse = 0;
        for (int k = 0; k < MAX_RX_GROUP_MEMBERS; ++k)
            l.members[k] = uint16_t(1 + (g * 16 + k) % MAX_DIGITAL_CONTACTS);
        l.memberCount = MAX_RX_GROUP_MEMBERS;
        l.listNumber = uint16_t(g + 1);
    }
    for (int s = 0; s < MAX_EMERGENCY_SYSTEMS; ++s) {
        m.m_emergencyDigital[s].FreeMark = 0;
        m.m_emergencyDigital[s].EmergencyChannel = uint16_t(s + 1);
    }
    return image;
}

void BM_OpenContactPage512(benchmark::State& state)
{
    auto image = fullContactImage();
    BenchOpenPage(state, [&] { return MakeRegisteredPage<CDigitalContactFrm>(*image); });
}
BENCHMARK(BM_OpenContactPage512)->Unit(benchmark::kMillisecond);

// Contact 5 deleted on the full image, the clean-up timed; the image is restored between rounds.
void BM_DeleteCleanupFullImage(benchmark::State& state)
{
    auto image = fullContactImage();
    const auto original = fullContactImage();
    for (auto _ : state) {
        std::memset(static_cast<void*>(&image->m_digitalContacts[4]), 0xFF,
                    sizeof image->m_digitalContacts[4]);
        benchmark::DoNotOptimize(ContactCleanup::AfterDelete(*image, 5));
        state.PauseTiming();
        // What the clean-up may touch, back as it was.
        std::copy(std::begin(original->m_digitalContacts), std::end(original->m_digitalContacts),
                  image->m_digitalContacts);
        std::copy(std::begin(original->m_channels), std::end(original->m_channels), image->m_channels);
        std::copy(std::begin(original->m_rxGroupLists), std::end(original->m_rxGroupLists),
                  image->m_rxGroupLists);
        std::copy(std::begin(original->m_emergencyDigital), std::end(original->m_emergencyDigital),
                  image->m_emergencyDigital);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteCleanupFullImage)->Unit(benchmark::kMicrosecond);

} // namespace
