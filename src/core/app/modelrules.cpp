/*
 * Turns per-model facts from the catalog into the choices a model dialog offers, and turns a
 * choice back into the model name, sub-type and signalling set it stands for. A signalling list
 * starts as the full ordered set or a short fixed one and loses the entries that the model's flags
 * rule out. What a document really runs is found by replaying the load step on a scratch
 * ModelState, and the labels, the change message and the no-change test all build on that result.
 * Except for TakeModelSignalSet, which writes the signalling globals back, the functions here
 * return values and leave the model globals alone.
 */
#include "core/app/modelrules.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/config/langtexts.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"

#include <algorithm>

namespace {

// %1 the file, %2 the model, %3 the set it runs now and %4 its sub-type, %5 and %6 those before.
constexpr int kSetChangedByOpenText = 97523;
// %1 the model, %2 the set it runs now and %3 its sub-type, %4 and %5 those before.
constexpr int kSetChangedByReadText = 97524;

// Removing a sub-type that is not in the list is harmless and returns false, so callers can remove
// without checking first.
bool removeSubType(std::vector<SignalChoice>& list, int subType)
{
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const SignalChoice& c) { return c.subType == subType; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

SignalChoice numbered(int subType, int textNo)
{
    SignalChoice c;
    c.subType = subType;
    c.textNo = textNo;
    return c;
}

SignalChoice literal(int subType, const char* text)
{
    SignalChoice c;
    c.subType = subType;
    c.literal = QLatin1String(text);
    return c;
}

// Every set of the signalling list with its label, in list order.
std::vector<SignalChoice> everySignalChoice()
{
    // The sub-types must stay ascending: SignalChoicesOnOpen finds the place for a missing entry
    // by the first larger sub-type.
    return {numbered(2, 664),  numbered(4, 666),  numbered(18, 669),
            numbered(20, 671), numbered(50, 681), numbered(52, 682)};
}

std::vector<SignalChoice> defaultSignalChoices()
{
    // Items 2 and 4 of the bar-separated list; their positions are the sub-types.
    std::vector<SignalChoice> list;
    for (int item : {2, 4}) {
        // These entries carry neither a text number nor a literal, so SignalChoiceLabel cuts their
        // label out of the bar-separated text by position.
        SignalChoice c;
        c.subType = item;
        c.listItem = item;
        list.push_back(c);
    }
    return list;
}

} // namespace

std::vector<ModelEntry> ModelDialogEntries(int kind)
{
    std::vector<ModelEntry> entries;
    if (kind == 2) {
        // The order is part of the stored data: an entry's index is saved as the repeater's
        // sub-type and signalling set, and ModelShownName indexes this list with it. Reordering
        // the keys would rename existing documents.
        for (const char* key : {"rq410", "rq720", "rq430"}) {
            ModelEntry e;
            e.baseModel = RepeaterModelName();
            e.key = key;
            entries.push_back(e);
        }
        return entries;
    }
    if (kind != 0 && kind != 1)
        return entries;
    std::vector<const ModelInfo*> rows;
    // An order of zero or less keeps a catalog row out of the dialog.
    for (const ModelInfo& row : ModelCatalog())
        if (int(row.kind) == kind && row.Dialog().order > 0)
            rows.push_back(&row);
    // The sort is not stable, so two rows of one kind need different order values for a
    // predictable sequence.
    std::sort(rows.begin(), rows.end(),
              [](const ModelInfo* a, const ModelInfo* b) { return a->Dialog().order < b->Dialog().order; });
    for (const ModelInfo* row : rows) {
        ModelEntry e;
        e.baseModel = row->Name();
        e.textNo = row->Dialog().textNo;
        if (e.textNo == 0)
            e.literal = row->Dialog().entry ? QLatin1String(row->Dialog().entry) : row->Name();
        entries.push_back(e);
    }
    return entries;
}

int ModelEntryIndex(int kind, const QString& baseModel)
{
    // All repeater entries share one base model, so the name cannot tell which variant is meant.
    if (kind == 2)
        return -1;
    const std::vector<ModelEntry> entries = ModelDialogEntries(kind);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].baseModel == baseModel)
            return int(i);
    return -1;
}

// The flags combine. A conventional model with DLG_NO_PDT and without DLG_T3 keeps only 2 and 4; a
// trunking one with DLG_T3 and PDT keeps 18, 20, 50 and 52.
std::vector<SignalChoice> FillSignalChoices(bool conventional, const QString& baseModel)
{
    std::vector<SignalChoice> list = everySignalChoice();
    const DialogFacts& facts = DialogFactsOf(baseModel);
    if (!conventional) {
        removeSubType(list, 2);
        removeSubType(list, 4);
    }
    if (facts.Is(DLG_NO_PDT)) {
        removeSubType(list, 18);
        removeSubType(list, 20);
    }
    if (!facts.Is(DLG_T3)) {
        removeSubType(list, 50);
        removeSubType(list, 52);
    }
    return list;
}

std::vector<SignalChoice> SignalChoicesOnOpen(const QString& model)
{
    // The first matching flag decides, so a trunking-only model never gets the conventional
    // entries here, whatever its other flags.
    const DialogFacts& facts = DialogFactsOf(model);
    if (facts.Is(DLG_TRUNKING_ONLY))
        return FillSignalChoices(false, model);
    if (facts.Is(DLG_CONVENTIONAL))
        return FillSignalChoices(true, model);
    if (facts.Is(DLG_FIXED_SIGNALS))
        return {literal(4, "DMR/MDC1200/DTMF"), literal(20, "PDT/MDC1200/DTMF")};
    return defaultSignalChoices();
}

std::vector<SignalChoice> SignalChoicesOnOpen(const QString& model, uint8_t subType)
{
    std::vector<SignalChoice> list = SignalChoicesOnOpen(model);
    if (IsRepeaterModel(model))
        return list;
    const int run = SignalChoiceRun(model, subType);
    // Stops at the entry itself or at the first larger one, which is the place to insert before.
    // With the fixed list 4, 20 and a run of 18 it stops at 20, giving 4, 18, 20; with the default
    // list 2, 4 it reaches the end and 18 is appended.
    const auto at =
        std::find_if(list.begin(), list.end(), [run](const SignalChoice& c) { return c.subType >= run; });
    if (at != list.end() && at->subType == run)
        return list;
    const std::vector<SignalChoice> all = everySignalChoice();
    const auto named =
        std::find_if(all.begin(), all.end(), [run](const SignalChoice& c) { return c.subType == run; });
    // A run outside the full set has no label to offer, so the list stays as it is.
    if (named != all.end())
        list.insert(at, *named);
    return list;
}

int SignalChoiceRun(const QString& model, uint8_t subType)
{
    if (IsRepeaterModel(model))
        return subType;
    // A local state takes the set exactly as a load would, without touching the program's own.
    // Name and sub-type must both be set before TakeSignalSet.
    ModelState state;
    state.SetModelName(model);
    state.radioSubType = subType;
    state.TakeSignalSet();
    if (!state.Trunking())
        return state.signalSystem;
    // Read from the state after TakeSignalSet, which may have changed the sub-type. The sums give
    // the list's own numbers: set 2 becomes 18 for PDT or 50 for T3, set 4 becomes 20 or 52.
    const bool t3 = state.radioSubType == 50 || state.radioSubType == 52;
    return (t3 ? 48 : 16) + state.signalSystem;
}

QString SignalChoiceLabel(const QString& model, uint8_t subType)
{
    const int run = SignalChoiceRun(model, subType);
    for (const SignalChoice& c : SignalChoicesOnOpen(model, subType)) {
        if (c.subType != run)
            continue;
        if (c.textNo)
            return theUf.LoadLangString(c.textNo);
        // value() yields an empty string when the language text has fewer parts than the position
        // asks for.
        if (c.listItem >= 0)
            return theUf.LoadLangString(kSignalListText).split(u'|').value(c.listItem);
        return c.literal;
    }
    // Reached when no entry stands for the run, as can happen for the repeater, whose list is not
    // extended; the raw sub-type is shown instead.
    return QString::number(subType);
}

QString SignalSetChangedMessage(const ModelState& before, const ModelState& after, const QString& dataFile)
{
    if (!after.Known() || before.modelName != after.modelName || IsRepeaterModel(after.modelName))
        return QString();
    const int was = SignalChoiceRun(before.modelName, before.radioSubType);
    const int now = SignalChoiceRun(after.modelName, after.radioSubType);
    // The runs are compared rather than the stored sub-types, so two different sub-types that load
    // as the same set give no message.
    if (was == now)
        return QString();
    // The order matches the placeholders of the read text. The open text has the file as %1, so
    // prepending it shifts the rest by one.
    QStringList args{
        ModelShownName(after.modelName, after.signalSystem),
        SignalChoiceLabel(after.modelName, after.radioSubType), QString::number(after.radioSubType),
        SignalChoiceLabel(before.modelName, before.radioSubType), QString::number(before.radioSubType)};
    if (dataFile.isEmpty())
        return olvy::withArgs(theUf.LoadLangString(kSetChangedByReadText), args);
    args.prepend(dataFile);
    return olvy::withArgs(theUf.LoadLangString(kSetChangedByOpenText), args);
}

std::vector<SignalChoice> SignalChoicesForModel(const QString& baseModel, int* preselect)
{
    const DialogFacts& facts = DialogFactsOf(baseModel);
    // An index into the list after removals, not a sub-type. In the full conventional list 2, 4,
    // 18, 20, 50, 52, position 1 is sub-type 4 and position 3 is sub-type 20.
    int position = 0;
    std::vector<SignalChoice> list;
    if (facts.Is(DLG_CONVENTIONAL)) {
        list = FillSignalChoices(true, baseModel);
        position = facts.Is(DLG_PDT_PRESELECT) ? 3 : 1;
    } else if (facts.Is(DLG_FIXED_SIGNALS)) {
        list = {numbered(4, 679), numbered(20, 680)};
    } else if (facts.Is(DLG_TRUNKING_ONLY)) {
        list = FillSignalChoices(false, baseModel);
    } else {
        list = defaultSignalChoices();
    }
    if (preselect)
        *preselect = position;
    return list;
}

std::vector<int> BandChoices(const QString& baseModel, int kindData, const BandMarkers& markers,
                             int* preselect)
{
    const DialogFacts& facts = DialogFactsOf(baseModel);
    std::vector<int> bands = {0, 1, 2, 3};
    if (facts.Is(DLG_BAND4))
        bands.push_back(4);
    auto remove = [&bands](int band) {
        const auto it = std::find(bands.begin(), bands.end(), band);
        if (it != bands.end())
            bands.erase(it);
    };
    // Also an index into the shortened list, not a band number: once band 0 is removed, position 1
    // means band 2.
    int position = 1;
    // With this marker no band is taken away, and the model's own removals and position are
    // ignored.
    if (markers.freqRange) {
        position = facts.Is(DLG_BAND3_PRESELECT) ? 3 : 1;
    } else if (facts.Is(DLG_DEFAULT_BANDS)) {
        remove(4);
        if (kindData != 2)
            remove(3);
    } else {
        // A negative value ends the removal list early; bands the list does not hold are skipped.
        for (int8_t band : facts.bandsRemoved) {
            if (band < 0)
                break;
            remove(band);
        }
        position = facts.bandPosition;
    }
    if (preselect)
        *preselect = position;
    return bands;
}

QString BandText(int band, const BandMarkers& markers)
{
    switch (band) {
    case 0:
        return QStringLiteral("136 - 174 MHz");
    case 1:
        // The 480 marker wins when both are present. Only band 1 changes its text with the
        // markers.
        return markers.mhz480   ? QStringLiteral("400 - 480 MHz")
               : markers.mhz527 ? QStringLiteral("400 - 527 MHz")
                                : QStringLiteral("400 - 470 MHz");
    case 2:
        return QStringLiteral("450 - 520 MHz");
    case 3:
        return QStringLiteral("350 - 400 MHz");
    case 4:
        return QStringLiteral("400 - 480 MHz");
    default:
        return QString();
    }
}

bool BatteryTypeShown(const QString& model)
{
    return DialogFactsOf(model).Is(DLG_BATTERY);
}

QString ChosenModelName(const ModelChoice& choice)
{
    return choice.kind == 2 ? RepeaterModelName() : choice.baseModel;
}

bool ChoiceChangesNothing(const ModelChoice& choice, const CurrentModel& current)
{
    // Compared with the set the document runs, because that is the entry the dialog can show. A
    // stored sub-type that loads as 18 therefore counts as unchanged when 18 is chosen.
    return ChosenSubType(choice) == SignalChoiceRun(current.model, current.subType) &&
           choice.band == current.band && choice.kind == current.kind &&
           ChosenModelName(choice) == current.model;
}

int ChosenSubType(const ModelChoice& choice)
{
    return choice.kind == 2 ? choice.entryIndex : choice.subType;
}

int ChosenSignalSystem(const ModelChoice& choice)
{
    // The low four bits drop the trunking part: 18 and 50 both give 2, 20 and 52 both give 4.
    return choice.kind == 2 ? choice.entryIndex : (choice.subType & 0x0F);
}

QString ModelShownName(const QString& model, int signalSystem)
{
    if (IsRepeaterModel(model)) {
        // As the tree names its root: any other value as the last variant.
        const std::vector<ModelEntry> variants = ModelDialogEntries(2);
        const size_t variant = IsRepeaterVariant(signalSystem) ? size_t(signalSystem) : variants.size() - 1;
        // The label is cut to 63 characters, and a missing language text falls back to the model
        // name.
        const QString text = GetLangTextBuffer(variants[variant].key).left(63);
        return text.isEmpty() ? model : text;
    }
    for (int kind : {0, 1})
        for (const ModelEntry& entry : ModelDialogEntries(kind))
            if (entry.baseModel == model)
                return entry.textNo ? theUf.LoadLangString(entry.textNo) : entry.literal;
    return model;
}

bool TakeModelSignalSet()
{
    // The repeater keeps its variant there.
    if (IsRepeaterModel(g_strModelName))
        return false;
    // The state a load takes from an identity block: a start with the last file and one without
    // take the same state, and the file a save writes opens on it again.
    ModelState state;
    state.SetModelName(g_strModelName);
    state.radioSubType = g_byRadioSubType;
    const bool changed = state.TakeSignalSet();
    // The set is written back even when the sub-type did not change, so the return value says
    // nothing about g_nSignalSystem.
    g_nSignalSystem = state.signalSystem;
    g_byRadioSubType = state.radioSubType;
    return changed;
}
