#pragma once
// Every record type of the radio data image.

#include "core/model/records_channels.h"
#include "core/model/records_dmr.h"
#include "core/model/records_ident.h"
