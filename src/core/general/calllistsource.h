#pragma once
// The analog call overview: one row per MDC1200, 2-tone and DTMF contact in use, the tables that
// take part chosen by the signalling set. Read-only: its source creates and deletes nothing.
// Slots run through the three tables in turn (512 each).

#include "core/pagekit/recordsource.h"

enum class CallKind { None, Mdc, TwoTone, Dtmf };

class CCallListSource final : public CRecordSource {
public:
    static constexpr int kPerTable = 512;

    CCallListSource(const CMachineTables& image, int signalSystem)
        : m_image(image), m_signalSystem(signalSystem)
    {
    }

    // The table a slot lies in when the signalling set lists it; None otherwise.
    CallKind KindOf(int slot) const;
    // "MDC Call", "2Tone Call" or "DTMF Call" (kept as the radio's own names for them).
    static QString KindText(CallKind kind);
    QString Name(int slot) const;

    int SlotCount() const override { return 3 * kPerTable; }
    bool InUse(int slot) const override;
    int Create() override { return -1; }
    void Delete(int) override {}
    void Free(int) override {}
    void DeclareParts(CPageSnapshot& parts) const override;

private:
    const CMachineTables& m_image;
    int m_signalSystem;
};
