#include "gui/pages/mpt/mpt1343schemefrm.h"

#include "core/model/mptscheme.h"

#include <QPushButton>

CMpt1343SchemeFrm::CMpt1343SchemeFrm(const PageContext& context)
    : CScheme1343Page(context, context.image.m_mptWork.Scheme1343), m_image(context.image)
{
}

bool CMpt1343SchemeFrm::threeDigit() const
{
    return m_image.Model().mptIdentForm != 0;
}

void CMpt1343SchemeFrm::OnInitialUpdate()
{
    CScheme1343Page::OnInitialUpdate();
    // One closing button: every change is in the image already.
    if (auto* b = findChild<QPushButton*>(QString::number(kCancelId)))
        b->hide();
}
