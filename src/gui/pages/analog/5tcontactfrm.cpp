#include "gui/pages/analog/5tcontactfrm.h"

#include "core/analog/fivetoneforms.h"
#include "core/app/ufapp.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"

#include <cstring>

C5TContactFrm::C5TContactFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image)
{
    SetRecordSource(std::make_unique<CTableSource<&CMachineTables::m_fiveToneContacts>>(
        m_data, ImageTables::FiveToneContacts(),
        [this](int slot) { FiveToneContact::InitRecord(m_data, slot); }));
    auto* contacts = m_data.m_fiveToneContacts;

    GridColumn name;
    name.header = 3207;
    name.widthTwips = 2000;
    name.editor = GridEditor::Text;
    name.maxLength = 16;
    name.text = [contacts](int s) { return RecordNameText(contacts[s].name, 17); };
    name.commitText = [contacts](int s, const QString& text) {
        // An unchanged name keeps its stored bytes.
        if (text != RecordNameText(contacts[s].name, 17))
            StoreRecordName(contacts[s].name, 17, text);
    };

    auto codeOf = [contacts](int s) {
        const char* d = contacts[s].digits;
        return QString::fromLatin1(d, int(strnlen(d, sizeof contacts[s].digits)));
    };
    GridColumn code;
    code.header = 3208;
    code.widthTwips = 1600;
    code.editor = GridEditor::Text;
    code.maxLength = 8;
    code.allowedChars = QLatin1String(FiveToneContact::kCodeChars);
    code.text = codeOf;
    code.clamp = [](const QString& typed) { return FiveToneContact::CleanCode(typed); };
    code.commitText = [contacts, codeOf](int s, const QString& text) {
        const QByteArray clean = FiveToneContact::CleanCode(text).toLatin1();
        if (QString::fromLatin1(clean) == codeOf(s))
            return;
        std::memcpy(contacts[s].digits, clean.constData(), size_t(clean.size()));
        contacts[s].digits[clean.size()] = '\0';
    };

    // Kept out of sight, as the template has it; each contact keeps its own telegram.
    const QString telegramPrefix = theUf.LoadLangString(3214);
    GridColumn telegram;
    telegram.header = 3209;
    telegram.widthTwips = 0;
    telegram.text = [contacts, telegramPrefix](int s) -> QString {
        return telegramPrefix + u' ' + QString::number(contacts[s].telegramNumber);
    };

    SetColumns({name, code, telegram});
}

bool C5TContactFrm::MayDelete(int)
{
    // The last contact stays.
    return RecordCount() > 1;
}
