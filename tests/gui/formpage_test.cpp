#include "core/app/ufapp.h"
#include "core/pagekit/spanrow.h"
#include "gui/app/ufui.h"
#include "gui/controls/subspin.h"
#include "gui/pages/formmirror.h"
#include "gui/pages/formpage.h"
#include "langfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kGroup = 1900, kCheck = 1001, kList = 1002, kListLabel = 1003, kEdit = 1004, kEditLabel = 1005,
              kSpin = 1006, kRadioA = 1007, kRadioB = 1008, kCombo = 1009, kComboLabel = 1010;

class MirrorPage : public CFormPage {
    Q_OBJECT
public:
    static inline const PageRegistration kRow{"MirrorPage", 11, 12, {}};
    MirrorPage() : CFormPage(kRow) {}
    int checkClicks = 0;
    std::vector<int> changed;

protected:
    std::vector<FormItem> Controls() const override
    {
        std::vector<FormItem> items = {
            {.kind = FormItemKind::Group, .id = kGroup, .text = 13},
            {.kind = FormItemKind::Check, .id = kCheck, .text = 14},
            {.kind = FormItemKind::List, .id = kList, .text = 15, .label = kListLabel},
            {.kind = FormItemKind::Edit, .id = kEdit, .text = 16, .label = kEditLabel, .spin = kSpin},
            {.kind = FormItemKind::Radio, .id = kRadioA, .literal = "A"},
            {.kind = FormItemKind::Radio, .id = kRadioB, .literal = "B"},
            {.kind = FormItemKind::List,
             .id = kCombo,
             .label = kComboLabel,
             .maxLength = 3,
             .editable = true},
        };
        for (const FormItem& b : StandardPageButtons())
            items.push_back(b);
        return items;
    }
    void SetUpForm() override
    {
        Form().SetEntries(kList, {{u"a"_qs, 10}, {u"b"_qs, 20}, {u"c"_qs, 30}});
        SetSpinRange(kSpin, 0.5, 25, 0.5);
        On(kCheck, [this] { ++checkClicks; });
    }
    void LoadFromImage() override
    {
        Form().SelectByData(kList, 20);
        Form().SetText(kEdit, u"3.5"_qs);
        Form().SetChecked(kCheck, true);
        Form().SetChecked(kRadioB, true);
    }
    void OnControlChanged(int id) override { changed.push_back(id); }
};

class FormKit : public LangFixture {
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        writeTexts({{11, u"Caption"_qs},
                    {12, u"topic.htm"_qs},
                    {13, u"Group"_qs},
                    {14, u"Check"_qs},
                    {15, u"List"_qs},
                    {16, u"Edit"_qs},
                    {90008, u"OK"_qs},
                    {90001, u"Cancel"_qs},
                    {90040, u"Help"_qs},
                    {97450, u"%1: no number, %2 again"_qs},
                    {97451, u"%1: no whole number, %2 again"_qs}});
    }
    void TearDown() override
    {
        theUi.SetUrlOpener(nullptr);
        theUi.SetMessageSink(nullptr);
        LangFixture::TearDown();
    }
};

template <class W> W* control(QWidget& page, int id)
{
    return page.findChild<W*>(QString::number(id));
}

// The line an edit or an editable list is typed into.
QLineEdit* typingLine(QWidget& page, int id)
{
    if (auto* combo = control<QComboBox>(page, id))
        return combo->lineEdit();
    return control<QLineEdit>(page, id);
}

// On the box, not past the end of its caption.
void click(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

// The widgets show the model; the model follows the user; only the user's changes reach the
// page's handlers.
TEST_F(FormKit, WidgetsMirrorTheModelBothWays)
{
    MirrorPage page;
    page.InitialUpdate();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

    EXPECT_EQ(page.windowTitle(), u"Caption"_qs);
    EXPECT_EQ(control<QGroupBox>(page, kGroup)->title(), u"Group"_qs);
    EXPECT_EQ(control<QLabel>(page, kEditLabel)->text(), u"Edit"_qs);
    EXPECT_EQ(control<QPushButton>(page, 1066)->text(), u"OK"_qs);
    EXPECT_EQ(control<QPushButton>(page, 1088)->text(), u"Cancel"_qs);
    EXPECT_EQ(control<QPushButton>(page, 1043)->text(), u"Help"_qs);
    auto* check = control<QCheckBox>(page, kCheck);
    auto* list = control<QComboBox>(page, kList);
    auto* edit = control<QLineEdit>(page, kEdit);
    ASSERT_TRUE(check && list && edit);
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(control<QAbstractButton>(page, kRadioB)->isChecked());
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->itemData(2).toUInt(), 30u);
    EXPECT_EQ(edit->text(), u"3.5"_qs);

    // Model to widgets, without reporting a change.
    page.Form().Enable(kEdit, false);
    page.Form().Show(kList, false);
    page.Form().SetChecked(kCheck, false);
    page.Form().AddEntry(kList, u"d"_qs, 40);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(list->isHidden());
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(page.checkClicks, 0);
    EXPECT_TRUE(page.changed.empty());
    page.Form().Enable(kEdit, true);
    page.Form().Show(kList, true);

    // The user to the model.
    click(check);
    EXPECT_TRUE(page.Form().IsChecked(kCheck));
    EXPECT_EQ(page.checkClicks, 1);
    list->setCurrentIndex(3);
    EXPECT_EQ(page.Form().SelData(kList), 40u);
    click(control<QAbstractButton>(page, kRadioA));
    EXPECT_TRUE(page.Form().IsChecked(kRadioA));
    EXPECT_FALSE(page.Form().IsChecked(kRadioB));

    // An edit's text is the model's at once; its range check runs when it lets go of the focus.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, u"99"_qs);
    EXPECT_EQ(page.Form().Text(kEdit), u"99"_qs);
    check->setFocus();
    EXPECT_EQ(edit->text(), u"25.0"_qs);
    EXPECT_EQ(page.Form().Text(kEdit), u"25.0"_qs);
    QTest::mouseClick(page.Spin(kSpin)->UpButton(), Qt::LeftButton); // wraps
    EXPECT_EQ(page.Form().Text(kEdit), u"0.5"_qs);
    EXPECT_EQ(page.changed, (std::vector<int>{kList, kRadioA, kEdit}));
}

// A stored text longer than its edit or editable list takes (a limit a rule set for another mode, a
// file edited by hand) is shown whole, and the focus passing through leaves it as stored.
TEST_F(FormKit, AStoredTextLongerThanItsEditTakesIsShownAndKeptWhole)
{
    MirrorPage page;
    page.InitialUpdate();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto* check = control<QCheckBox>(page, kCheck);
    ASSERT_NE(check, nullptr);
    const struct {
        int id;
        int limit;
        QString stored;
    } cases[] = {{kEdit, 2, u"12.5"_qs}, {kCombo, 3, u"1747"_qs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QLineEdit* edit = typingLine(page, c.id);
        ASSERT_NE(edit, nullptr);
        {
            const CFormModel::LoadScope loading(page.Form());
            edit->setMaxLength(c.limit);
            page.Form().SetText(c.id, c.stored);
        }
        EXPECT_EQ(edit->text().toStdString(), c.stored.toStdString());
        edit->setFocus();
        check->setFocus();
        EXPECT_EQ(edit->text().toStdString(), c.stored.toStdString());
        EXPECT_EQ(page.Form().Text(c.id).toStdString(), c.stored.toStdString());
        EXPECT_FALSE(page.Form().IsEdited(c.id));
    }
}

// The limit raised for a stored text lasts while the edit holds it or what is left of it as the
// user takes characters out; a text typed anew keeps to the page's limit, and a key that would take
// the text past it is refused as in a full edit.
TEST_F(FormKit, ATextTypedAnewKeepsToThePageLimit)
{
    MirrorPage page;
    page.InitialUpdate();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    for (int id : {kEdit, kCombo}) {
        SCOPED_TRACE(id);
        QLineEdit* edit = typingLine(page, id);
        ASSERT_NE(edit, nullptr);
        const auto load = [&](const QString& text) {
            const CFormModel::LoadScope loading(page.Form());
            page.Form().SetText(id, text);
        };
        edit->setMaxLength(8);
        load(u"ABCDEFGHIJKL"_qs);
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        edit->home(false);
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_EQ(page.Form().Text(id).toStdString(), "BCDEFGHIJK");
        QTest::keyClick(edit, Qt::Key_X);
        EXPECT_EQ(edit->text().toStdString(), "BCDEFGHIJK");
        EXPECT_EQ(page.Form().Text(id).toStdString(), "BCDEFGHIJK");

        edit->selectAll();
        QTest::keyClicks(edit, u"NEWTEXT123456"_qs);
        EXPECT_EQ(edit->text().toStdString(), "NEWTEXT1");
        EXPECT_EQ(page.Form().Text(id).toStdString(), "NEWTEXT1");

        // Shown whole again when loaded again; a shorter stored text brings the page's limit back.
        load(u"ABCDEFGHIJKL"_qs);
        EXPECT_EQ(edit->text().toStdString(), "ABCDEFGHIJKL");
        load(u"AB"_qs);
        edit->end(false);
        QTest::keyClicks(edit, u"CDEFGHIJ"_qs);
        EXPECT_EQ(page.Form().Text(id).toStdString(), "ABCDEFGH");

        // The stored letters in another order are typed anew, not taken out of the stored text.
        load(u"ABCDEFGHIJKL"_qs);
        edit->selectAll();
        QTest::keyClicks(edit, u"LKJIHGFEDCBA"_qs);
        EXPECT_EQ(page.Form().Text(id).toStdString(), "LKJIHGFE");
        // A key that takes what is left of the stored text anew to the page's limit fits.
        load(u"ABCDEFGHIJKL"_qs);
        edit->end(false);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, u"Z"_qs);
        EXPECT_EQ(page.Form().Text(id).toStdString(), "ABCDEFGZ");
    }
}

// Help opens the page's topic; OK and Cancel close the page, Enter in a field presses nothing.
TEST_F(FormKit, SharedButtons)
{
    QDir(m_dir.path()).mkpath(u"help/HelpEn"_qs);
    for (const char* name : {"help/HelpEn/topic.htm", "help/HelpEn/index.html"}) {
        QFile f(m_dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QUrl opened;
    theUi.SetUrlOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    for (int closer : {1066, 1088}) {
        MirrorPage page;
        page.InitialUpdate();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        auto* edit = control<QLineEdit>(page, kEdit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(page.isVisible());
        QTest::mouseClick(control<QPushButton>(page, 1043), Qt::LeftButton);
        EXPECT_TRUE(opened.toLocalFile().endsWith(u"help/HelpEn/topic.htm"_qs))
            << opened.toString().toStdString();
        QTest::mouseClick(control<QPushButton>(page, closer), Qt::LeftButton);
        EXPECT_FALSE(page.isVisible()) << closer;
    }
}

#include "formpage_test.moc"

// Rules that run before the widgets are attached set states, not captions: the captions stay.
TEST_F(FormKit, RulesBeforeAttachKeepTheCaptions)
{
    QWidget root;
    auto* check = new QCheckBox(QStringLiteral("Roaming"), &root);
    check->setObjectName(QStringLiteral("1501"));
    auto* label = new QLabel(QStringLiteral("Value"), &root);
    label->setObjectName(QStringLiteral("1502"));
    CFormModel form;
    form.Enable(1501, false);
    form.SetChecked(1501, true);
    form.Show(1502, false);
    CFormMirror mirror(form, &root);
    mirror.Attach();
    EXPECT_EQ(check->text(), QStringLiteral("Roaming"));
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Value"));
    EXPECT_TRUE(label->isHidden());
}

// A span row over a small record: a word at the special value, tenths with their point; what the
// user typed or stepped reaches the record in its unit, and a stored value out of range that the
// user left alone stays as stored.
TEST_F(FormKit, SpanRowsRoundTripTheWordAndTenths)
{
    struct Timers {
        int packet = 31; // stored in fives; 31 is "Infinity"
        int tenths = 5;
    };
    constexpr int kPacket = 1700, kTenths = 1703;
    const std::vector<PageControl<Timers>> table = {
        Span<Timers>(
            kPacket, 0, [](const Timers& t) { return t.packet * 5; },
            [](Timers& t, int v) { t.packet = v / 5; }, 5, 150, 5,
            {.arrows = kPacket + 1, .chars = 3, .specialText = "Infinity", .special = 155, .literal = "P"}),
        Span<Timers>(
            kTenths, 0, [](const Timers& t) { return t.tenths; }, [](Timers& t, int v) { t.tenths = v; }, 2,
            20, 1, {.arrows = kTenths + 1, .chars = 2, .tenths = true, .literal = "T"}),
    };
    QWidget root;
    LayOutFormItems(&root, new QVBoxLayout(&root), PageItems<Timers>(table));
    CFormModel form;
    CFormMirror mirror(form, &root);
    mirror.Attach();
    const std::vector<FieldBinding<Timers>> bindings = PageBindings<Timers>(table);
    Timers rec;
    LoadFields<Timers>(form, rec, bindings);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));

    auto* packet = control<QLineEdit>(root, kPacket);
    auto* tenths = control<QLineEdit>(root, kTenths);
    ASSERT_TRUE(packet && tenths);
    EXPECT_EQ(packet->text(), u"Infinity"_qs);
    EXPECT_EQ(tenths->text(), u"0.5"_qs);
    EXPECT_EQ(packet->maxLength(), 8);
    auto arrows = [&root](int id) { return control<QWidget>(root, id)->findChildren<QToolButton*>(); };
    ASSERT_EQ(arrows(kPacket + 1).size(), 2);

    // Up from the word wraps to the first value; a typed value past the end is brought in when the
    // edit lets go, and one step more is the word again.
    QTest::mouseClick(arrows(kPacket + 1)[0], Qt::LeftButton);
    EXPECT_EQ(packet->text(), u"5"_qs);
    packet->setFocus();
    packet->selectAll();
    QTest::keyClicks(packet, u"999"_qs);
    tenths->setFocus();
    EXPECT_EQ(packet->text(), u"150"_qs);
    QTest::mouseClick(arrows(kPacket + 1)[0], Qt::LeftButton);
    EXPECT_EQ(form.Text(kPacket), u"Infinity"_qs);
    tenths->selectAll();
    QTest::keyClicks(tenths, u"1.37"_qs);
    packet->setFocus();
    EXPECT_EQ(tenths->text(), u"1.4"_qs);
    QTest::mouseClick(arrows(kTenths + 1)[1], Qt::LeftButton);
    SaveFields<Timers>(form, rec, bindings);
    EXPECT_EQ(rec.packet, 31);
    EXPECT_EQ(rec.tenths, 13);

    // Typed but not yet let go, the save brings it into range as the edit would.
    form.ClearEdits();
    tenths->setFocus();
    tenths->selectAll();
    QTest::keyClicks(tenths, u"77"_qs);
    SaveFields<Timers>(form, rec, bindings);
    EXPECT_EQ(rec.tenths, 20);

    // Out of range and untouched: stored as it was.
    rec.tenths = 0;
    LoadFields<Timers>(form, rec, bindings);
    EXPECT_EQ(tenths->text(), u"0.0"_qs);
    packet->setFocus();
    SaveFields<Timers>(form, rec, bindings);
    EXPECT_EQ(rec.tenths, 0);
}

// Number fields typed and left with Tab: what reads whole as a number (a decimal comma as the
// separator) is taken and brought into range; anything else is named, the field shows again what
// it held, and the record keeps its value.
TEST_F(FormKit, NumberFieldsTakeWholeNumbersOrNameTheText)
{
    struct Rec {
        int half = 7, whole = 40, code = 12, tenths = 30;
    };
    constexpr int kHalf = 1710, kWhole = 1712, kWords = 1714, kCode = 1716, kTenths = 1718;
    const std::vector<PageControl<Rec>> table = {
        Number<Rec>(kHalf, 0, &Rec::half, {.spin = kHalf + 1, .literal = "H"}, 0.5, 25, 0.5, 2),
        Number<Rec>(kWhole, 0, &Rec::whole, {.spin = kWhole + 1, .literal = "W"}, 0, 100),
        OwnEdit<Rec>(kWords, 0,
                     {.spin = kWords + 1, .literal = "O", .spinTexts = {u"Off"_qs, u"5"_qs, u"10"_qs}}),
        Number<Rec>(kCode, 0, &Rec::code, {.maxLength = 4, .literal = "C", .allowed = "0123456789"}, 0, 9999),
        Number<Rec>(kTenths, 0, &Rec::tenths, {.literal = "T", .allowed = "0123456789", .decimalPoint = true},
                    0, 50, 0.1, 10),
    };
    QWidget root;
    LayOutFormItems(&root, new QVBoxLayout(&root), PageItems<Rec>(table));
    CFormModel form;
    CFormMirror mirror(form, &root);
    mirror.Attach();
    for (const int id : {kHalf, kWhole, kWords})
        mirror.PairSpin(id, id + 1, 0);
    mirror.Spin(kHalf + 1)->SetRange(0.5, 25, 0.5);
    mirror.Spin(kWhole + 1)->SetRange(0, 100, 1);
    Rec rec;
    const std::vector<FieldBinding<Rec>> bindings = PageBindings<Rec>(table);
    LoadFields<Rec>(form, rec, bindings);
    {
        const CFormModel::LoadScope loading(form);
        form.SetText(kWords, u"5"_qs);
    }
    QStringList messages;
    theUi.SetMessageSink([&](const QString& text) { messages << text; });
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));

    const struct {
        int id;
        const char* typed;
        const char* shown; // null: refused
        int refusal;
    } cases[] = {
        {kHalf, "3,5", "3.5", 0},           {kHalf, "3x", nullptr, 97450}, {kHalf, "99", "25.0", 0},
        {kWhole, "1,5", nullptr, 97451},    {kWhole, "12", "12", 0},       {kWords, "Off", "Off", 0},
        {kWords, "abc", nullptr, 97450},    {kWords, "of", "Off", 0}, // the start of one word alone
        {kCode, "1.5", nullptr, 97451},     {kCode, "77", "77", 0},        {kTenths, "2,5", "2.5", 0},
        {kTenths, "2.5.1", nullptr, 97450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = control<QLineEdit>(root, c.id);
        ASSERT_NE(edit, nullptr);
        const QString before = edit->text();
        messages.clear();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus());
        if (c.shown == nullptr) {
            EXPECT_EQ(messages,
                      QStringList{theUf.LoadLangString(c.refusal).arg(QLatin1String(c.typed), before)});
            EXPECT_EQ(edit->text(), before);
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
            EXPECT_EQ(edit->text(), QLatin1String(c.shown));
        }
        EXPECT_EQ(form.Text(c.id), edit->text());
    }
    SaveFields<Rec>(form, rec, bindings);
    EXPECT_EQ(rec.half, 50);
    EXPECT_EQ(rec.whole, 12);
    EXPECT_EQ(rec.code, 77);
    EXPECT_EQ(rec.tenths, 25);

    // A text that is no number left in a field (the focus went to another window) is not stored.
    form.SetText(kWhole, u"1x"_qs);
    SaveFields<Rec>(form, rec, bindings);
    EXPECT_EQ(rec.whole, 12);
}
