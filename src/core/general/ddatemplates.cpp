/*
 * Keeps the template list in three parallel arrays with a count and a 1-based selection, where 0
 * means none. Adding and deleting must move all three arrays together.
 */
#include "core/general/ddatemplates.h"

#include "core/base/files.h"
#include "core/model/bytefield.h"

#include <QFile>
#include <algorithm>

int DdaTemplateCount(const DDA_TEMPLATE_INFO& dda)
{
    // The cap keeps loops inside the arrays if the stored count is too high.
    return std::min<int>(dda.TemplateCount, MAX_DDA_TEMPLATES);
}

DdaAddResult AddDdaTemplate(DDA_TEMPLATE_INFO& dda, const QString& path)
{
    const int count = DdaTemplateCount(dda);
    if (count >= MAX_DDA_TEMPLATES)
        return DdaAddResult::Full;
    QFile file(path);
    if (!olvy::openRegularFile(file))
        return DdaAddResult::Unreadable;
    const qint64 size = file.size();
    uint8_t head[4] = {};
    // A short read counts as TooShort only if the file's size confirms it; otherwise reading
    // failed.
    if (file.read(reinterpret_cast<char*>(head), 4) != 4)
        return size < 4 && size >= 0 ? DdaAddResult::TooShort : DdaAddResult::Unreadable;
    // The writes start after the last failure exit, so a failed add changes nothing.
    dda.FileHeads[count] = get32(head);
    dda.FileLengths[count] = uint32_t(size);
    dda.FilePaths[count] = path;
    dda.TemplateCount = uint16_t(count + 1);
    return DdaAddResult::Added;
}

bool DeleteDdaTemplate(DDA_TEMPLATE_INFO& dda, int number)
{
    const int count = DdaTemplateCount(dda);
    if (number < 1 || number > count)
        return false;
    for (int i = number - 1; i < MAX_DDA_TEMPLATES - 1; ++i) {
        dda.FileHeads[i] = dda.FileHeads[i + 1];
        dda.FileLengths[i] = dda.FileLengths[i + 1];
        dda.FilePaths[i] = dda.FilePaths[i + 1];
    }
    dda.FileHeads[MAX_DDA_TEMPLATES - 1] = 0;
    dda.FileLengths[MAX_DDA_TEMPLATES - 1] = 0;
    dda.FilePaths[MAX_DDA_TEMPLATES - 1].clear();
    dda.TemplateCount = uint16_t(count - 1);
    // Deleting number 2 turns a selected 3 into 2 and a selected 2 into 0.
    if (dda.SelectedTemplate == number)
        dda.SelectedTemplate = 0;
    else if (dda.SelectedTemplate > number)
        --dda.SelectedTemplate;
    return true;
}

bool ResetDdaSelection(DDA_TEMPLATE_INFO& dda)
{
    if (dda.SelectedTemplate <= DdaTemplateCount(dda))
        return false;
    dda.SelectedTemplate = 0;
    return true;
}

bool DdaTemplatesDiffer(const DDA_TEMPLATE_INFO& a, const DDA_TEMPLATE_INFO& b)
{
    if (a.TemplateCount != b.TemplateCount)
        return true;
    // The counts are equal here, so the count of a bounds both lists.
    for (int i = 0; i < DdaTemplateCount(a); ++i)
        if (a.FileHeads[i] != b.FileHeads[i] || a.FileLengths[i] != b.FileLengths[i])
            return true;
    return false;
}
