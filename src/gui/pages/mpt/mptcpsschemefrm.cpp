/*
 * Shows the CPS blocks in a grid whose record source neither adds nor removes entries, under a
 * line with the key and the dialog button. The table changes in two ways: the scheme dialog gets
 * this page as its preset expander, and the first cell moves the start of the numbering. Both
 * write the working copy and then reload the grid, as the cells are not bound to the records. The
 * key line lies outside the grid and has to be refreshed separately.
 */
#include "gui/pages/mpt/mptcpsschemefrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "core/mpt/mptcpspreset.h"
#include "core/mpt/mptnumbering.h"
#include "gui/controls/controlid.h"
#include "gui/pages/general/cpsdailschemesettingdlg.h"
#include "gui/pages/gridcolumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The scheme's entries that carry a block, in table order.
class CCpsSource final : public CRecordSource {
public:
    explicit CCpsSource(CMachineData& image) : m_image(image) {}
    int SlotCount() const override { return MPT_SCHEME_ENTRIES; }
    bool InUse(int slot) const override
    {
        // An entry whose block number is 0 or above the number of entries gets no row.
        const uint8_t b = m_image.m_mptWork.SchemeCps[slot].Prefix;
        return b >= 1 && b <= MPT_SCHEME_ENTRIES;
    }
    // The blocks come from the key alone.
    int Create() override { return -1; }
    void Delete(int) override {}
    void Free(int) override {}
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(m_image.m_mptWork.SchemeCps); }

private:
    CMachineData& m_image;
};

} // namespace

CMptCpsSchemeFrm::CMptCpsSchemeFrm(const PageContext& context)
    : CGridPage(context.registration), m_image(context.image)
{
    SetRecordSource(std::make_unique<CCpsSource>(m_image));
    using E = MPT_CPS_SCHEME_ENTRY;
    const auto entries = GridCol::SlotsOf(m_image.m_mptWork.SchemeCps);
    // Captures entries by reference, so it may be called only within this constructor.
    const auto number = [&entries](uint16_t E::*field, int header) {
        return GridCol::Shown({header, 1920}, entries, BindField(0, FieldKind::Number, field));
    };

    // Only the first block's first ident opens, on the start of the numbering.
    GridColumn start = number(&E::FirstIdent1, 7321);
    start.editorFor = [](int s) { return s == 0 ? GridEditor::Choice : GridEditor::None; };
    start.choices = [] {
        return std::vector<GridChoice>{{QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}};
    };
    // Takes its own copy of entries, because the callback outlives the constructor's local. Any
    // stored start other than 1 shows as 2.
    start.choiceValue = [entries](int s) { return entries(s).FirstIdent1 == 1 ? 1 : 2; };
    start.commitChoice = [this](int, int first) { SetStart(first); };

    SetColumns({GridCol::Shown({7312, 1600}, entries, BindField(0, FieldKind::Number, &E::Prefix)), start,
                number(&E::Size1, 7322), number(&E::FirstIdent2, 7323), number(&E::Size2, 7324)});

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(theUf.LoadLangString(7330), this);
    label->setObjectName(QString::number(kKeyLabel));
    top->addWidget(label);
    m_key = new QLineEdit(this);
    m_key->setObjectName(QString::number(kKeyEdit));
    m_key->setReadOnly(true);
    m_key->setMaximumWidth(120);
    top->addWidget(m_key);
    auto* scheme = IdButton(kSchemeButton, theUf.LoadLangString(7332), this);
    top->addWidget(scheme);
    top->addStretch(1);
    // The cast relies on the base page having a box layout; index 0 puts the key line above
    // everything else in it.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, top);
    connect(scheme, &QPushButton::clicked, this, [this] { OnSchemeButton(); });
}

void CMptCpsSchemeFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    Records().DeclareParts(snapshot);
    snapshot.Add(m_image.m_mptWork.System);
}

void CMptCpsSchemeFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    showKey();
}

void CMptCpsSchemeFrm::Reload()
{
    CGridPage::Reload();
    showKey();
}

void CMptCpsSchemeFrm::showKey()
{
    // The record holds an ident length, not the key, so the key text is derived from it each time.
    m_key->setText(QStringLiteral("CPS") + MptNumbering::CpsKeyText(m_image.m_mptWork.System.CpsIdentLen));
}

bool CMptCpsSchemeFrm::ExpandPreset(const QString& key)
{
    // When the expansion fails, the key line and the grid are left as they were.
    if (!MptCps::ExpandPreset(m_image.m_mptWork.SchemeCps, key))
        return false;
    // Shows the key just expanded and not the stored one, since nothing here writes CpsIdentLen.
    // OnSchemeButton sets the line from the stored value again once the dialog has closed.
    m_key->setText(QStringLiteral("CPS") + key);
    ReloadGrid();
    return true;
}

void CMptCpsSchemeFrm::OnSchemeButton()
{
    // Cell editors are closed first, because the dialog can have the table rewritten underneath
    // them.
    HideEditors();
    CCPSDailSchemeSettingDlg dialog(m_image.m_mptWork.System.CpsIdentLen, *this, this);
    dialog.exec();
    // Runs however the dialog ended, so the line goes back to the stored key even after a preset
    // was only tried.
    showKey();
    MarkSynced();
}

void CMptCpsSchemeFrm::SetStart(int first)
{
    const MPT_CPS_SCHEME_ENTRY& e = m_image.m_mptWork.SchemeCps[0];
    // The two calls below move the existing numbers instead of setting them, so asking for the
    // start already in force must do nothing. From 1 to 2 the numbers are increased, from 2 to 1
    // decreased; any other start is ignored.
    if (e.FirstIdent1 == first || (first != 1 && first != 2))
        return;
    if (first == 1)
        m_image.DecMptCpsNumbers();
    else
        m_image.IncMptCpsNumbers();
    ReloadGrid();
    MarkSynced();
}
