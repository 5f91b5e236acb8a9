#pragma once
// The Tier III timers and constants: a span edit with up and down buttons per field of the timer
// block, laid out from the field rows of core/digital/tier3timers.h. Every entry is corrected to
// its field's range and step when it lets go; only the fields the user touched are written back,
// so a hidden or out-of-range stored value passes through a visit unchanged.

#include "gui/pages/pageregistry.h"
#include "gui/pages/pageview.h"

#include <map>

class CMachineData;
class CSpanEdit;
struct Tier3Field;

class CT3TimerView : public CPageView {
    Q_OBJECT
public:
    explicit CT3TimerView(const PageContext& context);
    CSpanEdit* Edit(int id) const;
    // Steps a field's edit as its up (1) or down (-1) button does.
    void StepField(int id, int direction);

protected:
    void OnInitialUpdate() override;
    void WriteBack() override;
    void Reload() override;

private:
    void load();
    int correct(const Tier3Field& f);

    CMachineData& m_image;
    std::map<int, CSpanEdit*> m_edits;
    std::map<int, bool> m_touched;
};
