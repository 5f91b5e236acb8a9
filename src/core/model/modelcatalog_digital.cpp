// The digital signalling and emergency facts of the catalogue's models.
#include "core/model/modelcatalog.h"

#include <QLatin1String>

namespace {

bool Listed(const QString& model, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (model == QLatin1String(n))
            return true;
    return false;
}

} // namespace

// Each fact set here is a plain exact, case-sensitive name test against its own list. A name in
// none of the lists, known or not, gets false for all four, so a new model has to be added to each
// list that applies.
DigitalFacts DigitalFactsOf(const QString& model)
{
    DigitalFacts facts;
    facts.killNumber = Listed(model, {"VR625", "VR625Max", "VR445", "WB510", "WB510K", "QM48", "VB520",
                                      "VS300", "VB520K", "VR630", "VR610", "VR612", "VR405", "VR446"});
    facts.fewSignalFormats = Listed(model, {"QJ205F", "VR605"});
    facts.noOption2005 = Listed(model, {"VR620Gx"});
    facts.noEmergencyMonitor = Listed(model, {"VR305"});
    return facts;
}
