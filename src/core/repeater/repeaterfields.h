#pragma once
// Reading and writing a setting group as a table of its keys: key, type code, record field and
// (texts) capacity. Private to the repeater document's accessors.

#include "core/config/globals.h"
#include "core/config/inilib.h"

#include <QString>
#include <QStringView>
#include <tuple>

template <class Rec, class T> struct KeyField {
    const char16_t* key;
    int type;
    T Rec::*member;
    int capacity = 0; // texts: characters kept on writing (0: no limit)
};

template <class Rec, class T>
constexpr KeyField<Rec, T> Key(const char16_t* key, int type, T Rec::*member, int capacity = 0)
{
    return {key, type, member, capacity};
}

// Reads every key present into the record; a missing key leaves its field. The number of keys
// that were missing.
template <class Rec, class... F>
int ReadKeyFields(QStringView section, const std::tuple<F...>& fields, Rec& rec)
{
    if (g_pRepeaterIni == nullptr)
        return int(sizeof...(F));
    int missing = 0;
    std::apply(
        [&](const auto&... f) {
            ((missing += IniGetValue(g_pRepeaterIni, section, f.key, &(rec.*f.member), f.type) < 0), ...);
        },
        fields);
    return missing;
}

// Writes the record's keys; with before, only those whose field differs from it, so a store that
// changes nothing leaves the document and its modified flag alone. True when every key written was.
template <class Rec, class... F>
bool WriteKeyFields(QStringView section, const std::tuple<F...>& fields, const Rec& rec,
                    const Rec* before = nullptr)
{
    if (g_pRepeaterIni == nullptr)
        return false;
    bool all = true;
    auto write = [&](const auto& f) {
        if (before != nullptr && (*before).*f.member == rec.*f.member)
            return;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(rec.*f.member)>, QString>) {
            const QString text = f.capacity > 0 ? (rec.*f.member).left(f.capacity) : rec.*f.member;
            all = IniSetValue(g_pRepeaterIni, section, f.key, &text, f.type) > 0 && all;
        } else {
            all = IniSetValue(g_pRepeaterIni, section, f.key, &(rec.*f.member), f.type) > 0 && all;
        }
    };
    std::apply([&](const auto&... f) { (write(f), ...); }, fields);
    return all;
}
