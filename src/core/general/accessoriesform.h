#pragma once
// The accessories page's table and rules: for seven connector pins a function, an option and a
// flag, and eight further values. Which functions a pin offers is data; a marker file in the
// start directory widens the lists of five pins, looked up each time the page opens.

#include "core/model/records_general.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <span>
#include <vector>

namespace AccessoryIds {
constexpr int Value = 1773;
constexpr int ValueSpin = 1770;
constexpr int PinNumber[ACCESSORY_ENTRIES] = {17, 19, 20, 21, 22, 24, 26};
constexpr int PinGroup[ACCESSORY_ENTRIES] = {2015, 2016, 2017, 2018, 2019, 2020, 2021};
constexpr int Function[ACCESSORY_ENTRIES] = {1776, 1779, 1784, 1797, 1814, 1819, 1824};
constexpr int FunctionLabel[ACCESSORY_ENTRIES] = {1775, 1778, 1783, 1788, 1813, 1818, 1823};
constexpr int Option[ACCESSORY_ENTRIES] = {1771, 1781, 1786, 1806, 1816, 1821, 1826};
constexpr int OptionLabel[ACCESSORY_ENTRIES] = {1777, 1780, 1785, 1805, 1815, 1820, 1825};
constexpr int Flag[ACCESSORY_ENTRIES] = {1774, 1782, 1787, 1809, 1817, 1822, 1827};
constexpr int ChoiceA = 1069;
constexpr int RepeatCount = 1386;
constexpr int RepeatSpin = 1789;
constexpr int Level = 1790;
constexpr int ChoiceB = 1792;
constexpr int Hours = 1793;
constexpr int Minutes = 1795;
constexpr int Seconds = 1801;
} // namespace AccessoryIds

// A pin function code and the text that names it.
struct PinFunctionCode {
    uint8_t code;
    int text;
};
// Every code, in the order the function lists show them.
std::span<const PinFunctionCode> PinFunctionCodes();
// The codes a pin (index 0..6) offers; with the marker, pins 19..24 offer the telemetry codes too.
std::vector<uint8_t> PinFunctionsOffered(int pin, bool telemetry);
// Whether the marker "Telemtry.txt" (spelled so) is in the start directory.
bool TelemetryMarkerPresent();

// The repeat count as its edit shows it: 0 is the endless text.
QString RepeatCountText(uint8_t count);
// The count of a text: 0 for the endless text or anything not starting with a number, else
// 1..32.
uint8_t RepeatCountValue(const QString& text);

std::vector<PageControl<ACCESSORY_INFO>> AccessoryTable();
// The lists: pin functions by the marker, options and choices from their texts.
void AccessorySetUp(CFormModel& form, bool telemetry);
// The list spin of the repeat count offers these texts.
QStringList RepeatCountTexts();
