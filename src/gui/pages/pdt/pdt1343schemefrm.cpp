/*
 * Adds the fleet-size list and fleet group field to the numbering scheme page and keeps both in
 * m_pdtDialMode. The group number goes in through commitFleetGroup, either when editing finishes
 * or at a write-back. A new fleet size goes through a question and RunAction, whose Reload brings
 * both controls back in line with the image.
 */
#include "gui/pages/pdt/pdt1343schemefrm.h"

#include "core/app/ufapp.h"
#include "core/pdt/pdtdialmode.h"
#include "gui/app/askyesno.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/subedit.h"
#include "gui/pages/formpage.h"
#include "gui/pages/pdt/pdtdialresets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace Scheme1343;

CPdt1343SchemeFrm::CPdt1343SchemeFrm(const PageContext& context)
    : CScheme1343Page(context, context.image.m_pdt1343Scheme), m_image(context.image)
{
    // The fleet-size form and the fleet group number above the grid.
    auto* top = new QHBoxLayout;
    const auto label = [this, top](int id, int textNumber) {
        auto* l = new QLabel(LangText(textNumber), this);
        l->setObjectName(QString::number(id));
        top->addWidget(l);
    };
    label(1987, 6681);
    m_fleetSize = new QComboBox(this);
    m_fleetSize->setObjectName(QString::number(kFleetSize));
    m_fleetSize->addItem(LangText(6596), 0);
    m_fleetSize->addItem(LangText(6595), 1);
    top->addWidget(m_fleetSize);
    top->addSpacing(16);
    label(3723, 6682);
    m_fleetGroup = NewItemEdit(EditItem(kFleetGroup, 0, {.maxLength = 4, .allowed = "0123456789"}), this);
    m_fleetGroup->setMaximumWidth(80);
    top->addWidget(m_fleetGroup);
    top->addStretch(1);
    // The base page must already have a box layout here, as the cast is unchecked; index 0 puts
    // the row on top.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, top);
    // activated comes only from the user's choice, so setting the index in showForm cannot raise
    // the question.
    connect(m_fleetSize, &QComboBox::activated, this, [this] { OnFleetSizeSelected(); });
    connect(m_fleetGroup, &QLineEdit::editingFinished, this, [this] { commitFleetGroup(); });
}

bool CPdt1343SchemeFrm::threeDigit() const
{
    return PdtDialMode::ThreeDigit(m_image);
}

void CPdt1343SchemeFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    Records().DeclareParts(snapshot);
    // Declared too, so a change to the dial mode by another writer reloads the page and counts in
    // the close check.
    snapshot.Add(m_image.m_pdtDialMode);
}

void CPdt1343SchemeFrm::OnInitialUpdate()
{
    CScheme1343Page::OnInitialUpdate();
    showForm();
}

void CPdt1343SchemeFrm::showForm()
{
    const QSignalBlocker blockSize(m_fleetSize);
    m_fleetSize->setCurrentIndex(m_image.m_pdtDialMode.NumberingForm == 1 ? 1 : 0);
    m_fleetGroup->setText(QString::number(m_image.m_pdtDialMode.Word14));
    m_fleetGroup->setModified(false);
}

bool CPdt1343SchemeFrm::commitFleetGroup()
{
    if (!m_fleetGroup->isModified())
        return true;
    // What is no whole number is neither cut nor stored (the field names it as it is left).
    if (!m_fleetGroup->HoldsStorableText())
        return false;
    // Clearing the flag keeps a later sync from storing the same text again over another writer's
    // value.
    m_fleetGroup->setModified(false);
    // At most four digits fit the field, so the largest value, 9999, fits in 16 bits.
    m_image.m_pdtDialMode.Word14 = uint16_t(m_fleetGroup->text().toInt());
    return true;
}

void CPdt1343SchemeFrm::WriteBack()
{
    CScheme1343Page::WriteBack();
    commitFleetGroup();
}

bool CPdt1343SchemeFrm::TakeEditsInMemory()
{
    const bool taken = CScheme1343Page::TakeEditsInMemory();
    // The commit stands first so that && cannot skip it when the base page fails to take an edit.
    return commitFleetGroup() && taken;
}

void CPdt1343SchemeFrm::Reload()
{
    CScheme1343Page::Reload();
    showForm();
}

void CPdt1343SchemeFrm::OnFleetSizeSelected()
{
    const bool three = m_fleetSize->currentData().toInt() == 1;
    // Nothing to do only when the stored form and threeDigit() both agree with the choice: with
    // form 0 stored, picking the entry with data 1 goes on to the question.
    if ((three ? 1 : 0) == m_image.m_pdtDialMode.NumberingForm && three == threeDigit())
        return;
    if (!AskYesNo(LangText(kTextFleetSizeQuestion))) {
        showForm();
        return;
    }
    // RunAction first writes back pending edits, then makes the change and reloads the page.
    RunAction([&] { ChangeFleetSize(m_image, three, ClosingPagesShowing(m_image, this)); });
}
