// The channel section of the image: its defaults, node /12/1 with the bitmap /12/2, and the
// extension records of node /12/3. The record forms are in channelpack.h.

#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "core/model/channelpack.h"
#include "core/model/machinedata.h"

#include <cstring>

void CMachineData::InitChannels()
{
    const ChannelListCounts counts = InitChannelSection(m_model, Env(), *this);
    // The pages' list counts follow the open image only.
    if (m_mirrorsProgramState) {
        g_nDigiChanCount = counts.digital;
        g_nAnaChanCount = counts.analog;
        g_nDualChanCount = counts.dual;
        g_nTrunkChanCount = counts.trunk;
    }
}

void CMachineData::InitDefaultChannels()
{
    WriteDefaultChannels(m_model, Env(), *this);
}

void CMachineData::InitChannelExtensions()
{
    WriteDefaultChannelExtensions(m_model, *this);
}

bool CMachineData::SaveChannelNodes(uint32_t parent)
{
    return SaveChannels(parent) && SaveChannelBitmap(parent);
}

bool CMachineData::SaveChannels(uint32_t parent)
{
    // With the air-protocol marker every record gets a child whose id is its number, so a radio
    // finds channel n at child n; the free ones are deleted placeholders.
    const bool everyRecord = Env().airProtocol;
    const bool northAmerica = Env().northAmerica;
    int used = 0;
    for (const CHANNEL_INFO& ch : m_channels)
        used += ch.isUsed() ? 1 : 0;
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 1, 0,
                                            uint16_t(everyRecord ? MAX_CHANNELS : used));
    if (!node)
        return false;

    uint8_t data[CHANNEL_CHILD_SIZE];
    uint16_t written = 0;
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        CHANNEL_INFO& ch = m_channels[i];
        if (!ch.isUsed()) {
            if (!everyRecord)
                continue;
            const uint32_t placeholder =
                RecFileAppendNode(m_pFile, node, NODE_LINK_CHILD, uint16_t(i + 1), CHANNEL_CHILD_SIZE, 0);
            if (!placeholder || RecFileDeleteNode(m_pFile, placeholder) != 0)
                return false;
            continue;
        }
        // Only the narrow bandwidth is allowed there, in the image as in the file.
        if (northAmerica)
            ch.Bandwidth = 0;
        PackChannelRecord(m_model, ch, data);
        const uint16_t id = everyRecord ? uint16_t(i + 1) : ++written;
        if (!AppendDataNode(node, id, data, CHANNEL_CHILD_SIZE))
            return false;
    }
    return true;
}

bool CMachineData::SaveChannelBitmap(uint32_t parent)
{
    uint8_t bitmap[CHANNEL_BITMAP_SIZE];
    PackChannelBitmap(*this, bitmap);
    return AppendDataNode(parent, 2, bitmap, CHANNEL_BITMAP_SIZE) != 0;
}

bool CMachineData::SaveChannelExtensions(uint32_t parent)
{
    int used = 0;
    for (const CHANNEL_EXT_INFO& ext : m_channelExt)
        used += ext.isUsed() ? 1 : 0;
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 3, 0, uint16_t(used));
    if (!node)
        return false;
    uint8_t data[CHANNEL_EXT_CHILD_SIZE];
    uint16_t written = 0;
    for (const CHANNEL_EXT_INFO& ext : m_channelExt) {
        if (!ext.isUsed())
            continue;
        PackChannelExtRecord(ext, data);
        if (!AppendDataNode(node, ++written, data, CHANNEL_EXT_CHILD_SIZE))
            return false;
    }
    return true;
}

bool CMachineData::LoadChannels()
{
    const uint32_t node = RecFileFindNode(m_pFile, "/12/1");
    if (!node) {
        InitDefaultChannels();
        return true;
    }
    // A node without written children is what saving a table with every channel deleted gives:
    // it loads as that empty table.
    ClearChannelTable(*this);
    const bool ok = ForEachRecordChild(node, CHANNEL_CHILD_SIZE, MAX_CHANNELS, [this](const uint8_t* data) {
        return UnpackChannelRecord(m_model, *this, data) != 0;
    });
    if (!ok)
        return false;
    FinishChannelLoad(m_model, *this);
    return true;
}

bool CMachineData::LoadChannelExtensions()
{
    const uint32_t node = RecFileFindNode(m_pFile, "/12/3");
    if (!node) {
        InitChannelExtensions();
        return true;
    }
    for (CHANNEL_EXT_INFO& ext : m_channelExt)
        std::memset(static_cast<void*>(&ext), 0xFF, sizeof ext);
    return ForEachRecordChild(node, CHANNEL_EXT_CHILD_SIZE, MAX_CHANNELS, [this](const uint8_t* data) {
        return UnpackChannelExtRecord(*this, data) != 0;
    });
}

bool CMachineData::NewChannelRecord(int number, int position)
{
    return WriteNewChannelRecord(m_model, *this, number, position);
}

bool CMachineData::NewAnalogChannelRecord(int number, int position)
{
    return WriteNewAnalogChannelRecord(m_model, *this, number, position);
}

uint16_t CMachineData::FindChannelWithCallType(uint16_t skip, uint8_t callType) const
{
    return ::FindChannelWithCallType(*this, skip, callType);
}
