#pragma once
// The network radio's programmable keys, set on the radio itself: each of P1..P4's short and
// long press rows sends its key text over the radio link and reports whether the radio took it.
// The lists are a fixed reference and nothing is stored in the image; the exchanges are logged.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

#include <functional>
#include <memory>

class LinkTransport;

class CKeyQM48Frm : public CRecordFormPage<CMachineTables> {
    Q_OBJECT
public:
    explicit CKeyQM48Frm(const PageContext& context);
    ~CKeyQM48Frm() override;

    // Tests put their own link in place of the attached radio's (null: restores it).
    using LinkFactory = std::function<std::unique_ptr<LinkTransport>()>;
    static void SetLinkFactory(LinkFactory factory);
    // The send button of row k (0..7).
    static int SendButtonId(int row);
    QString LogText() const;

protected:
    std::vector<PageControl<CMachineTables>> Table() const override;
    // Nothing of the image is shown.
    void DeclareParts(CPageSnapshot& /*parts*/) override {}
    void SetUpRules() override;

private:
    void send(int row);
};
