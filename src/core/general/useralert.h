#pragma once
// The eight user-defined alert templates as the page shows them: frequencies in Hz and durations
// in ms (the image keeps tens of both), a template not in use held as 1 and 0xFF bytes, the
// clean-up of typed steps, and the references other settings hold to a template (the timers'
// alert tones, the 2-tone and DTMF decode entries), cleared when it is switched on or off.

#include "core/model/machinetables.h"
#include "core/model/records_general.h"
#include "core/pagekit/formmodel.h"

#include <QString>
#include <array>
#include <functional>
#include <utility>

struct AlertStep {
    int freqHz = 0;     // 0: a silence
    int durationMs = 0; // 0: the sequence ends before this step
    bool operator==(const AlertStep&) const = default;
};

struct AlertTemplate {
    bool inUse = false;
    int repeat = 0;   // passes; 0 plays until stopped
    int interval = 0; // seconds between passes
    std::array<AlertStep, ALERT_TEMPLATE_TONES> steps{};
    bool operator==(const AlertTemplate&) const = default;
};

namespace UserAlert {

constexpr int kMinFreqHz = 400;
constexpr int kMaxHz = 2500; // the highest frequency and the longest step

// A template of the image as shown; t is 0..7.
AlertTemplate Load(const ALERT_INFO& alert, int t);
// Stores a template into the image: tens of Hz and ms; a template not in use as 1 and 0xFF bytes.
void Store(ALERT_INFO& alert, int t, const AlertTemplate& tpl);
// What switching a template on shows: three short beeps, repeat 1, interval 3.
AlertTemplate Defaults();

// A typed frequency: below 400 Hz (or blank) a silence, at most 2500, rounded down to 10 Hz.
int NormaliseFrequency(const QString& text);
// A typed duration: blank 0, at most 2500, rounded down to 10 ms.
int NormaliseDuration(const QString& text);
// Puts a typed cell (column 1 frequency, 2 duration) into step (0-based); a duration of 0 ends
// the sequence there, so that step and every later one become 0 Hz, 0 ms.
void SetCell(AlertTemplate& tpl, int step, int column, const QString& text);
// The cell a click on (step, column) opens: the duration of the first step up to it (itself
// included) that ends
// the sequence, so a sequence is only extended at its end; else the clicked cell.
std::pair<int, int> CellToEdit(const AlertTemplate& tpl, int step, int column);

// Whether a template other than t is in use; the last one in use cannot be switched off.
bool OtherInUse(const ALERT_INFO& alert, int t);
// Clears every reference to template t: timer alert tones of 8 + t, 2-tone and DTMF decode
// entries of t + 1.
void RemoveTemplateReferences(CMachineTables& image, int t);

} // namespace UserAlert

namespace UserAlertIds {
constexpr int Tabs = 1006;
constexpr int InUse = 1015;
constexpr int Repeat = 1218;
constexpr int RepeatSpin = 1214;
constexpr int RepeatLabel = 1217;
constexpr int Interval = 1215;
constexpr int IntervalSpin = 1216;
constexpr int IntervalLabel = 1219;
constexpr int Grid = 1189;
constexpr int CellEdit = 1220;
constexpr int Play = 1529;
constexpr int Stop = 1528;
constexpr int Help = 1043;
constexpr int Close = 1066;
constexpr int ContinuousText = 1017;
constexpr int LastInUseText = 940;
} // namespace UserAlertIds

// The page's rules on its form model and the shown template. The page writes back only the
// template of its tab, and only when the user changed it.
class CUserAlertForm {
public:
    // message shows a text number to the user.
    CUserAlertForm(CFormModel& form, CMachineTables& image, std::function<void(int)> message = {});

    // Shows template t of the image.
    void ShowTemplate(int t);
    int Tab() const { return m_tab; }
    // The template as the controls show it now (the preview plays this).
    AlertTemplate Shown() const;
    bool TemplateInUse(int t) const { return m_image.m_alert.TemplateFree[t] == 0; }
    // The shown template into the image when the user changed it; true when it was written.
    bool SaveTemplate();
    // The user switched the template on or off (the check box shows the new state).
    void OnInUseClick();
    // A cell the user typed (step 0-based; column 1 frequency, 2 duration).
    void CommitCell(int step, int column, const QString& text);
    bool Edited() const { return m_stepsEdited || m_form.AnyEdited(); }

private:
    void showControls(const AlertTemplate& tpl);

    CFormModel& m_form;
    CMachineTables& m_image;
    std::function<void(int)> m_message;
    int m_tab = 0;
    std::array<AlertStep, ALERT_TEMPLATE_TONES> m_steps{};
    bool m_stepsEdited = false;
};
