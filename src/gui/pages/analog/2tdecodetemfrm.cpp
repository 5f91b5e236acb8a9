/*
 * Declares the strip page of the 2-tone decode entries, with its rules from the form and a set-up
 * step that fills the choice list.
 */
#include "gui/pages/analog/2tdecodetemfrm.h"

#include "core/analog/twotonedecodeform.h"
#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"

using namespace TwoToneDecodeIds;

StripPageDecl TwoToneDecodePage(const PageContext&)
{
    return {
        .rules = StripRules<CTwoToneDecodeForm>(),
        .goToLength = 5,
        .setUp =
            [](CRecordStripPage& page) {
                // The choice list's first entry is never offered; the others keep their place as data.
                const QStringList choices =
                    theUi.SplitLangList(theUf.LoadLangString(2636), theUi.DecimalSep());
                std::vector<FormEntry> entries;
                // Each entry's data is its index in the split text, so the first one offered
                // carries 1. One text or none leaves the list empty.
                for (int i = 1; i < choices.size(); ++i)
                    entries.push_back({choices[i], uint32_t(i)});
                page.Form().SetEntries(IDC_CHOICE, std::move(entries));
            },
    };
}
