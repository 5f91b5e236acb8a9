#include "gui/pages/pdt/pdtbasekeyfrms.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/modelstate.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using K = PDT_KEY_INFO;

namespace {

FieldBinding<K> keyByte(int index)
{
    return BindWith<K>(
        0, FieldKind::Number, [index](const K& k) { return int64_t(k.Bytes[index]); },
        [index](K& k, int64_t v) { k.Bytes[index] = uint8_t(v); });
}

} // namespace

CPdtKeyPage::CPdtKeyPage(const PageContext& context, PdtKeys::Page page)
    : CRecordFormPage<K>(context, [](CMachineData& m) -> K& { return m.m_pdtKeys; }), m_page(page),
      m_model(context.model)
{
}

std::vector<PageControl<K>> CPdtKeyPage::Table() const
{
    std::vector<PageControl<K>> table = {
        Group<K>(kGroupId, 1500),
        Number<K>(kLongPressId, 1400, keyByte(0),
                  {.label = kLongPressLabel, .spin = kLongPressSpin, .maxLength = 3}, PdtKeys::kLongPressLo,
                  PdtKeys::kLongPressHi, 0.1, 10),
    };
    for (const PdtKeys::Press& p : PdtKeys::Presses(m_page))
        table.push_back(DataList<K>(p.list, p.text, keyByte(p.slot), {.label = p.label}));
    // The picture takes a column of its own.
    if (!PicturePath().isEmpty())
        table.push_back(Column<K>());
    table.push_back(CloseButton<K>(kCloseId));
    table.push_back(HelpButton<K>(kHelpId));
    return table;
}

void CPdtKeyPage::SetUpRules()
{
    for (const PdtKeys::Press& p : PdtKeys::Presses(m_page)) {
        std::vector<FormEntry> entries;
        for (int code : PdtKeys::OfferedCodes(m_page, p.slot, m_model))
            for (const PdtKeys::Function& f : PdtKeys::Functions())
                if (f.code == code)
                    entries.push_back({theUf.LoadLangString(f.text), uint32_t(code)});
        Form().SetEntries(p.list, std::move(entries));
        // Hidden presses keep their codes: a hidden list is never edited, so never written.
        const bool shown = PdtKeys::PressShown(m_page, p.slot, m_model);
        Form().Show(p.list, shown);
        Form().Show(p.label, shown);
    }

    // The key picture beside the lists.
    if (m_picture == nullptr)
        m_picture = AddSidePicture(PicturePath(), kPictureId);
}

QString CPdtKeyPage::PicturePath() const
{
    return KeyPicturePath(PdtKeys::PictureName(m_page, m_model));
}
