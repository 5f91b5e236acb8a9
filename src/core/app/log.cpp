/*
 * Defines the Qt logging category whose messages are filtered as "olvy".
 */
#include "core/app/log.h"

Q_LOGGING_CATEGORY(lcOlvy, "olvy")
