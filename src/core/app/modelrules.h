#pragma once
// The rules of the model dialog as plain functions: which models a kind offers, which signalling
// and trunking sub-types and bands a model offers and which one a change preselects, the band
// limits, and the model name an entry stands for. The dialog only mirrors them.

#include "core/model/bandlimits.h"

#include <QString>
#include <cstdint>
#include <vector>

// One entry of the model list.
struct ModelEntry {
    QString baseModel;         // the name that becomes g_strModelName
    int textNo = 0;            // language text of the entry; 0 when literal
    QString literal;           // the entry when literal
    const char* key = nullptr; // repeater language key of the entry; null for radios
};

// One entry of the signalling list: the sub-type it stands for and its label.
struct SignalChoice {
    int subType = 0;
    int textNo = 0;    // language text of the label; 0 when literal or a list item
    int listItem = -1; // position in the bar-separated list of text listTextNo; -1 for none
    QString literal;
};
constexpr int kSignalListText = 647;

// Kind 0 the portables, 1 the mobiles, 2 the three repeater variants; no entry for other kinds.
std::vector<ModelEntry> ModelDialogEntries(int kind);
// The entry position of a base model in its kind's list; -1 when the kind does not offer it.
int ModelEntryIndex(int kind, const QString& baseModel);

// The signalling list as the dialog opens for the current model.
std::vector<SignalChoice> SignalChoicesOnOpen(const QString& model);
// The same over a document of that sub-type: the entry of the set it runs is there, in its
// place, also where the model's list does not offer it (a file or a radio holds it).
std::vector<SignalChoice> SignalChoicesOnOpen(const QString& model, uint8_t subType);
// The signalling list's entry for the set a document of the model and sub-type runs, as a load
// takes it: its trunking variant (none; PDT; T3 for 50 and 52, on a model that trunks) with the
// signalling set its low four bits give. The repeater's is its variant as it stands.
int SignalChoiceRun(const QString& model, uint8_t subType);
// The label of that entry, as the dialog shows it.
QString SignalChoiceLabel(const QString& model, uint8_t subType);
// The signalling list after a change of model, and the position it preselects.
std::vector<SignalChoice> SignalChoicesForModel(const QString& baseModel, int* preselect);
// The list with the conventional sub-types or without, less those the model does not have.
std::vector<SignalChoice> FillSignalChoices(bool conventional, const QString& baseModel);

// The bands offered for the base model (empty when no model is selected) in order, and the
// position preselected; kindData is the selected kind.
std::vector<int> BandChoices(const QString& baseModel, int kindData, const BandMarkers& markers,
                             int* preselect);
QString BandText(int band, const BandMarkers& markers);

bool BatteryTypeShown(const QString& model);

// What OK applies.
struct ModelChoice {
    int kind = 0;
    QString baseModel; // of the selected entry
    int entryIndex = -1;
    int subType = 0;
    int band = 0;
};
struct CurrentModel {
    int kind = 0;
    QString model;
    uint8_t subType = 0;
    int band = 0;
};
// The model name a choice sets: the repeater's for kind 2, else the entry's base model.
QString ChosenModelName(const ModelChoice& choice);
// A choice that changes nothing of kind, model, the set the document runs and band (the repeater's
// variant is its sub-type).
bool ChoiceChangesNothing(const ModelChoice& choice, const CurrentModel& current);
// The sub-type the choice stores: the signalling list's, and for the repeater, whose list is
// disabled, the variant, so that the next start reads the variant back from it.
int ChosenSubType(const ModelChoice& choice);
// The signalling set the choice gives: the sub-type's low four bits, the variant for the repeater.
int ChosenSignalSystem(const ModelChoice& choice);
// The model as the user sees it in the model list and the tree: the repeater by its variant
// ("Repeater RQ410"), a radio by its list entry (VB520 as VB520N); another name as it stands.
QString ModelShownName(const QString& model, int signalSystem);
// The start rule for the model state system.ini gave, where no last file's identity block replaces
// it: a radio's signalling set as a load reads it from the sub-type, and a model that runs the MDC
// set alone takes that set in its sub-type too; true when the sub-type changed.
bool TakeModelSignalSet();

struct ModelState;
// What an open (the file given) or a read from a radio (none) says when the document it loaded is
// of the model open before and runs another signalling set than that one did: both sets as the
// model dialog names them; empty when the set is the same, or the model or the repeater changed.
QString SignalSetChangedMessage(const ModelState& before, const ModelState& after, const QString& dataFile);
