// The channel section of the image: its defaults, node /12/1 with the bitmap /12/2, and the
// extension records of node /12/3. The record forms are in channelpack.h.

#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/recordtable.h"

#include <cstring>

void CMachineData::InitChannels()
{
    InitChannelSection(m_model, Env(), *this);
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

namespace {

// With the air-protocol marker every record gets a child whose id is its number, so a radio finds
// channel n at child n; the free ones are deleted placeholders. A node without written children is
// what saving a table with every channel deleted gives: it loads as that empty table.
const RecordTable kChannels{
    .path = "/12/1",
    .childSize = CHANNEL_CHILD_SIZE,
    .maxRecords = MAX_CHANNELS,
    .minFirmware = 0,
    .number = NumberWordAt<70>,
    .inUse = RecordInUse<&CMachineTables::m_channels>,
    .pack = [](const CMachineData& m, int i,
               uint8_t* out) { PackChannelRecord(m.Model(), m.m_channels[i], out); },
    .unpack = [](CMachineData& m, int, const uint8_t* d) { UnpackChannelRecord(m.Model(), m, d); },
    // The default channels over the table as it is.
    .defaults = [](CMachineData& m) { m.InitDefaultChannels(); },
    .clear = [](CMachineData& m) { ClearChannelTable(m); },
    .everyRecord = [](const CMachineData& m) { return m.Env().airProtocol; },
    .finish =
        [](CMachineData& m) {
            FinishChannelLoad(m.Model(), m);
            return true;
        },
    // Only the narrow bandwidth is allowed there, in the image as in the file.
    .prepareSave =
        [](CMachineData& m) {
            if (!m.Env().northAmerica)
                return;
            for (CHANNEL_INFO& ch : m.m_channels)
                if (ch.isUsed())
                    ch.Bandwidth = 0;
        },
};

const RecordTable kChannelExtensions{
    .path = "/12/3",
    .childSize = CHANNEL_EXT_CHILD_SIZE,
    .maxRecords = MAX_CHANNELS,
    .minFirmware = 0,
    .number = NumberWordAt<0>,
    .inUse = RecordInUse<&CMachineTables::m_channelExt>,
    .pack = [](const CMachineData& m, int i, uint8_t* out) { PackChannelExtRecord(m.m_channelExt[i], out); },
    .unpack = [](CMachineData& m, int, const uint8_t* d) { UnpackChannelExtRecord(m, d); },
    .defaults = [](CMachineData& m) { m.InitChannelExtensions(); },
    .clear = FreeRecords<&CMachineTables::m_channelExt>,
};

} // namespace

const RecordTable& ImageTables::Channels()
{
    return kChannels;
}

bool CMachineData::SaveChannels(uint32_t parent)
{
    return SaveRecordTable(*this, parent, kChannels);
}

bool CMachineData::SaveChannelBitmap(uint32_t parent)
{
    uint8_t bitmap[CHANNEL_BITMAP_SIZE];
    PackChannelBitmap(*this, bitmap);
    return AppendDataNode(parent, 2, bitmap, CHANNEL_BITMAP_SIZE) != 0;
}

bool CMachineData::LoadChannels()
{
    return LoadRecordTable(*this, kChannels);
}

const RecordTable& ImageTables::ChannelExt = kChannelExtensions;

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
