/*
 * Builds an editable grid over the PDT flexible channel records of the image. The record source
 * asks m_rules which slots are in use, has it free them and fill new ones, while the column
 * callbacks read and write single cells through the same object. Both halves address a record by
 * its slot number s, which ties a grid row to its record.
 */
#include "gui/pages/pdt/pdtscanflexchfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/pdt/pdtscanrules.h"
#include "core/pdt/pdtscansource.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/pages/gridcolumns.h"

#include <QPushButton>

using F = CPdtFlexChannels;

CPdtScanFlexChFrm::CPdtScanFlexChFrm(const PageContext& context)
    : CPdtChannelGridPage(context, SheetKind::PdtFlexScan, false), m_rules(context.image)
{
    CMachineData& image = context.image;
    // The snapshot hook outlives this constructor; capturing the reference binds it to the
    // CMachineData itself, so the image must outlive the page.
    SetRecordSource(std::make_unique<CPdtBlockSource>(
        CPdtBlockSource::Hooks{PDT_FLEX_CHANNELS, [this](int s) { return m_rules.InUse(s); },
                               [this](int s) { m_rules.Free(s); }, [this](int s) { m_rules.InitNew(s); },
                               [&image](CPageSnapshot& p) { p.Add(image.m_pdtFlexChannels); }}));

    // The lambdas take c by value because the grid calls them after this helper has returned.
    const auto textColumn = [this](F::Column c, int header, int width, GridEditor editor, int maxLength) {
        GridColumn column = GridCol::Headed({header, width}, editor);
        column.maxLength = maxLength;
        column.text = [this, c](int s) { return m_rules.Text(s, c); };
        column.commitText = [this, c](int s, const QString& t) { m_rules.Commit(s, c, t); };
        return column;
    };
    GridColumn option = GridCol::Headed({6686, 1600}, GridEditor::Choice);
    option.text = [this](int s) { return m_rules.Text(s, F::Option); };
    option.choices = [] {
        std::vector<GridChoice> choices;
        // The loop index is both the position in kOptionTexts and the value handed to
        // CommitOption, so the order of those texts must match the stored numbers 0 to 2.
        for (int i = 0; i < 3; ++i)
            choices.push_back({theUf.LoadLangString(F::kOptionTexts[i]), i});
        return choices;
    };
    option.choiceValue = [this](int s) { return int(m_rules.Record(s).Byte2); };
    option.commitChoice = [this](int s, int v) { m_rules.CommitOption(s, v); };
    SetColumns({
        textColumn(F::ChannelNo, 4883, 1100, GridEditor::Number, 4),
        textColumn(F::Freq2, 6544, 1400, GridEditor::Number, 10),
        textColumn(F::Freq1, 6545, 1400, GridEditor::Number, 10),
        option,
        textColumn(F::Code12, 6687, 1400, GridEditor::Number, 4),
        textColumn(F::Code3, 6688, 1600, GridEditor::Number, 3),
        textColumn(F::Name, 6689, 1800, GridEditor::Text, 15),
    });
}
