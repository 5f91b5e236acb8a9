/*
 * Presents three contact tables as one flat range of slots. KindOf finds the table of a slot and
 * checks it against the signalling set; InUse and Name switch on its answer and take the slot's
 * remainder as the index within that table. A slot whose table is not listed counts as not in use
 * and has no name.
 */
#include "core/general/calllistsource.h"

#include "core/base/codepage.h"

CallKind CCallListSource::KindOf(int slot) const
{
    if (slot < 0 || slot >= SlotCount())
        return CallKind::None;
    // Set 1 lists the MDC contacts, set 3 the 2-tone ones too, set 4 the DTMF ones as well.
    const int tables = m_signalSystem == 1 ? 1 : m_signalSystem == 3 ? 2 : m_signalSystem == 4 ? 3 : 0;
    // With set 4, slot 1030 lies in table 2, the DTMF contacts, at index 6. With set 3 only two
    // tables count, so the same slot gives None.
    const int table = slot / kPerTable;
    if (table >= tables)
        return CallKind::None;
    return table == 0 ? CallKind::Mdc : table == 1 ? CallKind::TwoTone : CallKind::Dtmf;
}

QString CCallListSource::KindText(CallKind kind)
{
    switch (kind) {
    case CallKind::Mdc:
        return QStringLiteral("MDC Call");
    case CallKind::TwoTone:
        return QStringLiteral("2Tone Call");
    case CallKind::Dtmf:
        return QStringLiteral("DTMF Call");
    case CallKind::None:
        break;
    }
    return QString();
}

bool CCallListSource::InUse(int slot) const
{
    // The index is used only after KindOf has accepted the slot, so a negative remainder never
    // reaches a table.
    const int i = slot % kPerTable;
    switch (KindOf(slot)) {
    case CallKind::Mdc:
        return m_image.m_mdcContacts[i].isUsed();
    case CallKind::TwoTone:
        return m_image.m_twoToneContacts[i].isUsed();
    case CallKind::Dtmf:
        return m_image.m_dtmfContacts[i].isUsed();
    case CallKind::None:
        break;
    }
    return false;
}

QString CCallListSource::Name(int slot) const
{
    const int i = slot % kPerTable;
    switch (KindOf(slot)) {
    case CallKind::Mdc:
        return olvy::wideFieldToString(m_image.m_mdcContacts[i].name,
                                       int(sizeof m_image.m_mdcContacts[i].name));
    case CallKind::TwoTone:
        return olvy::wideFieldToString(m_image.m_twoToneContacts[i].name,
                                       int(sizeof m_image.m_twoToneContacts[i].name));
    case CallKind::Dtmf:
        return olvy::wideFieldToString(m_image.m_dtmfContacts[i].name,
                                       int(sizeof m_image.m_dtmfContacts[i].name));
    case CallKind::None:
        break;
    }
    return QString();
}

void CCallListSource::DeclareParts(CPageSnapshot& parts) const
{
    // All three tables are declared, whatever the signalling set lists.
    parts.Add(m_image.m_mdcContacts);
    parts.Add(m_image.m_twoToneContacts);
    parts.Add(m_image.m_dtmfContacts);
}
