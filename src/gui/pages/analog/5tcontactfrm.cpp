/*
 * Shows the 5-tone contacts as a grid with name, call code and telegram columns over the image's
 * records. Typed codes pass through the same cleaning while being edited and when stored, and new
 * records get their defaults from FiveToneContact::InitRecord.
 */
#include "gui/pages/analog/5tcontactfrm.h"

#include "core/analog/fivetoneforms.h"
#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "gui/pages/gridcolumns.h"

#include <cstring>

C5TContactFrm::C5TContactFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image)
{
    SetRecordSource(std::make_unique<CTableSource<&CMachineTables::m_fiveToneContacts>>(
        m_data, ImageTables::FiveToneContacts(),
        [this](int slot) { FiveToneContact::InitRecord(m_data, slot); }));
    auto* contacts = m_data.m_fiveToneContacts;

    const auto records = GridCol::SlotsOf(contacts);
    // The code is cleaned as it is typed in and stored clean.
    const auto code = BindText<FIVE_TONE_CONTACT_INFO>(
        0,
        [](const FIVE_TONE_CONTACT_INFO& c) { return narrowTextOf(c.digits); },
        [](FIVE_TONE_CONTACT_INFO& c, const QString& text) {
            // Latin-1 gives one byte per character, so clean.size() is both the copy length and
            // the place of the terminator, which memcpy does not copy. An empty code stores just
            // the terminator.
            const QByteArray clean = FiveToneContact::CleanCode(text).toLatin1();
            std::memcpy(c.digits, clean.constData(), size_t(clean.size()));
            c.digits[clean.size()] = '\0';
        });
    GridColumn codeColumn =
        GridCol::Text({3208, 1600}, records, code, 8, QLatin1String(FiveToneContact::kCodeChars));
    codeColumn.clamp = [](const QString& typed) { return FiveToneContact::CleanCode(typed); };

    // Kept out of sight, as the template has it; each contact keeps its own telegram.
    const QString telegramPrefix = theUf.LoadLangString(3214);
    GridColumn telegram = GridCol::Headed({3209, 0}, GridEditor::None);
    // The prefix is captured by value because the callback runs after the constructor's local is
    // gone.
    telegram.text = [contacts, telegramPrefix](int s) -> QString {
        return telegramPrefix + u' ' + QString::number(contacts[s].telegramNumber);
    };

    SetColumns({GridCol::Text({3207, 2000}, records, GridCol::Name(&FIVE_TONE_CONTACT_INFO::name), 16),
                codeColumn, telegram});
}

// The slot does not matter, only the count: with two contacts either may go, with one neither.
bool C5TContactFrm::MayDelete(int)
{
    // The last contact stays.
    return RecordCount() > 1;
}
