/*
 * Holds the one out-of-line comparison of whole radio images.
 */
#include "core/model/machinetables.h"

bool CMachineTables::operator==(const CMachineTables&) const = default;
