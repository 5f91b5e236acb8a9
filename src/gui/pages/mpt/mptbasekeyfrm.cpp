#include "gui/pages/mpt/mptbasekeyfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/modelstate.h"
#include "core/mpt/mptkeys.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using R = MPT_SYSTEM_INFO;

namespace {

FieldBinding<R> keyByte(int index)
{
    return BindWith<R>(
        0, FieldKind::Number, [index](const R& r) { return int64_t(r.Keys[index]); },
        [index](R& r, int64_t v) { r.Keys[index] = uint8_t(v); });
}

} // namespace

CMptBaseKeyFrm::CMptBaseKeyFrm(const PageContext& context)
    : CRecordFormPage<R>(context, [](CMachineData& m) -> R& { return m.m_mptWork; }), m_model(context.model)
{
}

std::vector<PageControl<R>> CMptBaseKeyFrm::Table() const
{
    std::vector<PageControl<R>> table = {
        Group<R>(kGroupId, 1500),
        Number<R>(kLongPressId, 1400, keyByte(0),
                  {.label = kLongPressLabel, .spin = kLongPressSpin, .maxLength = 3}, MptKeys::kLongPressLo,
                  MptKeys::kLongPressHi, 0.1, 10),
    };
    const bool twoKeys = MptKeys::TwoSideKeys(m_model);
    for (const MptKeys::Press& p : MptKeys::Presses())
        table.push_back(
            DataList<R>(p.list, twoKeys ? p.twoKeyText : p.text, keyByte(p.byte), {.label = p.label}));
    // The picture takes a column of its own.
    if (!PicturePath().isEmpty())
        table.push_back(Column<R>());
    table.push_back(CloseButton<R>(kCloseId));
    table.push_back(HelpButton<R>(kHelpId));
    return table;
}

void CMptBaseKeyFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(Record().Keys);
}

void CMptBaseKeyFrm::SetUpRules()
{
    for (const MptKeys::Press& p : MptKeys::Presses()) {
        std::vector<FormEntry> entries;
        for (int code : MptKeys::OfferedCodes(p, m_model))
            for (const MptKeys::Function& f : MptKeys::Functions())
                if (f.code == code)
                    entries.push_back({theUf.LoadLangString(f.text), uint32_t(code)});
        Form().SetEntries(p.list, std::move(entries));
        // Hidden presses keep their codes: a hidden list is never edited, so never written.
        const bool shown = MptKeys::PressShown(p, m_model);
        Form().Show(p.list, shown);
        Form().Show(p.label, shown);
    }

    if (m_picture == nullptr)
        m_picture = AddSidePicture(PicturePath(), kPictureId);
}

QString CMptBaseKeyFrm::PicturePath() const
{
    return KeyPicturePath(MptKeys::PictureName(m_model));
}
