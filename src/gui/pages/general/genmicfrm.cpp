#include "gui/pages/general/genmicfrm.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"

#include <QEvent>
#include <QLineEdit>

namespace {
constexpr int kTextValueRange = 95007;
constexpr double kMobileGainMax = 31;
const char* const kAcceptedText = "olvyAcceptedText";
} // namespace

CGenMicFrm::CGenMicFrm(const PageContext& context) : CGenFormPage(context) {}

void CGenMicFrm::SetUpRules()
{
    const bool mobile = Image().Model().Mobile();
    GenMicSetUp(Form(), mobile);
    On(GenMicIds::Agc, [this] { GenMicAgcRule(Form()); });
    for (int id : GenMicIds::Gain)
        if (QWidget* edit = ControlWidget(id); edit && mobile)
            edit->installEventFilter(this);
}

bool CGenMicFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the form's range check, which would bring a typed value into the range: a
    // mobile's gain the spin cannot hold is refused with its range and the edit shows what it had.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        edit->setProperty(kAcceptedText, edit->text());
    } else if (edit && event->type() == QEvent::FocusOut && edit->isModified()) {
        bool ok = false;
        const double value = QString(edit->text()).replace(theUi.DecimalSep(), u'.').toDouble(&ok);
        if (!ok || value < 0 || value > kMobileGainMax) {
            const QVariant accepted = edit->property(kAcceptedText);
            edit->setText(accepted.isValid() ? accepted.toString()
                                             : edit->property("olvyLoadedText").toString());
            edit->setModified(false);
            theUi.ShowMessage(theUf.LoadLangString(kTextValueRange)
                                  .arg(QStringLiteral("0.0"), QString::number(kMobileGainMax, 'f', 1)));
        }
    }
    return CGenFormPage::eventFilter(watched, event);
}
