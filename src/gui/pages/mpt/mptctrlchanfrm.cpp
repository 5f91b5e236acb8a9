/*
 * Puts the control channel table into a two-column grid and leaves the meaning of an entry to the
 * rules object it owns, which supplies the texts, checks a typed number and writes both columns.
 * The kind can be edited only while the rules report the entry as shown.
 */
#include "gui/pages/mpt/mptctrlchanfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "core/pdt/pdtscansource.h"
#include "gui/pages/gridcolumns.h"

using C = CMptCtrlChannels;

CMptCtrlChanFrm::CMptCtrlChanFrm(const PageContext& context)
    : CGridPage(context.registration), m_rules(context.image)
{
    CMachineData& image = context.image;
    // The predicate is true for each slot, so an empty entry keeps its row. The last hook holds a
    // reference to the machine data, not to a local of this constructor.
    SetRecordSource(std::make_unique<CPdtBlockSource>(
        CPdtBlockSource::Hooks{MPT_CONTROL_CHANNELS, [](int) { return true; }, [](int) {}, nullptr,
                               [&image](CPageSnapshot& p) { p.Add(image.m_mptWork.ControlChannels); }}));

    GridColumn number = GridCol::Headed({7053, 1000}, GridEditor::Text);
    number.allowedChars = QStringLiteral("-0123456789");
    number.maxLength = 4;
    number.opensEmpty = true;
    number.text = [this](int s) { return m_rules.Text(s, C::ChannelNo); };
    number.check = [this](int, int, const QString& t) {
        // Check returns the id of the refusal text, or 0 for an accepted number, which becomes an
        // empty text.
        const int refused = m_rules.Check(t);
        return refused != 0 ? theUf.LoadLangString(refused) : QString();
    };
    number.commitText = [this](int s, const QString& t) { m_rules.CommitNumber(s, t); };

    GridColumn kind = GridCol::Headed({7054, 1400}, GridEditor::Choice);
    kind.text = [this](int s) { return m_rules.Text(s, C::Kind); };
    kind.readOnly = [this](int s) { return !m_rules.Shown(s); };
    kind.choices = [] {
        // Kind 1 is listed before kind 0; what gets committed is the value beside each text, not
        // its place in the list.
        return std::vector<GridChoice>{{theUf.LoadLangString(C::kKindTexts[1]), 1},
                                       {theUf.LoadLangString(C::kKindTexts[0]), 0}};
    };
    kind.choiceValue = [this](int s) { return int(m_rules.Entry(s).Value); };
    kind.commitChoice = [this](int s, int v) { m_rules.CommitKind(s, v); };
    SetColumns({number, kind});
}
