#pragma once
// The 128 MPT1327 control channels of the working copy: fixed rows, each a channel number and one
// of two kinds. An entry whose number is above 1023 shows as empty. The highest number allowed is
// the hunting block's highest channel number.

#include "core/model/machinedata.h"

#include <QString>

class CMptCtrlChannels {
public:
    enum Column { ChannelNo = 1, Kind };
    static constexpr int kShownMax = 1023;
    static constexpr int kRefusedText = 7263;
    // The kind list: entry 0 is kind 1, entry 1 kind 0.
    static constexpr int kKindTexts[2] = {7056, 7055}; // by kind

    explicit CMptCtrlChannels(CMachineData& image) : m_image(image) {}

    MPT_CONTROL_CHANNEL_ENTRY& Entry(int slot) const { return m_image.m_mptWork.ControlChannels[slot]; }
    bool Shown(int slot) const { return Entry(slot).Channel <= kShownMax; }
    int Limit() const { return m_image.m_mptWork.HuntA.Word14; }

    QString Text(int slot, Column column) const;
    // 0 when a typed channel number may be stored; else the text number that refuses it (a number
    // below 0 or above the limit). An empty text is taken: it empties the entry.
    int Check(const QString& text) const;
    // An accepted number sets the kind to 0; an empty text empties the entry.
    void CommitNumber(int slot, const QString& text) const;
    void CommitKind(int slot, int kind) const;

private:
    CMachineData& m_image;
};

namespace MptCtrl {
// The largest control channel number shown (0..1023), 0 without one: the lowest highest channel
// number the hunting page accepts.
int HighestChannel(const MPT_SYSTEM_INFO& system);
} // namespace MptCtrl
