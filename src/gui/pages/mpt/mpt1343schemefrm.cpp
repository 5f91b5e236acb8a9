/*
 * Hands the working system's scheme table to the shared MPT 1343 page and reads the ident form
 * from the model data on each call, any nonzero form meaning three digits.
 */
#include "gui/pages/mpt/mpt1343schemefrm.h"

#include "core/model/mptscheme.h"

CMpt1343SchemeFrm::CMpt1343SchemeFrm(const PageContext& context)
    : CScheme1343Page(context, context.image.m_mptWork.Scheme1343), m_image(context.image)
{
}

bool CMpt1343SchemeFrm::threeDigit() const
{
    return m_image.Model().mptIdentForm != 0;
}
