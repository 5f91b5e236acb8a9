// The bytes every model writes, pinned by their SHA-256: the defaults of each known model and
// sub-type, and the full-table images. A change that alters a saved file fails here; one that means
// to alters the table on purpose by running this test with OLVY_WRITE_IMAGE_HASHES=1.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include "core/base/clock.h"
#include "core/config/globals.h"
#include "core/model/modelcatalog.h"
#include "modeltestutil.h"
#include "testpaths.h"

namespace {

// Builds a catalogue of images, hashes the bytes each one would save, and compares the result with
// a table kept in the fixtures. currentHashes makes the whole map under a fixed random source;
// readTable and writeTable move such a map from and to the tab-separated file, and keyOf gives
// both sides the same row names. The first test checks or rewrites the table. The second takes two
// rows of it as the reference for images that live side by side, and follows the program's model
// globals through loads that succeed and one that fails.
const QString kTablePath = TestFixturesDir() + QStringLiteral("/image_hashes.tsv");
const uint8_t kSubTypes[] = {0x02, 0x04, 0x10, 0x12, 0x14, 0x32, 0x34};

// The digest comes back as 64 lowercase hex digits, the form in which the table stores it, so both
// sides compare as plain text.
QString hashOf(CMachineData& image)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(SavedBytes(image), QCryptographicHash::Sha256).toHex());
}

// The first arg call fills %1 and %2 together and leaves %3 for the number, which is padded to two
// hex digits: "defaults", VR615 and 2 give "defaults VR615 0x02". Changing this format orphans the
// rows already in the table.
QString keyOf(const char* kind, const QString& model, uint8_t subType)
{
    return QStringLiteral("%1 %2 0x%3").arg(QLatin1String(kind), model).arg(subType, 2, 16, QLatin1Char('0'));
}

// The default encryption keys come from the random source: a fixed one makes them repeatable.
void fixedRandomBytes(void* buffer, std::size_t size)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    // The pattern starts anew with each call and depends on the position alone: 0xA5, 0x80, 0xEF
    // and so on, repeating after 256 bytes. Splitting one request into two would therefore change
    // the bytes delivered.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(0xA5 ^ (i * 37));
}

// Every pinned image, by name.
QMap<QString, QString> currentHashes()
{
    // This must come before the first DefaultImage, or the keys made there would differ from run
    // to run.
    olvy::setRandomSourceForTests(fixedRandomBytes);
    QMap<QString, QString> hashes;
    for (const QString& model : KnownModels())
        for (uint8_t sub : kSubTypes)
            hashes.insert(keyOf("defaults", model, sub), hashOf(*DefaultImage(model, sub)));
    // From here on come the eight images that are not plain defaults: two full-dmr, two
    // full-channels, one full-all, one full-analog and two full-trunk. The size check in the test
    // counts on that number.
    for (uint8_t sub : {uint8_t(0x34), uint8_t(0x32)}) {
        auto image = DefaultImage(QStringLiteral("VR625"), sub);
        FillFullDmrImage(*image);
        hashes.insert(keyOf("full-dmr", QStringLiteral("VR625"), sub), hashOf(*image));
    }
    for (const char* model : {"VR625", "VR605"}) {
        auto image = DefaultImage(QString::fromLatin1(model), 0x14);
        MarkReferencedRecordsUsed(*image);
        FillAllChannels(*image);
        hashes.insert(keyOf("full-channels", QString::fromLatin1(model), 0x14), hashOf(*image));
    }
    auto all = DefaultImage(QStringLiteral("VR615"), 0x34);
    // Where two of these fills write the same field the last one wins, so their order is part of
    // what the hash pins.
    MarkReferencedRecordsUsed(*all);
    FillAllChannels(*all);
    FillFullDmrImage(*all);
    FillFullAnalogImage(*all);
    hashes.insert(keyOf("full-all", QStringLiteral("VR615"), 0x34), hashOf(*all));
    // The 5-tone set's tables.
    auto fiveTone = DefaultImage(QStringLiteral("VR615"), 0x32);
    FillFullAnalogImage(*fiveTone);
    hashes.insert(keyOf("full-analog", QStringLiteral("VR615"), 0x32), hashOf(*fiveTone));
    for (uint8_t sub : {uint8_t(0x14), uint8_t(0x34)}) {
        auto trunk = DefaultImage(QStringLiteral("VR415"), sub);
        FillFullTrunkImage(*trunk);
        hashes.insert(keyOf("full-trunk", QStringLiteral("VR415"), sub), hashOf(*trunk));
    }
    // Without this the fixed source would stay installed for the tests that run later in the same
    // process.
    olvy::setRandomSourceForTests({});
    return hashes;
}

// An error text is set only when the file can't be opened; callers take an error that is still
// empty as success, so they must pass in an empty string.
QMap<QString, QString> readTable(QString* error)
{
    QMap<QString, QString> table;
    QFile file(kTablePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return table;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        const QStringList cols = line.split(QLatin1Char('\t'));
        // A row without exactly one tab is dropped silently, and of two rows with the same key the
        // later one counts. Either way the table ends up smaller than the file suggests, which the
        // size comparison in the test shows.
        if (cols.size() == 2)
            table.insert(cols[0], cols[1]);
    }
    return table;
}

bool writeTable(const QMap<QString, QString>& hashes)
{
    QFile file(kTablePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // The leading # is what makes readTable pass over this line.
    out << "# SHA-256 of saved images (defaults of every known model x sub-type, and full-table images; "
           "clock fixed at 2024-03-09 07:08:09, random source fixed), written by tests_core_model "
           "ImageHashes.SavedBytesAreUnchanged "
           "with OLVY_WRITE_IMAGE_HASHES=1\n";
    // QMap iterates in key order, so a rewrite leaves unchanged rows where they were and the
    // difference shows just the images that changed.
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        out << it.key() << '\t' << it.value() << '\n';
    return true;
}

} // namespace

TEST(ImageHashes, SavedBytesAreUnchanged)
{
    const QMap<QString, QString> hashes = currentHashes();
    // Inserting an existing key replaces its value, so two images that shared a name would make
    // the map too small here.
    ASSERT_EQ(hashes.size(), KnownModels().size() * qsizetype(std::size(kSubTypes)) + 8);
    if (qEnvironmentVariableIntValue("OLVY_WRITE_IMAGE_HASHES") == 1) {
        ASSERT_TRUE(writeTable(hashes)) << kTablePath.toStdString();
        // Skipping keeps a rewriting run from counting as a passed comparison.
        GTEST_SKIP() << "table rewritten: " << kTablePath.toStdString();
    }
    QString error;
    const QMap<QString, QString> table = readTable(&error);
    ASSERT_TRUE(error.isEmpty()) << kTablePath.toStdString() << ": " << error.toStdString();
    // The loop below starts from the computed images and can't see table rows that no image
    // produces any more; the size catches those. A missing row reads as an empty text and fails in
    // the loop.
    EXPECT_EQ(table.size(), hashes.size());
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        EXPECT_EQ(table.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
}

TEST(ImageHashes, TwoModelsSideBySideEachSaveTheirOwnBytes)
{
    QString error;
    const QMap<QString, QString> table = readTable(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    olvy::setRandomSourceForTests(fixedRandomBytes);
    SetModelState(QStringLiteral("VR615"), 0x02); // what the program shows: neither of the two
    const ModelState shown = ModelState::Capture();

    // Both built from their own state, beside the open image: the globals stay as they were.
    const ModelState vr605 = ModelState::Chosen(QStringLiteral("VR605"), 0x04, 1, 400.5, 470);
    const ModelState qm48 = ModelState::Chosen(QStringLiteral("QM48"), 0x34, 1, 400.5, 470);
    auto a = std::make_unique<CMachineData>();
    auto b = std::make_unique<CMachineData>();
    // This has to be set before the defaults are filled in: the image named open further down
    // leaves it alone, and its load changes the globals.
    a->SetMirrorsProgramState(false);
    b->SetMirrorsProgramState(false);
    a->InitAllDefaults(vr605);
    b->InitAllDefaults(qm48);
    EXPECT_EQ(ModelState::Capture(), shown);
    // Both byte arrays are kept now because the loads below overwrite the images they came from.
    const QByteArray bytesA = SavedBytes(*a);
    const QByteArray bytesB = SavedBytes(*b);
    EXPECT_EQ(hashOf(*a), table.value(keyOf("defaults", QStringLiteral("VR605"), 0x04)));
    EXPECT_EQ(hashOf(*b), table.value(keyOf("defaults", QStringLiteral("QM48"), 0x34)));

    // Each loads the other's file and back, in turns; neither disturbs the other.
    ASSERT_TRUE(a->LoadDataBytes(bytesB));
    ASSERT_TRUE(b->LoadDataBytes(bytesA));
    EXPECT_EQ(a->Model().modelName, QStringLiteral("QM48"));
    EXPECT_EQ(b->Model().radioSubType, 0x04);
    EXPECT_EQ(SavedBytes(*b), bytesA);
    EXPECT_EQ(SavedBytes(*a), bytesB);
    // From here both images hold the VR605 bytes, so the two checks that follow expect the same
    // array.
    ASSERT_TRUE(a->LoadDataBytes(bytesA));
    EXPECT_EQ(SavedBytes(*a), bytesA);
    EXPECT_EQ(SavedBytes(*b), bytesA);
    EXPECT_EQ(ModelState::Capture(), shown);

    // The open image publishes what it loaded; a failed load publishes nothing.
    auto open = std::make_unique<CMachineData>();
    ASSERT_TRUE(open->LoadDataBytes(bytesB));
    EXPECT_EQ(ModelState::Capture(), open->Model());
    EXPECT_EQ(g_strModelName, QStringLiteral("QM48"));
    EXPECT_EQ(g_byRadioSubType, 0x34);
    // A file cut to 100 bytes is refused, and the lines below expect the globals and the image's
    // own records to be those of the load before.
    EXPECT_FALSE(open->LoadDataBytes(bytesA.left(100)));
    EXPECT_EQ(g_strModelName, QStringLiteral("QM48"));
    EXPECT_EQ(SavedBytes(*open), bytesB);
    EXPECT_EQ(SavedBytes(*b), bytesA);
    olvy::setRandomSourceForTests({});
}
