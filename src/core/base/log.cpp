/*
 * Defines the category named "olvy" that logging rules can match on.
 */
#include "core/base/log.h"

Q_LOGGING_CATEGORY(lcOlvy, "olvy")
