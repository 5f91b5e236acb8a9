// Identity checks of a radio read or write.
#include "core/link/transferchecks.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/general/genpages.h"
#include "core/link/linkcommands.h"
#include "core/model/modelcatalog.h"

namespace {

bool isTrunkPdt(int subType)
{
    return subType == 18 || subType == 20;
}

bool isTrunkT3(int subType)
{
    return subType == 50 || subType == 52;
}

// The rule is not symmetric: a radio of sub-type 0 takes a trunk PDT image, but a trunk PDT radio
// refuses an image of sub-type 0. Radio 18 refuses images 5 and 50 and takes 20; radio 50 refuses
// 18 but takes 5.
bool subTypeRefused(int radio, int image)
{
    return (radio >= 1 && radio <= 15 && isTrunkPdt(image)) || (isTrunkPdt(radio) && image < 16) ||
           (isTrunkPdt(radio) && isTrunkT3(image)) || (isTrunkT3(radio) && isTrunkPdt(image));
}

bool oldFirmware(const QString& model, int fwNumber)
{
    // Number 104 itself passes and 103 is old, and only for models whose traits ask for this
    // check.
    return ModelTraitsOf(model).linkFw104 && fwNumber < LINK_MIN_FW_NUMBER;
}

} // namespace

// The first mismatch decides, so the order of the tests settles which text is returned: model,
// sub-type, firmware, band, then power levels. A twin model skips the first three but must still
// match the band.
int CheckWriteIdentity(const RadioFacts& radio, const ImageFacts& image, const std::function<bool(int)>& ask)
{
    if (image.supermode) {
        // The models may differ here; the image's model decides whether the radio's firmware
        // counts as old. A null ask counts as No.
        if (oldFirmware(image.model, radio.fwNumber) && !(ask && ask(80080)))
            return TRANSFER_STOP_SILENT;
    } else {
        if (!IsLinkTwin(radio.model, image.model)) {
            if (radio.model != image.model)
                return 80009;
            if (IsKnownModel(image.model) && !ModelTraitsOf(image.model).linkAnySubType) {
                if (subTypeRefused(radio.subType, image.subType))
                    return 80009;
                if (oldFirmware(image.model, radio.fwNumber))
                    return 80079;
            }
        }
        // A radio whose band limits give no band number cannot be matched: refused as a mismatch.
        if (radio.band < 0 || radio.band != image.band)
            return 80018;
    }
    if (!image.powerLevelsOk && radio.oldHardware)
        return 80074;
    return 0;
}

int CheckReadIdentity(const RadioFacts& radio, bool supermode, const std::function<bool(int)>& ask)
{
    if (!oldFirmware(radio.model, radio.fwNumber))
        return 0;
    if (!supermode)
        return 80079;
    return ask && ask(80080) ? 0 : TRANSFER_STOP_SILENT;
}

RadioFacts ParseRadioFacts(const uint8_t* block, size_t size)
{
    RadioFacts facts;
    // Parsing sets g_nRadioFwNumber as a side effect, so the number is read after this call and
    // cleared when the call fails.
    if (!theUf.ParseIdentifyReply(&facts.model, nullptr, &facts.subType, &facts.band, nullptr, block, size)) {
        g_nRadioFwNumber = 0; // no identity: no firmware number to trust
        return facts;
    }
    facts.fwNumber = g_nRadioFwNumber;
    facts.oldHardware = theUf.IsOldHardwareRevision(block, size);
    return facts;
}

bool CheckMobilePowerLevels(const QString& model, int band, int powerHigh, int powerLow)
{
    if (!ModelTraitsOf(model).oldHardwareCheck || band != 1)
        return true;
    return EarlyRevisionTakesPower(powerHigh) && EarlyRevisionTakesPower(powerLow);
}
