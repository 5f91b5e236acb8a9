/*
 * Edits the encryption keys in a grid, under a row with the master switch and the largest key
 * length. Grid cells write to the key tables through column callbacks, while the switch and length
 * buttons write the header and then adjust keys and controls to match. Whether a key is masked
 * depends on its stored origin and on a flag read when the page is built. Handlers that change the
 * header commit the open cell first.
 */
#include "gui/pages/digital/encryptfrm.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/config/globals.h"
#include "core/digital/encryptkeys.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/gridfind.h"
#include "gui/pages/gridcolumns.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace EncryptKeys;

namespace {

constexpr int kLengthTexts[5] = {1808, 1809, 1810, 1811, 1812};
// Hexadecimal digits per length, 4 bits each: 10 digits are 40 bits and 64 are 256. The index is
// shared with kLengthTexts, kLengthIds, the radio buttons and the header's CapFlags, so all of
// them must keep the same order.
constexpr int kDigits[5] = {10, 16, 32, 48, 64};
constexpr int kRetypeWholeKey = 99340;
constexpr int kKeyIdRange = 99341;
const QString kMask = QStringLiteral("******");

// The key table: rows in the order the order list gives, bounded where it names no row.
class KeySource final : public CRecordSource {
public:
    explicit KeySource(CMachineTables& t) : m_t(t) {}
    int SlotCount() const override { return MAX_ENCRYPT_KEYS; }
    bool InUse(int slot) const override { return m_t.m_encryptKeys[slot].isUsed(); }
    std::vector<int> RowSlots() override { return EncryptKeys::RowSlots(m_t); }
    int Create() override { return CreateKey(m_t); }
    void Delete(int slot) override { DeleteKey(m_t, slot); }
    void Free(int slot) override { DeleteKey(m_t, slot); }
    void DeclareParts(CPageSnapshot& parts) const override
    {
        // These are the tables the page works on. The origin belongs here too, since storing a
        // value changes it along with the key.
        parts.Add(m_t.m_encryptHeader);
        parts.Add(m_t.m_encryptKeys);
        parts.Add(m_t.m_encryptKeyOrder);
        parts.Add(m_t.m_encryptKeyOrigin);
    }

private:
    CMachineTables& m_t;
};

} // namespace

CEncryptFrm::CEncryptFrm(const PageContext& context) : CGridPage(context.registration), m_data(context.image)
{
    SetRecordSource(std::make_unique<KeySource>(m_data));
    // Looked up once, so adding or removing the file has no effect on a page that already exists.
    m_showValues = theUf.FileExists(g_strStartDir + QStringLiteral("/ShowEncryptValue.txt"));
    // The column callbacks keep this reference, so the image must outlive the page.
    CMachineTables& t = m_data;
    const auto masked = [this, &t](int s) { return Masked(t.m_encryptKeyOrigin[s], m_showValues); };
    const auto digits = [&t](int s) { return DigitsFromLengthCode(t.m_encryptKeys[s].LengthCode); };

    GridColumn name = GridCol::Text({1800, 1800}, GridCol::SlotsOf(t.m_encryptKeys),
                                    GridCol::Name(&ENCRYPT_KEY_INFO::Name), 16);
    name.opensEmpty = true;

    GridColumn length = GridCol::Headed({1807, 1300}, GridEditor::Choice);
    length.text = [digits](int s) { return QString::number(digits(s) * 4); };
    // The list is built on request from the header, so it follows the largest length now set: with
    // 32 digits allowed it offers 40, 64 and 128 bits. The text shows bits but the value handed to
    // commitChoice is the digit count.
    length.choices = [&t] {
        std::vector<GridChoice> out;
        for (int d : kDigits)
            if (d <= MaxDigits(t.m_encryptHeader))
                out.push_back({QString::number(d * 4), d});
        return out;
    };
    length.choiceValue = digits;
    length.commitChoice = [&t](int s, int d) { SetKeyLength(t, s, d); };

    GridColumn algorithm = GridCol::Headed({1815, 1300}, GridEditor::None);
    algorithm.text = [&t](int s) { return AlgorithmText(t.m_encryptKeys[s].Algorithm); };

    GridColumn value;
    value.header = 1803;
    value.widthTwips = 5200; // 64 digits fit, and the key ID stays in view
    value.editor = GridEditor::Text;
    value.allowedChars = QStringLiteral("0123456789ABCDEF");
    value.text = [&t, masked](int s) { return masked(s) ? kMask : ValueText(t.m_encryptKeys[s]); };
    // A masked cell opens empty rather than with the mask, so the asterisks never become part of
    // the typed text.
    value.editText = [&t, masked](int s) { return masked(s) ? QString() : ValueText(t.m_encryptKeys[s]); };
    value.maxLengthFor = digits;
    // For a masked key of 32 digits, 31 typed digits are refused. The same input for a key in view
    // passes here and is fitted to the length on commit.
    value.check = [masked, digits](int s, int, const QString& typed) {
        // A key the user cannot see is replaced whole or not at all.
        if (masked(s) && typed.size() != digits(s))
            return theUf.LoadLangString(kRetypeWholeKey).arg(digits(s));
        return QString();
    };
    // The origin changes with the value: the key now counts as entered in this program, which is
    // what Masked looks at from here on.
    value.commitText = [&t, digits](int s, const QString& typed) {
        StoreValue(t.m_encryptKeys[s], FitValue(typed, digits(s)));
        t.m_encryptKeyOrigin[s] = KEY_ORIGIN_PROGRAM;
    };

    GridColumn keyId = GridCol::Headed({1802, 1300}, GridEditor::Number);
    keyId.maxLength = 3;
    keyId.text = [&t](int s) { return QString::number(t.m_encryptKeys[s].KeyId); };
    keyId.check = [](int, int, const QString& typed) {
        return KeyIdFromText(typed) ? QString() : theUf.LoadLangString(kKeyIdRange);
    };
    keyId.commitText = [&t](int s, const QString& typed) {
        // Text that gives no valid ID leaves the stored one as it is.
        if (const auto id = KeyIdFromText(typed))
            t.m_encryptKeys[s].KeyId = *id;
    };

    SetColumns({name, length, algorithm, value, keyId});
}

void CEncryptFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    // If the layout is of another kind the option row is not built and m_switch stays null, the
    // case loadOptions() tests for.
    if (auto* page = qobject_cast<QVBoxLayout*>(layout())) {
        auto* row = new QHBoxLayout;
        m_switch = new QCheckBox(theUf.LoadLangString(1804), this);
        m_switch->setObjectName(QString::number(kSwitchId));
        row->addWidget(m_switch);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 5; ++i) {
            m_lengths[i] = new QRadioButton(theUf.LoadLangString(kLengthTexts[i]), this);
            m_lengths[i]->setObjectName(QString::number(kLengthIds[i]));
            group->addButton(m_lengths[i], i);
            row->addWidget(m_lengths[i]);
        }
        row->addStretch(1);
        page->insertLayout(0, row);
        // Both connections use the clicked signals, which setChecked() does not emit. Loading the
        // stored options therefore cannot run the handlers, which would write the header and could
        // change keys.
        connect(m_switch, &QCheckBox::clicked, this, [this](bool on) { OnEncryptEnable(on); });
        connect(group, &QButtonGroup::idClicked, this, [this](int i) { OnMaxLength(i); });
    }
    // The page's own fixed rows: no filter needed for 128 keys.
    loadOptions();
    theUi.ApplyUiFont(this);
}

void CEncryptFrm::loadOptions()
{
    if (m_switch == nullptr)
        return;
    m_switch->setChecked(m_data.m_encryptHeader.KeySwitch != 0);
    for (int i = 0; i < 5; ++i)
        m_lengths[i]->setChecked(m_data.m_encryptHeader.CapFlags[i] == 1);
    enableControls();
}

void CEncryptFrm::enableControls()
{
    const bool on = m_switch->isChecked();
    for (QRadioButton* r : m_lengths)
        r->setEnabled(on);
    Grid()->setEnabled(on);
    // Adding needs the switch on and a free slot; deleting needs a second key, so the last one
    // stays.
    AddButton()->setEnabled(on && RecordCount() < MAX_ENCRYPT_KEYS);
    DeleteButton()->setEnabled(on && RecordCount() > 1);
}

void CEncryptFrm::Reload()
{
    CGridPage::Reload();
    loadOptions();
}

void CEncryptFrm::OnEncryptEnable(bool on)
{
    // The open cell is committed while the old state still holds, before the keys are touched or
    // the grid is disabled.
    CommitEditor();
    m_data.m_encryptHeader.KeySwitch = on ? 1 : 0;
    if (!on)
        SwitchOff(m_data);
    // After a click the box already agrees. This covers a direct call of the method, and setting
    // the box does not call back into it.
    if (m_switch && m_switch->isChecked() != on)
        m_switch->setChecked(on);
    enableControls();
}

void CEncryptFrm::OnMaxLength(int index)
{
    // Choosing the length already in force changes nothing, so the keys are not clamped again.
    if (index < 0 || index >= 5 || m_data.m_encryptHeader.CapFlags[index] == 1)
        return;
    CommitEditor();
    // Exactly one flag is left set. Index 2 gives 0, 0, 1, 0, 0 and a limit of 32 digits. The
    // flags are written before the grid reloads because the length choices are worked out from
    // them.
    for (int i = 0; i < 5; ++i)
        m_data.m_encryptHeader.CapFlags[i] = i == index ? 1 : 0;
    ClampToMaxLength(m_data, kDigits[index]);
    if (m_lengths[index] && !m_lengths[index]->isChecked())
        m_lengths[index]->setChecked(true);
    ReloadGrid();
    enableControls();
}

int CEncryptFrm::CreateRecord()
{
    const int slot = CreateKey(m_data);
    // A negative slot means no key was created; it is returned as it is after the message.
    if (slot < 0)
        theUi.ShowMessage(theUf.LoadLangString(1813).arg(MAX_ENCRYPT_KEYS));
    return slot;
}

bool CEncryptFrm::MayDelete(int slot)
{
    // The same rule as the Delete button's, checked again for the slot itself: one key must
    // remain.
    return slot >= 0 && RecordCount() > 1;
}

void CEncryptFrm::DeleteRecord(int slot)
{
    DeleteKey(m_data, slot);
}
