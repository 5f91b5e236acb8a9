#pragma once
// RepeaterData: the repeater's configuration, held as the INI document g_pRepeaterIni.
// So far only what start-up needs: the model section, loading the document and taking the
// model state from it.

#include <QString>
#include <cstdint>

// The six values of the document's SECTION_MODEL.
struct REPEATER_MODEL_INFO {
    int32_t type = 0;    // radio kind; 2 for the repeater
    int32_t subtype = 0; // signalling set code of the model
    char16_t model[32] = {};
    int32_t freqno = 0;
    uint32_t freqmin = 0; // Hz
    uint32_t freqmax = 0; // Hz
};

class RepeaterData {
public:
    // Path " " (one blank) reads the current document; any other path loads that INI file for
    // the duration of the call (a missing file reads as empty). True only when all six keys exist.
    bool ReadModelInfo(REPEATER_MODEL_INFO* info, const QString& path) const;
    // Sets the six keys in the current document; true when all six were set.
    bool WriteModelInfo(const REPEATER_MODEL_INFO* info) const;
    // An empty SECTION_MODEL at the head of the document unless it is the first section already.
    void InsertModelSection() const;
    // Adds every missing key of the document with its default value.
    void FillDefaults() const;

    // Replaces the current document by the file (an empty document for an empty name or a
    // missing file), then the model section and the defaults.
    void ReloadDocument(const QString& fileName) const;
    // Sets the model state from the document's model section: true. Without one, derives the
    // band from the first channel's send frequency, stores that as the model section: false.
    bool ApplyModelInfo() const;
    // The model state as the document's model section.
    bool StoreModelInfo() const;
};

extern RepeaterData g_RepeaterData;
extern RepeaterData* g_pRepeaterData;
