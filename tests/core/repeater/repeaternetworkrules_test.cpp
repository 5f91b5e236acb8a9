#include "core/base/clock.h"
#include "core/repeaterpages/repeaternetwork.h"

#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(RepeaterLinkKey, ShortKeysAreFilledLongOnesCutAndAnEmptyOneDrawn)
{
    EXPECT_EQ(NormalizeLinkKey(u"ABC"), QStringLiteral("ABC") + QString(29, u'F'));
    const QString exact = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(NormalizeLinkKey(exact), exact);
    EXPECT_EQ(NormalizeLinkKey(QString(exact + QStringLiteral("99"))), exact);

    olvy::setRandomSourceForTests([](void* buffer, std::size_t size) {
        auto* bytes = static_cast<uint8_t*>(buffer);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 17 + 10);
    });
    EXPECT_EQ(NormalizeLinkKey(u""), "0A1B2C3D4E5F708192A3B4C5D6E7F809");
    olvy::setRandomSourceForTests({});

    // The system source: 32 hexadecimal digits, different each time.
    const QString first = NormalizeLinkKey(u"");
    const QString second = NormalizeLinkKey(u"");
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    EXPECT_TRUE(hex.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
}

TEST(RepeaterSnmpCommunity, BlanksAndControlCharactersAreRefused)
{
    for (const char16_t* good : {u"Corvidan", u"pub-1_x", u"a"})
        EXPECT_TRUE(IsSnmpCommunity(good)) << QString::fromUtf16(good).toStdString();
    for (const char16_t* bad : {u"", u"two words", u"tab\there", u"line\nbreak", u"cr\r", u"bell\a"})
        EXPECT_FALSE(IsSnmpCommunity(bad)) << QString::fromUtf16(bad).toStdString();
    EXPECT_TRUE(IsSnmpCommunity(QString(127, u'c')));
    EXPECT_FALSE(IsSnmpCommunity(QString(128, u'c')));
}

} // namespace
