#pragma once
// The model state of an image: what its defaults were built for or its load read from the identity
// block, and what its sections branch on. The program-wide model globals mirror the state of the
// open image (Capture reads them, Restore publishes a state to them).

#include <QString>
#include <cstdint>

#include "core/model/modelcatalog.h"

struct ModelState {
    QString modelName;
    const ModelInfo* model = nullptr; // the catalogue row of modelName; null for an unknown name
    int radioKind = 0;
    uint8_t radioSubType = 0;
    int signalSystem = 0;
    int freqNo = 0;
    double minRxFreq = 0;
    double maxRxFreq = 0;
    int firmwareVer = 0;
    uint32_t identFreq = 0;
    int identOpt1 = 0;
    int identOpt2 = 0;
    int identOpt3 = 0;
    uint8_t lcdLanguage = 0;
    int maxChannels = 0;
    uint8_t mptSystemIndex = 0;
    uint8_t gpsFlag = 0;      // GPS switched on; the general settings' GPS block mirrors it
    uint8_t pdtNumbering = 0; // the PDT numbering flag of the dial mode
    uint8_t mptIdentForm = 0; // ident form of the MPT1327 working copy: 1 long, 0 short

    // The state the program-wide globals hold.
    static ModelState Capture();
    // The state of a model as chosen by the user: its radio kind, the signalling set in the
    // sub-type's low four bits, the band, and nothing yet read from an image.
    static ModelState Chosen(const QString& model, uint8_t subType, int freqNo, double minRxFreq,
                             double maxRxFreq);
    // Puts this state into the program-wide globals.
    void Restore() const;
    // Puts only the fields a page's rule changes on the open image (display language, MPT system
    // and ident form, PDT numbering) into the globals.
    void RestoreEditable() const;
    void SetModelName(const QString& name)
    {
        modelName = name;
        model = FindModel(name);
    }
    // The signalling set the sub-type gives, as every state of a radio takes it: 2 the 5-tone set,
    // every other value the MDC set. A model that runs the MDC set alone takes it in its sub-type
    // too, keeping the trunking variant, so that what it saves names the set it holds; true when
    // the sub-type changed.
    bool TakeSignalSet();

    // ---- what the sections branch on ----
    bool Known() const { return model != nullptr; }
    bool Has(ModelTable table) const { return model && model->Has(table); }
    const ModelTraits& Traits() const { return model ? model->traits : ModelTraitsOf(QString()); }
    const GeneralFacts& General() const { return model ? model->General() : OtherModelGeneralFacts(); }
    const GenPageFacts& GenPages() const { return GenPageFactsOf(modelName); }
    bool Mobile() const { return model && model->kind == RadioKind::Mobile; }
    bool ExtendedDigital() const { return model && model->extendedDigital; }
    bool FiveToneSet() const { return signalSystem == 2; }
    // The MDC tables go with every set but the 5-tone set.
    bool MdcSet() const { return signalSystem != 2; }
    bool TrunkSubType() const { return radioSubType >= 16; }
    // A trunking-capable model with a trunking sub-type carries the PDT and MPT1327 tables.
    bool Trunking() const { return model && model->trunking && radioSubType >= 16; }

    bool operator==(const ModelState&) const = default;
};
