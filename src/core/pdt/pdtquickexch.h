#pragma once
// The 32 quick-exchange control channels: fixed rows, an entry in use while its channel number is
// not 0xFFFF. The table is kept in the image only (no node of the data file carries it); a new
// image holds it free. Typing a channel number into a free row fills the row from it.

#include "core/model/machinedata.h"

#include <QString>

class CPdtQuickExch {
public:
    static constexpr int kEntries = 32;
    static constexpr int kEntryBytes = 48;
    static constexpr uint16_t kNone = 0xFFFF;
    enum Column { ChannelNo = 1, SiteNo, Code, Label };

    struct Entry {
        uint16_t second = kNone;  // 1..999
        uint16_t channel = kNone; // 1..3200
        uint16_t third = kNone;   // 1..4095
        QString text;             // up to 5 units; empty = not set
    };

    explicit CPdtQuickExch(CMachineData& image) : m_image(image) {}

    uint8_t* Bytes(int slot) const;
    Entry Read(int slot) const;
    // Writes the four fields; the rest of the entry stays as it is.
    void Write(int slot, const Entry& e) const;
    bool InUse(int slot) const { return Read(slot).channel != kNone; }

    // What the cell shows: a row without a second number shows only its channel number; a third
    // number of 4096 or more and an empty text show the channel number.
    QString Text(int slot, Column column) const;
    // The typed text by the column's rule. An empty channel number frees the entry; an empty
    // other cell keeps its value. The row's shown values become stored with it.
    void Commit(int slot, Column column, const QString& text) const;

private:
    CMachineData& m_image;
};
