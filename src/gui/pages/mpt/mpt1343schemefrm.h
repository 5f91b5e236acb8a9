#pragma once
// The MPT 1343 dial scheme of the working copy: runs of fleet numbers in ascending order, each
// individual or group with its number of idents. The ident form is the system parameters page's.

#include "gui/pages/scheme1343page.h"

class CMpt1343SchemeFrm : public CScheme1343Page {
    Q_OBJECT
public:
    explicit CMpt1343SchemeFrm(const PageContext& context);

protected:
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }
    bool threeDigit() const override;

private:
    CMachineData& m_image;
};
