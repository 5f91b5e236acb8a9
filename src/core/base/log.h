#pragma once
// Diagnostics go to this category (never to stdout); QT_LOGGING_RULES can silence or widen it.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOlvy)
