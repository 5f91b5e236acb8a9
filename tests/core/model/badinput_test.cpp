#include <gtest/gtest.h>

#include <random>

#include "core/app/globals.h"
#include "core/model/modelstate.h"
#include "modeltestutil.h"

namespace {

void put32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

struct Guarded {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR620Gx"), 0x32);
    ModelState state = ModelState::Capture();
    QByteArray saved = SavedBytes(*image);
    std::unique_ptr<CMachineData> copy = CopyOf(*image);

    void ExpectRefused(const QByteArray& bytes, const std::string& what)
    {
        EXPECT_FALSE(image->LoadDataBytes(bytes)) << what;
        EXPECT_EQ(ModelState::Capture(), state) << what;
    }
    void ExpectUntouched()
    {
        QByteArray now;
        image->SaveDataBytes(now);
        EXPECT_EQ(now, saved);
        EXPECT_TRUE(SameRecords(*image, *copy));
    }
};

} // namespace

TEST(BadDataFiles, TruncatedAtEveryLength)
{
    Guarded g;
    auto source = DefaultImage(QStringLiteral("VR615"), 0x14);
    const QByteArray full = SavedBytes(*source);
    g.state.Restore();
    for (qsizetype n = 0; n < full.size(); ++n)
        g.ExpectRefused(full.left(n), "length " + std::to_string(n));
    g.ExpectUntouched();
}

TEST(BadDataFiles, DamagedLinks)
{
    Guarded g;
    auto source = DefaultImage(QStringLiteral("VR615"), 0x14);
    const QByteArray full = SavedBytes(*source);
    g.state.Restore();
    const int n2 = 28 + 24 + 256; // /2 follows /1
    const struct {
        const char* what;
        int at;
        uint32_t value;
    } cases[] = {
        {"cycle back to /1", n2 + 12, 28},
        {"child is its own parent", n2 + 16, uint32_t(n2)},
        {"link past the end", n2 + 12, uint32_t(full.size() + 64)},
        {"link into the root", n2 + 12, 8},
        {"unaligned link", n2 + 12, uint32_t(n2 + 2)},
        {"node longer than the file", 28 + 4, uint32_t(full.size())},
        {"root longer than the file", 4, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        QByteArray bad = full;
        put32(bad, c.at, c.value);
        g.ExpectRefused(bad, c.what);
    }
    g.ExpectUntouched();
}

TEST(BadDataFiles, RandomBytes)
{
    Guarded g;
    std::mt19937 random(20240309);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(int(random() % 2048), '\0');
        for (auto& c : bytes)
            c = char(random());
        if (round % 3 == 0 && bytes.size() >= 28) // a plausible root, so the walk gets further
            bytes.replace(0, 28, QByteArray(28, '\0'));
        if (!g.image->LoadDataBytes(bytes)) {
            EXPECT_EQ(ModelState::Capture(), g.state) << round;
            g.ExpectUntouched();
        } else {
            g.state = ModelState::Capture();
            g.saved.clear();
            g.image->SaveDataBytes(g.saved);
            g.copy = CopyOf(*g.image);
        }
    }
}
