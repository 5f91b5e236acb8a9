// The block of the six stored MPT1327 networks (node /2/7), kept whole.

#include <cstring>

#include "core/model/bytefield.h"
#include "core/model/machinedata.h"

namespace {

constexpr int kNetworkListSize = 240;
constexpr int kNameUnits = 16;
constexpr int kInUseAt = 192;
constexpr int kIndexAt = 198;
constexpr int kKeptAt = 199;

} // namespace

void CMachineData::InitMptNetworks()
{
    MPT_NETWORK_LIST_INFO& n = m_mptNetworks;
    for (auto& name : n.Names)
        setName(name, u"");
    setName(n.Names[0], u"NetWork 1");
    std::memset(n.InUse, 0, sizeof n.InUse);
    n.InUse[0] = 1;
    n.CurrentIndex = 0;
    std::memset(n.Kept, 0, sizeof n.Kept);
    m_model.mptSystemIndex = 0;
}

// Missing or cut short, the block takes its defaults; it never fails the load. The index byte is
// kept as stored; the model state takes it only when it names one of the six networks.
bool CMachineData::LoadMptNetworkList()
{
    uint8_t d[kNetworkListSize];
    if (ReadNodeAt("/2/7", d, kNetworkListSize) != kNetworkListSize) {
        InitMptNetworks();
        return true;
    }
    MPT_NETWORK_LIST_INFO& n = m_mptNetworks;
    for (int i = 0; i < MPT_SYSTEMS; ++i)
        getUnits(n.Names[i], d + 2 * kNameUnits * i, kNameUnits);
    std::memcpy(n.InUse, d + kInUseAt, sizeof n.InUse);
    n.CurrentIndex = d[kIndexAt];
    std::memcpy(n.Kept, d + kKeptAt, sizeof n.Kept);
    m_model.mptSystemIndex = n.CurrentIndex < MPT_SYSTEMS ? n.CurrentIndex : 0;
    return true;
}

bool CMachineData::SaveMptNetworkList(uint32_t parent)
{
    const MPT_NETWORK_LIST_INFO& n = m_mptNetworks;
    uint8_t d[kNetworkListSize];
    for (int i = 0; i < MPT_SYSTEMS; ++i)
        putUnits(d + 2 * kNameUnits * i, n.Names[i], kNameUnits);
    std::memcpy(d + kInUseAt, n.InUse, sizeof n.InUse);
    d[kIndexAt] = n.CurrentIndex;
    std::memcpy(d + kKeptAt, n.Kept, sizeof n.Kept);
    return AppendDataNode(parent, 7, d, kNetworkListSize) != 0;
}
