#include "gui/pages/analog/5tstripfrms.h"

#include "core/analog/fivetoneforms.h"
#include "core/model/machinedata.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// A page whose rules are Form over the image, with the rows of the rules; the tables its lists
// name are its parts. OK closes these pages; their dialogs hide Cancel.
template <class Form, auto... Tables> StripPageDecl stripOf()
{
    StripPageDecl decl{.rules = StripRules<Form>(), .buttons = PageButtonsWithoutCancel()};
    if constexpr (sizeof...(Tables) > 0)
        decl.parts = StripParts<Tables...>();
    return decl;
}

} // namespace

// ---- systems ----

StripPageDecl FiveToneSystemPage(const PageContext&)
{
    StripPageDecl decl = stripOf<CFiveToneSystemForm>();
    decl.tabsFit = true;
    return decl;
}

// ---- user tone sets ----

StripPageDecl UserFiveTonePage(const PageContext&)
{
    using namespace FiveToneIds::UserSystem;
    StripPageDecl decl = stripOf<CUserFiveToneForm>();
    decl.setUp = [](CRecordStripPage& page) {
        // The digits stand in four rows of four, as on the radio's keypad.
        auto* grid = new QGridLayout;
        for (int d = 0; d < 16; ++d) {
            const int ids[3] = {kDigitLabelBase + d, kDigitEdits[d], kDigitSpins[d]};
            for (int k = 0; k < 3; ++k)
                if (QWidget* w = page.TakeFromLayout(ids[k]))
                    grid->addWidget(w, d / 4, (d % 4) * 3 + k);
        }
        page.InsertAboveButtons(grid);
    };
    return decl;
}

// ---- encode sequences ----

StripPageDecl FiveToneSequencePage(const PageContext&)
{
    // The system list follows the systems in use.
    return stripOf<CFiveToneSequenceForm, &CMachineTables::m_fiveToneSystems>();
}

// ---- encode telegrams ----

StripPageDecl FiveToneTelegramPage(const PageContext&)
{
    return stripOf<CFiveToneTelegramForm, &CMachineTables::m_fiveToneSequences>();
}

// ---- decode definitions ----

StripPageDecl FiveToneDecodePage(const PageContext&)
{
    using namespace FiveToneIds::Decode;
    StripPageDecl decl = stripOf<CFiveToneDecodeForm, &CMachineTables::m_fiveToneSystems,
                                 &CMachineTables::m_fiveToneAutoAcks>();
    decl.setUp = [](CRecordStripPage& page) {
        // The marks stand in three rows of 16 under their numbers, below the page's fields.
        auto* grid = new QGridLayout;
        for (int p = 0; p < 16; ++p)
            grid->addWidget(new QLabel(QString::number(p + 1), &page), 0, p + 1, Qt::AlignHCenter);
        for (int row = 0; row < 3; ++row) {
            if (QWidget* label = page.TakeFromLayout(kMarkLabels[row]))
                grid->addWidget(label, row + 1, 0);
            for (int p = 0; p < 16; ++p)
                if (QWidget* mark = page.TakeFromLayout(Mark(row, p)))
                    grid->addWidget(mark, row + 1, p + 1, Qt::AlignHCenter);
        }
        page.InsertAboveButtons(grid);
        // The marks follow the string as it is typed.
        for (int row = 0; row < 3; ++row)
            if (auto* e = qobject_cast<QLineEdit*>(page.ControlWidget(kStringIds[row])))
                QObject::connect(e, &QLineEdit::textChanged, &page, [&page, row] {
                    page.Act([&page, row] { CFiveToneDecodeForm::UpdateDigitMarks(page.Form(), row); });
                });
    };
    return decl;
}

// ---- auto-acknowledge ----

StripPageDecl FiveToneAutoAckPage(const PageContext&)
{
    return stripOf<CFiveToneAutoAckForm, &CMachineTables::m_fiveToneTelegrams>();
}

// ---- status ----

StripPageDecl FiveToneStatusPage(const PageContext&)
{
    return stripOf<CFiveToneStatusForm>();
}
