#pragma once
// The GPS page's rules on its form model: the time-zone table (codes are item data, not list
// positions), the generated interval lists, the ID and report-distance clean-up, the
// minimum-interval list that follows the report type, and which groups a model shows. Many of the
// block's fields have hidden controls; they still load and save through the table, so they pass
// through the page unchanged.

#include "core/model/modelstate.h"
#include "core/model/records_general.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <QString>
#include <span>
#include <vector>

namespace GpsIds {
constexpr int BatterySave = 1872; // hidden, with label 1873, edit 1874 and spin 1871
constexpr int BatterySaveLabel = 1873;
constexpr int BatterySaveInterval = 1874;
constexpr int BatterySaveSpin = 1871;
constexpr int ReportFlags[7] = {1948, 1949, 1950, 1951, 1952, 1953, 1954}; // only the first shown
constexpr int Zone = 1081;
constexpr int DestinationId = 1956;
constexpr int CommandId = 1386;
constexpr int ReportType = 1959; // hidden
constexpr int ReportInterval = 1961;
constexpr int Distance = 1963;
constexpr int DistanceSpin = 1964;
constexpr int RateFactor = 1966; // hidden, with spin 1967 and label 1965
constexpr int RateFactorSpin = 1967;
constexpr int RateFactorLabel = 1965;
constexpr int MinInterval = 1974;
constexpr int MinIntervalLabel = 1973;
constexpr int LipPduType = 1069; // hidden, label 1968
constexpr int LipPduLabel = 1968;
constexpr int MaxAge = 1970;             // hidden, label 1969
constexpr int LossRegainInterval = 1972; // hidden, label 1971
constexpr int DisplayFormat = 1975;
constexpr int DisplayFormatLabel = 1976;
constexpr int DataSave = 3764;
constexpr int DataSaveInterval = 1977;
constexpr int DataSaveSpin = 1978;
constexpr int DataSaveLabel = 1979;
constexpr int PttReleaseReport = 3814;
constexpr int Group = 1910;
constexpr int Close = 1894;
constexpr int Help = 1046;
} // namespace GpsIds

namespace GpsRules {

struct TimeZone {
    const char* text;
    uint8_t code;
};
// The 34 time zones in list order; each entry's data is its code.
std::span<const TimeZone> TimeZones();

// "%d S" below a minute, "%d M" for whole minutes, else "%d M, %d S".
QString SecondsText(int seconds);
// "%d M" below an hour, "%d H" for whole hours, else "%d H, %d M".
QString MinutesText(int minutes);
// The generated lists: report interval (129), maximum age (127), loss/regain interval (128) and
// minimum report interval (1200; from 10 s for the LIP report type, else from 6 s).
std::vector<QString> ReportIntervalTexts();
std::vector<QString> MaxAgeTexts();
std::vector<QString> LossRegainTexts();
std::vector<QString> MinIntervalTexts(bool lipReport);

// An ID edit's text as it is kept: leading digits, 0 without any, at most 2147483647.
QString CleanIdText(const QString& text);
// A report distance typed or stepped, in metres: 0 (off) below 100, at most 10000, else rounded
// down to the 100 m the radio stores.
int CleanDistance(int metres);
// The distance an edit shows: 0 for the off text or text that reads as no number.
int DistanceOfText(const QString& text, const QString& offText);
// One step of the distance spin: off, 100, 200 .. 10000, off.
int StepDistance(int metres, int delta);

} // namespace GpsRules

class CGpsForm {
public:
    // The page's controls; every field of the block but the on switch, the distance (its own
    // off text) and the minimum interval (its list follows the report type) is the table's.
    static std::vector<PageControl<GPS_INFO>> Table();

    CGpsForm(CFormModel& form, const ModelState& model);

    // Lists, hidden controls and what the model shows.
    void SetUpControls();
    // After the table's fields are loaded: the distance, the minimum-interval list for the stored
    // report type, the data-save switch's group.
    void RulesAfterLoad(const GPS_INFO& gps);
    // The rules' own fields the user edited.
    void SaveRules(GPS_INFO& gps) const;

    // User actions.
    void OnReportTypeChange();
    void OnDataSaveClick();
    void OnIdLeft(int id);
    void OnDistanceLeft();
    void OnDistanceStep(int delta);

private:
    void fillMinIntervals(int reportType);
    void showDistance(int metres);

    CFormModel& m_form;
    const ModelState& m_model;
    int m_reportType = -2; // the report type the minimum-interval list was built for
};
