#pragma once
// CBase: the utility routines every caller reaches through theUf. They keep no state.
// Each group is implemented in a source file of its own (base_*.cpp).

#include <QByteArray>
#include <QString>
#include <cstdint>

class CBase {
public:
    virtual ~CBase() = default;

    // ---- configuration files and marker files (base_config.cpp) ----

    // ---- language texts (base_lang.cpp) ----

    // ---- bits, numbers and texts (base_convert.cpp) ----

    // ---- files (base_files.cpp) ----
};
