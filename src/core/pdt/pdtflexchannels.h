#pragma once
// The PDT flexible channels: up to 200 records, a record in use when its record index is 1..200
// and its channel number is not 0. Each cell's commit rule stores a value or keeps the record's
// own; the grid shows the record again, so a refused value simply does not appear.

#include "core/model/machinedata.h"

#include <QString>
#include <vector>

class CPdtFlexChannels {
public:
    enum Column { ChannelNo = 1, Freq2, Freq1, Option, Code12, Code3, Name };
    static constexpr int kOptionTexts[3] = {6691, 6692, 6693};

    explicit CPdtFlexChannels(CMachineData& image) : m_image(image) {}

    PDT_FLEX_CHANNEL_ENTRY& Record(int slot) const { return m_image.m_pdtFlexChannels[slot]; }
    bool InUse(int slot) const;
    void Free(int slot) const;
    // A new record in slot: the lowest free channel, number and code among the others, and
    // frequencies on the raster above the lower band limit.
    void InitNew(int slot) const;

    QString Text(int slot, Column column) const;
    // Store the typed text by the column's rule; false when the record keeps its own value.
    bool Commit(int slot, Column column, const QString& text) const;
    void CommitOption(int slot, int option) const;

private:
    int lowestFree(int exceptSlot, uint16_t PDT_FLEX_CHANNEL_ENTRY::*field) const;

    CMachineData& m_image;
};
