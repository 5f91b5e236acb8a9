#include "core/repeaterpages/repeaternetwork.h"

#include "core/base/clock.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int kCommunityLimit = 127;
}

QString NormalizeLinkKey(QStringView key)
{
    if (key.isEmpty()) {
        uint8_t bytes[kLinkKeyDigits / 2];
        olvy::randomBytes(bytes, sizeof bytes);
        QString drawn;
        for (uint8_t b : bytes)
            drawn += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        return drawn;
    }
    return key.left(kLinkKeyDigits).toString().leftJustified(kLinkKeyDigits, u'F');
}

bool IsSnmpCommunity(QStringView community)
{
    return !community.isEmpty() && community.size() <= kCommunityLimit &&
           std::none_of(community.begin(), community.end(),
                        [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}
