/*
 * Builds the texts that lists and spins offer from language strings loaded by number through
 * theUf.
 */
#include "core/pagekit/pagecontrol.h"

#include "core/app/ufapp.h"
#include "core/pagekit/langlist.h"

void FillEntryTexts(CFormModel& form, int id, std::span<const int> entryTexts)
{
    std::vector<QString> texts;
    texts.reserve(entryTexts.size());
    for (int number : entryTexts)
        texts.push_back(theUf.LoadLangString(number));
    form.SetEntryTexts(id, texts);
}

QStringList OffThenNumbers(int off, int first, int last, int step)
{
    QStringList texts{theUf.LoadLangString(off)};
    // A step of zero would never reach last, so only a positive step adds numbers.
    for (int n = first; step > 0 && n <= last; n += step)
        texts.push_back(QString::number(n));
    return texts;
}

std::vector<FormEntry> LangListEntries(int text, int atLeast)
{
    std::vector<FormEntry> out;
    const QStringList parts = theUf.LoadLangString(text).split(u'|');
    // Only an empty last part is dropped; one in the middle stays so that later entries keep their
    // positions: "A||C|" gives data 0, 1 and 2.
    for (int i = 0; i < parts.size(); ++i)
        if (!parts[i].isEmpty() || i + 1 < parts.size())
            out.push_back({parts[i], uint32_t(i)});
    for (int i = int(out.size()); i < atLeast; ++i)
        out.push_back({QString::number(i + 1), uint32_t(i)});
    return out;
}
