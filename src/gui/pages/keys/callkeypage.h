/*
 * Loads a record's parallel arrays into a rule object, lets that object react to list picks, and
 * writes the arrays back on save. Table lays out one group per row, SetUpRules creates the rule
 * object and connects the lists, RulesAfterLoad fills it and SaveRules reads it out. SetUpRules
 * has to run before the last two, because m_rules is null until then. The lists name no record
 * field of their own, so their values reach the record through SaveRules.
 */
#pragma once
// The one-touch call key page and the shortcut page: rows of call mode, call type, target and
// message with its preview, on one engine. The page's parts are its record and every table its
// lists name, so a contact, message or signalling entry deleted elsewhere shows its fallback when
// the page is activated again.

#include "core/keys/callkeyform.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "gui/pages/formpage.h"

#include <QLineEdit>

#include <memory>

// Load and save index the record's arrays up to N, while the table and the handlers follow m_rows,
// so a change to one count has to be matched in the other.
template <class Rec, int N> class CCallKeyPage : public CRecordFormPage<Rec> {
public:
    using RecordOf = typename CRecordFormPage<Rec>::RecordOf;
    CCallKeyPage(const PageContext& context, RecordOf record, std::span<const CallKeyRowIds> rows,
                 CallKeyKind kind)
        : CRecordFormPage<Rec>(context, record), m_rows(rows), m_kind(kind),
          m_signalSystem(context.model.signalSystem)
    {
    }
    // Usable only once SetUpRules has run; before that there is no object to refer to.
    CCallKeyForm& Rules() { return *m_rules; }

protected:
    std::vector<PageControl<Rec>> Table() const override
    {
        std::vector<PageControl<Rec>> table;
        // With N of 9 a new column starts before rows 3 and 6; with another N it starts before
        // rows 2, 4 and so on.
        const int perColumn = N == 9 ? 3 : 2;
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const CallKeyRowIds& ids = m_rows[r];
            // Row 0 is excluded because 0 % perColumn is 0 as well and would put a column break
            // ahead of the first group.
            if (r > 0 && r % perColumn == 0)
                table.push_back(Column<Rec>());
            table.push_back(Group<Rec>(ids.group, ids.groupText));
            table.push_back(OwnList<Rec>(ids.mode, 1433, {.label = ids.modeLabel}));
            table.push_back(OwnList<Rec>(ids.type, 1434, {.label = ids.typeLabel}));
            table.push_back(OwnList<Rec>(ids.target, 1436, {.label = ids.targetLabel}));
            table.push_back(OwnList<Rec>(ids.message, 1523, {.label = ids.messageLabel}));
            table.push_back(Item<Rec>(FormItemKind::Edit, ids.preview));
        }
        table.push_back(CloseButton<Rec>(1894));
        table.push_back(HelpButton<Rec>());
        return table;
    }
    void DeclareParts(CPageSnapshot& parts) override
    {
        CMachineData& d = this->Image();
        parts.Add(this->Record());
        parts.Add(d.m_digitalContacts);
        parts.Add(d.m_quickTexts);
        parts.Add(d.m_dmrStatusMsgs);
        parts.Add(d.m_dmrStatusNumbers);
        parts.Add(d.m_fiveToneTelegrams);
        parts.Add(d.m_mdcStatus);
        parts.Add(d.m_mdcShortMsgs);
        parts.Add(d.m_twoToneContacts);
        parts.Add(d.m_dtmfContacts);
    }
    void SetUpRules() override
    {
        m_rules = std::make_unique<CCallKeyForm>(this->Form(), this->Image(), m_rows, m_kind, m_signalSystem);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const CallKeyRowIds& ids = m_rows[r];
            const int row = int(r);
            // The handlers reach the rules through this when they fire, so they follow m_rules if
            // it is replaced.
            this->On(ids.mode, [this, row] { m_rules->OnModeChanged(row); });
            this->On(ids.type, [this, row] { m_rules->OnTypeChanged(row); });
            this->On(ids.target, [this, row] { m_rules->OnMessageChanged(row); });
            this->On(ids.message, [this, row] { m_rules->OnMessageChanged(row); });
            // The cast gives null when the widget is absent or no line edit, and the row then goes
            // without this step.
            if (auto* edit = qobject_cast<QLineEdit*>(this->ControlWidget(ids.preview)))
                edit->setReadOnly(true);
        }
    }
    void RulesAfterLoad() override
    {
        const Rec& rec = this->Record();
        CallKeyValues values[N];
        // Positional values: the message goes third and the target fourth, matching the names
        // SaveRules copies back, although the page lists the target before the message.
        for (int i = 0; i < N; ++i)
            values[i] = {rec.CallMode[i], rec.CallType[i], rec.TextMsg[i], rec.CallList[i]};
        m_rules->Load(values);
    }
    void SaveRules() override
    {
        Rec& rec = this->Record();
        // Starts from the stored values, not from blanks, so an entry that Save leaves alone goes
        // back unchanged.
        CallKeyValues values[N];
        for (int i = 0; i < N; ++i)
            values[i] = {rec.CallMode[i], rec.CallType[i], rec.TextMsg[i], rec.CallList[i]};
        m_rules->Save(values);
        for (int i = 0; i < N; ++i) {
            rec.CallMode[i] = values[i].mode;
            rec.CallType[i] = values[i].type;
            rec.TextMsg[i] = values[i].message;
            rec.CallList[i] = values[i].target;
        }
    }

private:
    // A view, not a copy: the row table given to the constructor has to outlive the page.
    std::span<const CallKeyRowIds> m_rows;
    CallKeyKind m_kind;
    int m_signalSystem;
    std::unique_ptr<CCallKeyForm> m_rules;
};

class CKeySetCallKeyFrm : public CCallKeyPage<CALL_KEY_INFO, CALL_KEYS> {
    Q_OBJECT
public:
    explicit CKeySetCallKeyFrm(const PageContext& context);
};

class CKeySetShortCutFrm : public CCallKeyPage<SHORTCUT_KEY_INFO, SHORTCUT_KEYS> {
    Q_OBJECT
public:
    explicit CKeySetShortCutFrm(const PageContext& context);
};
