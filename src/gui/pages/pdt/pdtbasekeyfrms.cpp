/*
 * Feeds the side key page with the presses, offered functions and picture that PdtKeys gives for
 * one page and model.
 */
#include "gui/pages/pdt/pdtbasekeyfrms.h"

#include "core/model/modelstate.h"

// The model is kept by reference and read again at each call, so it must outlive the page.
CPdtKeyPage::CPdtKeyPage(const PageContext& context, PdtKeys::Page page)
    : CSideKeyPage(
          context, [](CMachineData& m) -> PDT_KEY_INFO& { return m.m_pdtKeys; }, PdtKeys::kLongPressLo,
          PdtKeys::kLongPressHi),
      m_page(page), m_model(context.model)
{
}

std::vector<SideKeyPress> CPdtKeyPage::Presses() const
{
    std::vector<SideKeyPress> presses;
    for (const PdtKeys::Press& p : PdtKeys::Presses(m_page))
        presses.push_back({p.slot, p.list, p.label, p.text, PdtKeys::PressShown(m_page, p.slot, m_model),
                           PdtKeys::OfferedCodes(m_page, p.slot, m_model)});
    return presses;
}

int CPdtKeyPage::FunctionText(int code) const
{
    return FunctionTextOf(PdtKeys::Functions(), code);
}

const char* CPdtKeyPage::PictureName() const
{
    return PdtKeys::PictureName(m_page, m_model);
}
