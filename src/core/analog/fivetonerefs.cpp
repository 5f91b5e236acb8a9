/*
 * Searches the tables for records in use that name a given record, and rewrites those references
 * in place. Each function looks up the lowest record in use, hands it to repoint for required
 * references, clears optional ones with drop, and collects what was altered in Changes. The use
 * state in the table must already be updated before a call, otherwise a record being freed can be
 * picked as its own replacement and nothing moves.
 */
#include "core/analog/fivetonerefs.h"

#include "core/model/machinetables.h"

#include <iterator>

namespace FiveToneRefs {

namespace {

// A required reference to `from` moves to `to`; none left (to <= 0 for numbers, < 0 for indexes)
// keeps it.
template <class F> bool repoint(F& field, int from, int to)
{
    if (int(field) != from || to < 0 || to == from)
        return false;
    // Fields differ in width, some being uint8_t, so the target must fit the field it is cast to.
    field = F(to);
    return true;
}

// Suits 1-based numbers only, where 0 names no record; as a 0-based index, 0 would be the first
// record.
template <class F> bool drop(F& field, int from)
{
    if (int(field) != from)
        return false;
    field = 0;
    return true;
}

} // namespace

int FirstSystemInUse(const CMachineTables& t)
{
    return firstInUse(t.m_fiveToneSystems);
}

int FirstSequenceInUse(const CMachineTables& t)
{
    return firstInUse(t.m_fiveToneSequences) + 1;
}

int FirstTelegramInUse(const CMachineTables& t)
{
    return firstInUse(t.m_fiveToneTelegrams) + 1;
}

Changes SystemUseChanged(CMachineTables& t, int index)
{
    Changes c;
    const int first = FirstSystemInUse(t);
    // The |= runs repoint for every record; a short-circuiting || would stop moving references
    // after the first hit.
    for (FIVE_TONE_DECODE_DEF_INFO& d : t.m_fiveToneDecodeDefs)
        if (d.isUsed())
            c.decodeDefs |= repoint(d.systemIndex, index, first);
    for (FIVE_TONE_SEQUENCE_INFO& s : t.m_fiveToneSequences)
        if (s.isUsed() && s.dialForm == 0)
            c.sequences |= repoint(s.systemIndex, index, first);
    return c;
}

Changes SequenceUseChanged(CMachineTables& t, int number)
{
    Changes c;
    const int first = FirstSequenceInUse(t);
    for (FIVE_TONE_TELEGRAM_INFO& tel : t.m_fiveToneTelegrams) {
        if (!tel.isUsed())
            continue;
        // With sequence 2 freed and 4 the lowest left, value1 goes from 2 to 4, while value2 or
        // value3 holding 2 becomes 0. A first of 0 is passed as -1, because repoint accepts 0 as a
        // target.
        c.telegrams |= repoint(tel.value1, number, first > 0 ? first : -1);
        c.telegrams |= drop(tel.value2, number);
        c.telegrams |= drop(tel.value3, number);
    }
    return c;
}

Changes TelegramUseChanged(CMachineTables& t, int number)
{
    Changes c;
    const int first = FirstTelegramInUse(t);
    const int to = first > 0 ? first : -1;
    for (PERSONALITY_INFO& p : t.m_personalities) {
        if (!p.isUsed())
            continue;
        c.personalities |= repoint(p.A3, number, to);
        for (uint8_t* row : {&p.C1, &p.C2, &p.C3, &p.C4, &p.C5, &p.C6})
            c.personalities |= repoint(*row, number, to);
        // PTT telegram 2 and telegrams 3 and 4 are optional.
        for (uint8_t* optional : {&p.A4, &p.A5, &p.A6})
            c.personalities |= drop(*optional, number);
    }
    for (EMERGENCY_SYSTEM_INFO& e : t.m_emergencyFiveTone)
        if (e.isUsed())
            c.emergencies |= repoint(e.W, number, to);
    for (FIVE_TONE_CONTACT_INFO& contact : t.m_fiveToneContacts)
        if (contact.isUsed())
            c.contacts |= repoint(contact.telegramNumber, number, to);
    for (FIVE_TONE_AUTO_ACK_INFO& a : t.m_fiveToneAutoAcks)
        if (a.isUsed())
            c.autoAcks |= repoint(a.telegramNumber, number, to);
    // Takes first unconverted, so 0 here means no telegram is in use.
    c.keys = CallKeyRefs::Reassign(t, CALL_MODE_5TONE, number, first);
    return c;
}

Changes AutoAckUseChanged(CMachineTables& t, int number)
{
    Changes c;
    for (FIVE_TONE_DECODE_DEF_INFO& d : t.m_fiveToneDecodeDefs) {
        if (!d.isUsed())
            continue;
        // No replacement is looked up, and values[0] is left untouched.
        c.decodeDefs |= drop(d.values[1], number);
        c.decodeDefs |= drop(d.values[2], number);
    }
    return c;
}

} // namespace FiveToneRefs
