#include "core/pagekit/pagecontrol.h"

#include "core/app/ufapp.h"

void FillEntryTexts(CFormModel& form, int id, std::span<const int> entryTexts)
{
    std::vector<QString> texts;
    texts.reserve(entryTexts.size());
    for (int number : entryTexts)
        texts.push_back(theUf.LoadLangString(number));
    form.SetEntryTexts(id, texts);
}
