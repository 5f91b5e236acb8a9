#pragma once
// An image with a channel-table engine over it, in a band of 400..470 MHz, with UI texts that
// tests can read ("Train", "Copy", "none" ...), and the consistency check the engine tests run
// after every table operation.

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "core/channels/channeltable.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/machinedata.h"
#include "core/model/modeltestutil.h"
#include "core/model/recordrefs.h"

inline QString FakeText(int n)
{
    switch (n) {
    case 7544:
        return QStringLiteral("Train");
    case 1724:
        return QStringLiteral("Copy");
    case 90025:
        return QStringLiteral("none");
    case 90003:
        return QStringLiteral("yes");
    case 90004:
        return QStringLiteral("no");
    case 7562:
        return QStringLiteral("Point");
    case 7564:
        return QStringLiteral("TrainTone");
    default:
        return QStringLiteral("T%1").arg(n);
    }
}

// Roaming list `list` in use, named "R<list>", holding the channel numbers given.
inline void useRoamList(CMachineData& image, int list, std::initializer_list<uint16_t> members)
{
    ROAM_LIST_INFO& r = image.m_roamLists[list - 1];
    std::memset(static_cast<void*>(&r), 0xFF, sizeof r);
    r.InUse = 0;
    setName(r.Name, QStringLiteral("R%1").arg(list));
    r.ListNumber = uint16_t(list);
    r.MemberCount = uint16_t(members.size());
    int i = 0;
    for (const uint16_t m : members)
        r.Members[i++] = m;
}

inline QString NameOf(const CHANNEL_INFO& ch)
{
    QString s;
    for (const char16_t u : ch.Name) {
        if (u == 0 || u == 0xFFFF)
            break;
        s.append(QChar(u));
    }
    return s;
}

struct TableFixture {
    std::unique_ptr<CMachineData> image;
    ModelState model;
    ImageEnv env;
    std::unique_ptr<ChannelTable> table;

    explicit TableFixture(const QString& name, int langBase = 200000)
    {
        image = DefaultImage(name, 0);
        model = image->Model();
        model.minRxFreq = 400;
        model.maxRxFreq = 470;
        env = image->Env();
        env.langBase = langBase;
        Rebuild();
    }

    // A new engine over the table as it is now (counting it afresh).
    void Rebuild()
    {
        table = std::make_unique<ChannelTable>(*image, model, env);
        table->SetTextSource(FakeText);
    }

    CHANNEL_INFO& Ch(int number) { return image->m_channels[number - 1]; }

    // Every slot free.
    void Clear()
    {
        for (CHANNEL_INFO& ch : image->m_channels)
            std::memset(static_cast<void*>(&ch), 0xFF, sizeof ch);
        std::memset(image->m_channelKinds, CHANNEL_LIST_NONE, sizeof image->m_channelKinds);
        Rebuild();
    }

    // A channel of the list at number and row seq, named name, written as the loader would leave it.
    void Put(int number, uint8_t list, int seq, const QString& name)
    {
        if (list == CHANNEL_LIST_DIGITAL)
            WriteNewChannelRecord(model, *image, number, seq - 1);
        else
            WriteNewAnalogChannelRecord(model, *image, number, seq - 1);
        CHANNEL_INFO& ch = Ch(number);
        ch.Kind = list == CHANNEL_LIST_ANALOG    ? CHANNEL_KIND_ANALOG
                  : list == CHANNEL_LIST_DIGITAL ? CHANNEL_KIND_DIGITAL
                  : list == CHANNEL_LIST_TRUNK   ? CHANNEL_KIND_TRUNK
                                                 : CHANNEL_KIND_DUAL;
        ch.RxFreq = ch.TxFreq = 400 + number * 0.025;
        setName(ch.Name, name);
        image->m_channelKinds[number - 1] = list;
    }

    // Only analog channels 1..n, named "A1" ..., rows in slot order.
    void OnlyAnalog(int n)
    {
        Clear();
        for (int i = 1; i <= n; ++i)
            Put(i, CHANNEL_LIST_ANALOG, i, QStringLiteral("A%1").arg(i));
        Rebuild();
    }

    std::string Inconsistency() const { return table->Inconsistency().toStdString(); }
};

// Runs a table operation and checks the table stays consistent after it.
#define TABLE_OP(f, ...)                                                                                     \
    do {                                                                                                     \
        __VA_ARGS__;                                                                                         \
        ASSERT_EQ((f).Inconsistency(), "") << #__VA_ARGS__;                                                  \
    } while (0)
