#pragma once
// Every record type of the radio data image.

#include "core/model/records_analog.h"
#include "core/model/records_channels.h"
#include "core/model/records_dmr.h"
#include "core/model/records_emergency.h"
#include "core/model/records_encrypt.h"
#include "core/model/records_general.h"
#include "core/model/records_ident.h"
#include "core/model/records_misc.h"
#include "core/model/records_mpt.h"
#include "core/model/records_pdt.h"
#include "core/model/records_signalling.h"

#include <cstring>
#include <type_traits>

// Marks a record, a block or a whole table free: every byte 0xFF.
template <typename T> void fillFree(T& x)
{
    static_assert(std::is_trivially_copyable_v<T>, "only plain records can be filled byte-wise");
    std::memset(static_cast<void*>(&x), 0xFF, sizeof x);
}

// The index of the first record of a table in use; -1 when none is.
template <class Rec, size_t N> int firstInUse(const Rec (&records)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (records[i].isUsed())
            return int(i);
    return -1;
}

// The number (index + 1) of the first record in use other than record `except`; 0 when none is.
template <class Rec, size_t N> int firstNumberInUse(const Rec (&records)[N], int except = 0)
{
    for (size_t i = 0; i < N; ++i)
        if (records[i].isUsed() && int(i + 1) != except)
            return int(i + 1);
    return 0;
}
