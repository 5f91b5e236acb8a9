#include "gui/pages/analog/mdcstripfrms.h"

#include "core/analog/mdcforms.h"
#include "core/model/machinedata.h"
#include "gui/controls/subedit.h"

#include <QLineEdit>

namespace {

using namespace MdcIds;

// Letters show in upper case as they are typed, pasted ones too.
void upperAsTyped(CSubEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        if (text != text.toUpper()) {
            const int at = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(at);
        }
    });
}

// The message and status entries: the system list follows the systems in use.
StripPageDecl entryPage(StripPageDecl::Rules rules)
{
    return {
        .rules = std::move(rules),
        .goToLength = 2,
        .parts = StripParts<&CMachineTables::m_mdcSystems>(),
    };
}

} // namespace

// ---- systems ----

StripPageDecl MdcSystemPage(const PageContext& context)
{
    using namespace MdcIds::System;
    StripPageDecl decl{
        .rules = StripRules<CMdcSystemForm>(),
        .tabsFit = true,
        .setUp =
            [](CRecordStripPage& page) {
                page.ArrangeGroups({{34057, IDC_FLAGS_GROUP}, {1018, 1036}, {1037, 1034, 1035}});
                for (int id : {IDC_OWN_ID, IDC_GROUP_ID})
                    if (auto* w = qobject_cast<CSubEdit*>(page.ControlWidget(id)))
                        upperAsTyped(w);
            },
    };
    // Models with fewer options hide five of them; their fields still load and save.
    if (context.model.Traits().mdcFewOptions)
        decl.hidden.assign(std::begin(kFewOptionsHidden), std::end(kFewOptionsHidden));
    return decl;
}

// ---- messages and status entries ----

StripPageDecl MdcShortPage(const PageContext&)
{
    return entryPage(StripRules<CMdcMessageForm>());
}

StripPageDecl MdcStatusPage(const PageContext&)
{
    return entryPage(StripRules<CMdcStatusForm>());
}
