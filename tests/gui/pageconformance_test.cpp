// Every registered page, on the defaults and on full images of a conventional portable, a
// trunking sub-type and a mobile: opened in the frame and closed by its own close button, the
// image saves byte for byte as before and is not marked modified, every text number the page asked
// for is shipped in English and Chinese, every button of the page is visible on a 1280x800
// screen, and closing the page closes that page only.
#include "../core/channels/channelgroups_fixture.h"
#include "core/app/navtree.h"
#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/pdt/pdtnumbers.h"
#include "core/repeaterpages/repeaterchnlist.h"
#include "framefixture.h"
#include "gui/frame/menubar.h"
#include "gui/frame/pagetable.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/placeholderpage.h"
#include "gui/pages/repeater/chnfrq.h"
#include "gui/pages/repeater/repeaterchninfo.h"
#include "gui/pages/repeater/repeatertonefrm.h"
#include "langfixture.h"
#include "pageinput.h"
#include "pagelayout.h"
#include "repeaterpagefixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

struct ImageCase {
    const char* name;
    const char* model;
    int subType;
    bool full;
    int signalSystem = 1;         // 2: the 5-tone set
    bool pdt = false;             // the digital protocol switched to PDT
    const char* marker = nullptr; // a marker file in the start directory before the image is made
};

const ImageCase kImages[] = {
    {"PortableDefaults", "VR615", 0x04, false},
    {"PortableFull", "VR615", 0x04, true},
    {"TrunkingFull", "VR615", 0x12, true},
    {"MobileDefaults", "VB520", 0x04, false},
    {"MobileFull", "VB520", 0x04, true},
    {"FiveTonePortableDefaults", "VR615", 0x02, false, 2},
    {"FiveTonePortableFull", "VR615", 0x02, true, 2},
    {"Vr605Defaults", "VR605", 0x04, false},
    {"FiftyWattMobileFull", "WB510K", 0x04, true},
    {"PortablePdt", "VR615", 0x04, true, 1, true},
    {"AnalogEmergencyDefaults", "QJ205F", 0x00, false},
    {"RegionalNetworkWideFull", "VR615", 0x32, true, 1, false, "ZheJiang.txt"},
};
// The three models a user walks through, each with every list full.
const ImageCase kWalkImages[] = {kImages[1], kImages[2], kImages[4]};

// Each image's pages are split over a few test cases, every kShards-th page in one, so no case
// grows long as pages are added.
constexpr int kShards = 3;
struct ShardCase {
    ImageCase image;
    int shard;
    int shards = kShards;
};
// A check that does more with each page splits them over more cases.
std::vector<ShardCase> Sharded(const ImageCase* begin, const ImageCase* end, int shards = kShards)
{
    std::vector<ShardCase> cases;
    for (const ImageCase* c = begin; c != end; ++c)
        for (int shard = 0; shard < shards; ++shard)
            cases.push_back({*c, shard, shards});
    return cases;
}
bool InShard(const ShardCase& c, size_t index)
{
    return int(index % c.shards) == c.shard;
}

void PrintTo(const ShardCase& c, std::ostream* out)
{
    *out << c.image.name << ' ' << c.shard + 1 << '/' << c.shards;
}

std::string CaseName(const ::testing::TestParamInfo<ShardCase>& info)
{
    return std::string(info.param.image.name) + '_' + std::to_string(info.param.shard + 1) + "of" +
           std::to_string(info.param.shards);
}

// Pages that bring the image into the form the radio holds when they open, on the images where
// that changes it: the radio information page on a radio with two display languages (the VR605,
// sub-type 18) clears the other six flags. The first opening reports the change; the next changes nothing.
struct Normalisation {
    const char* image;
    const char* pageClass;
};
const Normalisation kNormalisesOnOpen[] = {{"TrunkingFull", "CRadioInfoFrm"},
                                           {"Vr605Defaults", "CRadioInfoFrm"}};

bool NormalisesOnOpen(const ImageCase& c, const PageRegistration& row)
{
    return std::any_of(
        std::begin(kNormalisesOnOpen), std::end(kNormalisesOnOpen), [&](const Normalisation& n) {
            return std::string_view(n.image) == c.name && std::string_view(n.pageClass) == row.pageClass;
        });
}

// Every 5-tone table full: each record a copy of the first, numbered as its own.
void FillFiveTone(CMachineData& m)
{
    for (int i = 1; i < MAX_FIVE_TONE_SYSTEMS; ++i) {
        m.m_fiveToneSystems[i] = m.m_fiveToneSystems[0];
        m.m_fiveToneSystems[i].systemNumber = uint8_t(i + 1);
    }
    for (int i = 1; i < MAX_FIVE_TONE_SEQUENCES; ++i)
        m.m_fiveToneSequences[i] = m.m_fiveToneSequences[0];
    for (int i = 1; i < MAX_FIVE_TONE_TELEGRAMS; ++i)
        m.m_fiveToneTelegrams[i] = m.m_fiveToneTelegrams[0];
    for (int i = 1; i < MAX_FIVE_TONE_DECODE_DEFS; ++i)
        m.m_fiveToneDecodeDefs[i] = m.m_fiveToneDecodeDefs[0];
    for (int i = 1; i < MAX_FIVE_TONE_AUTO_ACKS; ++i)
        m.m_fiveToneAutoAcks[i] = m.m_fiveToneAutoAcks[0];
    for (int i = 1; i < MAX_FIVE_TONE_STATUS; ++i) {
        m.m_fiveToneStatus[i] = m.m_fiveToneStatus[0];
        m.m_fiveToneStatus[i].statusNumber = uint8_t(i + 1);
    }
    for (int i = 1; i < MAX_FIVE_TONE_CONTACTS; ++i) {
        m.m_fiveToneContacts[i] = m.m_fiveToneContacts[0];
        m.m_fiveToneContacts[i].contactNumber = uint16_t(i + 1);
        m.m_fiveToneContactOrder[i] = uint16_t(i + 1);
    }
}

// Every DTMF, phone-system and personality record in use: each a copy of the first, numbered as its own.
void FillSignalling(CMachineData& m)
{
    for (int i = 1; i < MAX_DTMF_SYSTEMS; ++i) {
        m.m_dtmfSystems[i] = m.m_dtmfSystems[0];
        m.m_dtmfSystems[i].systemNumber = uint8_t(i + 1);
    }
    for (int i = 1; i < MAX_DTMF_CONTACTS; ++i) {
        m.m_dtmfContacts[i] = m.m_dtmfContacts[0];
        m.m_dtmfContacts[i].contactNumber = uint16_t(i + 1);
    }
    for (int i = 1; i < MAX_DTMF_DECODES; ++i)
        m.m_dtmfDecodes[i] = m.m_dtmfDecodes[0];
    for (int i = 1; i < MAX_PHONE_SYSTEMS; ++i) {
        m.m_phoneSystems[i] = m.m_phoneSystems[0];
        m.m_phoneSystems[i].number = uint8_t(i + 1);
    }
    for (int i = 1; i < MAX_PERSONALITIES; ++i) {
        m.m_personalities[i] = m.m_personalities[0];
        m.m_personalities[i].number = uint8_t(i + 1);
    }
}

// Every MDC1200 and 2-tone system in use, and every MDC1200 contact, message and status entry.
void FillMdc(CMachineData& m)
{
    for (int i = 1; i < MAX_MDC_SYSTEMS; ++i) {
        m.m_mdcSystems[i] = m.m_mdcSystems[0];
        m.m_mdcSystems[i].systemNumber = uint8_t(i + 1);
    }
    for (int i = 1; i < MAX_TWO_TONE_SYSTEMS; ++i) {
        m.m_twoToneSystems[i] = m.m_twoToneSystems[0];
        m.m_twoToneSystems[i].name[7] = u'A' + char16_t(i); // names stay unique
        m.m_twoToneSystems[i].systemNumber = uint8_t(i + 1);
    }
    for (int i = 1; i < MAX_MDC_CONTACTS; ++i) {
        m.m_mdcContacts[i] = m.m_mdcContacts[0];
        m.m_mdcContacts[i].systemNumber = uint8_t(1 + i % MAX_MDC_SYSTEMS);
        m.m_mdcContacts[i].callType = uint8_t(i % 4);
        m.m_mdcContacts[i].contactNumber = uint16_t(i + 1);
        m.m_mdcContactOrder[i] = uint16_t(i + 1);
    }
    for (int i = 1; i < MAX_MDC_SHORT_MSGS; ++i) {
        m.m_mdcShortMsgs[i] = m.m_mdcShortMsgs[0];
        m.m_mdcShortMsgs[i].messageNumber = uint8_t(i + 1);
    }
    for (int i = 1; i < MAX_MDC_STATUS; ++i) {
        m.m_mdcStatus[i] = m.m_mdcStatus[0];
        m.m_mdcStatus[i].statusNumber = uint8_t(i + 1);
    }
}

// Declared normalisations: the menu pages apply their master switches when they open and store
// the switches as they show them where the record disagrees. On the full images the menu record
// is out of step with them; the changes the pages make are these, and nothing else changes.
void PutMenuOutOfStep(RADIO_MENU_INFO& m)
{
    m.M[3] = 1;
    m.M[17] = 0; // the grouped menu's scan entry follows its switch (3)
    m.M[7] = 0;  // settings off: radio settings (19) and its entries off
    m.M[19] = 1;
    m.M[21] = 1;
    m.M[45] = 0; // remote control off: the plain menu's remote kill (46) off
    m.M[46] = 1;
}
void DeclaredMenuNormalisation(const QString& pageClass, RADIO_MENU_INFO& m)
{
    const bool grouped = pageClass == u"CMenuHuxFrm"_qs;
    if (pageClass != u"CMenuFrm"_qs && !grouped)
        return;
    if (grouped)
        m.M[17] = m.M[3];
    // Settings (7) off: radio settings (19) off; that off: its entries.
    if (m.M[7] == 0)
        m.M[19] = 0;
    if (m.M[19] == 0)
        for (int item = 21; item <= 43; ++item)
            if (item != 41 && !(grouped && item >= 36 && item <= 38))
                m.M[item] = 0;
    // Remote control (45) off: its entries.
    if (m.M[45] == 0)
        for (int item : grouped ? std::vector<int>{49, 50} : std::vector<int>{13, 14, 15, 46, 49, 50, 51})
            m.M[item] = 0;
}

// Every channel slot in use (the kinds in turn), every zone, scan list and roaming list full, and
// the preset pairs naming them.
void FillImage(CMachineData& m)
{
    const uint8_t kinds[] = {CHANNEL_KIND_ANALOG, CHANNEL_KIND_DIGITAL, CHANNEL_KIND_DUAL,
                             CHANNEL_KIND_TRUNK};
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (!m.m_channels[i].isUsed())
            // A frequency the radio could hold, not the free record's fill.
            static_cast<CHANNEL_FREQS&>(AddChannel(
                m, i + 1, kinds[i % 4], QStringLiteral("Channel %1").arg(i + 1))) = m.m_channels[0];
    FillFullGroups(m);
    FillFiveTone(m);
    FillSignalling(m);
    FillMdc(m);
    GEN_CHAN_INFO& c = m.m_generalSettings.Chan;
    c.ChanOpt = 3;
    c.Selections[0] = {1, m.m_zones[0].Channels[0]};
    c.Selections[1] = {9, 0xFFFF}; // a zone without channel, kept as stored
    c.Selections[2] = {254, m.m_zones[253].Channels[5]};
}

// A page another class stands in for on this image (model, protocol, signalling set) is left to
// an image it opens on.
bool OpensOnThisImage(const PageRegistration& row)
{
    return PageForCommand(row.commands.front().id, PageChoiceInputOfImage()).pageClass ==
           QLatin1String(row.pageClass);
}

class PageConformance : public ShippedDirFixture {
protected:
    void TearDown() override
    {
        olvy::setClockForTests(nullptr);
        CBase::SetLangNumberObserver(nullptr);
        ShippedDirFixture::TearDown();
    }
    // Visible buttons of the page that lie outside the page area's view or a 1280x800 screen.
    QStringList buttonsOffScreen(QWidget* page) const
    {
        QStringList off;
        QWidget* view = m_frame->PageArea()->viewport();
        const QRect seen = QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) & QRect(0, 0, 1280, 800);
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(page))
                continue;
            const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
            if (!seen.contains(at))
                off << QStringLiteral("%1 at %2,%3").arg(b->objectName()).arg(at.x()).arg(at.y());
        }
        return off;
    }
    // Visible check boxes, radio buttons and labels whose caption the layout cuts: narrower than
    // their text needs, or reaching past the sides of the page area's view.
    QStringList captionsCut(QWidget* page) const
    {
        QStringList cut;
        QWidget* view = m_frame->PageArea()->viewport();
        const QRect seen = QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) & QRect(0, 0, 1280, 800);
        for (QWidget* w : page->findChildren<QWidget*>()) {
            QString text;
            bool right = false;
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
                text = b->text();
            } else if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
                text = label->text();
                right = (label->alignment() & Qt::AlignRight) != 0;
            }
            if (text.isEmpty() || !w->isVisibleTo(page))
                continue;
            // Where the caption's text lies, not the whole widget: a right-aligned label may be
            // wider than its text.
            const int needed = w->minimumSizeHint().width();
            const int left = w->mapToGlobal(QPoint(right ? w->width() - needed : 0, 0)).x();
            if (w->width() < needed || left < seen.left() || left + needed - 1 > seen.right())
                cut << QStringLiteral("%1 \"%2\" %3 of %4 at %5")
                           .arg(w->objectName(), text)
                           .arg(w->width())
                           .arg(needed)
                           .arg(left);
        }
        return cut;
    }
    // The case's marker file, before the image is made (the image's blocks follow it).
    void putMarker(const ImageCase& c, bool present)
    {
        if (c.marker == nullptr)
            return;
        QFile file(m_dir.filePath(QLatin1String(c.marker)));
        if (present)
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        else
            file.remove();
    }
    // The image of the case, with the save time fixed (a save stamps it) and the frame shown.
    void openFrameOn(const ImageCase& c)
    {
        putMarker(c, true);
        useImage(c.model, c.subType, c.signalSystem, 400, 470);
        if (c.full)
            FillImage(*m_image);
        if (c.pdt)
            m_image->m_signalDigital.protocol = PROTOCOL_PDT;
        olvy::setClockForTests([] { return QDateTime(QDate(2024, 3, 9), QTime(7, 8, 9)); });
        createFrame();
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    // Opens the row's page and closes its window.
    void openAndClose(const PageRegistration& row)
    {
        g_bModified = 0;
        QMdiSubWindow* first = m_frame->OnPageCommand(row.commands.front().id);
        ASSERT_NE(first, nullptr);
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The page's own button that closes it: captioned OK.
    static QPushButton* closeButton(QWidget* page)
    {
        const QString ok = theUf.LoadLangString(90008);
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->isVisibleTo(page) && b->isEnabled() && b->text() == ok)
                return b;
        return nullptr;
    }
};

} // namespace

class PageConformanceOnImage : public PageConformance, public ::testing::WithParamInterface<ShardCase> {
protected:
    static const ImageCase& image() { return GetParam().image; }
};

TEST_P(PageConformanceOnImage, EveryRegisteredPageOpensAndClosesWithoutChangingTheImage)
{
    std::set<int> asked;
    const std::vector<PageRegistration>& rows = PageRegistrations();
    ASSERT_FALSE(rows.empty());
    openFrameOn(image());
    if (HasFatalFailure())
        return;
    if (image().full)
        PutMenuOutOfStep(m_image->m_radioMenu);
    // The bytes each page is checked against: a page that passed leaves them as they were, so
    // they are saved again only after a page changed them.
    QByteArray current = bytes();
    for (size_t index = 0; index < rows.size(); ++index) {
        const PageRegistration& row = rows[index];
        SCOPED_TRACE(row.pageClass);
        if (IsRepeaterPage(row))
            continue; // the repeater's pages are checked on repeater documents below
        ASSERT_FALSE(row.commands.empty());
        if (!InShard(GetParam(), index) || !IsBuilt(row) || !OpensOnThisImage(row))
            continue;
        if (NormalisesOnOpen(image(), row)) {
            openAndClose(row);
            EXPECT_EQ(g_bModified, 1);
            const QByteArray normalised = bytes();
            EXPECT_FALSE(normalised == current) << "the declared normalisation changed nothing";
            current = normalised;
        }
        const QByteArray before = current;
        const RADIO_MENU_INFO menuBefore = m_image->m_radioMenu;
        RADIO_MENU_INFO menuExpected = menuBefore;
        DeclaredMenuNormalisation(QLatin1String(row.pageClass), menuExpected);
        g_bModified = 0;
        CBase::SetLangNumberObserver([&asked](int number) { asked.insert(number); });
        QMdiSubWindow* window = m_frame->OnPageCommand(row.commands.front().id);
        ASSERT_NE(window, nullptr);
        QWidget* page = window->widget();
        EXPECT_EQ(page->objectName(), QLatin1String(row.pageClass));
        EXPECT_EQ(qobject_cast<CPlaceholderPage*>(page), nullptr) << "a registered page is built";
        EXPECT_EQ(page->windowTitle(), RegisteredCaption(row));
        QCoreApplication::processEvents();
        EXPECT_EQ(buttonsOffScreen(page).join(u", ").toStdString(), "") << "buttons off the screen";
        EXPECT_EQ(captionsCut(page).join(u", ").toStdString(), "") << "captions cut";
        EXPECT_EQ(SpinsApartFromFields(page).join(u", ").toStdString(), "") << "spin arrows apart";

        QPushButton* close = closeButton(page);
        ASSERT_NE(close, nullptr) << "the page closes by its own button";
        QTest::mouseClick(close, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        CBase::SetLangNumberObserver(nullptr);
        EXPECT_TRUE(m_frame->isVisible()) << "closing a page closes that page only";
        EXPECT_TRUE(m_frame->PageArea()->subWindowList().isEmpty());
        EXPECT_EQ(m_image->m_radioMenu, menuExpected) << "only the declared normalisation";
        EXPECT_EQ(g_bModified, menuExpected == menuBefore ? 0 : 1);
        m_image->m_radioMenu = menuBefore;
        current = bytes();
        EXPECT_TRUE(current == before) << "the saved bytes changed";
    }
    closeAll();
    // The shipped texts are read after the frame is gone: it owns the language it loaded.
    m_frame.reset();
    ASSERT_FALSE(asked.empty());
    ExpectTextsShipped(asked);
}

INSTANTIATE_TEST_SUITE_P(Images, PageConformanceOnImage,
                         ::testing::ValuesIn(Sharded(std::begin(kImages), std::end(kImages))), CaseName);

// A page another class stands in for on some images is still opened on one of the images above.
TEST_F(PageConformance, EveryBuiltPageOpensOnOneOfTheImages)
{
    std::set<std::string> opened;
    for (const ImageCase& c : kImages) {
        putMarker(c, true);
        useImage(c.model, c.subType, c.signalSystem, 400, 470);
        if (c.pdt)
            m_image->m_signalDigital.protocol = PROTOCOL_PDT;
        for (const PageRegistration& row : PageRegistrations())
            if (!IsRepeaterPage(row) && OpensOnThisImage(row))
                opened.insert(row.pageClass);
        putMarker(c, false);
    }
    for (const PageRegistration& row : PageRegistrations()) {
        if (IsBuilt(row)) {
            EXPECT_TRUE(opened.count(row.pageClass)) << row.pageClass << ": add an image it opens on";
        }
    }
}

// As a user walks the tree: every item clicked, the page it opens closed by its OK button (a page
// not built yet by its window's close box), then File > Save writes the file as it was.
class TreeWalk : public PageConformanceOnImage {};

TEST_P(TreeWalk, EveryItemOpenedAndClosedThenSaveKeepsTheFile)
{
    openFrameOn(image());
    if (HasFatalFailure())
        return;
    // What a page does to the image on its first opening is the radio's rule, not the walk's.
    for (const PageRegistration& row : PageRegistrations())
        if (IsBuilt(row) && OpensOnThisImage(row) && NormalisesOnOpen(image(), row))
            openAndClose(row);
    const QString file = m_dir.filePath(QStringLiteral("walk.dat"));
    ASSERT_TRUE(m_image->SaveDataFile(file));
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    g_strFileName = file;
    g_bModified = 0;

    m_frame->RebuildTreeAndMenu(); // as opening the file does
    auto* tree = m_frame->findChild<QTreeWidget*>(QStringLiteral("EditTree"));
    ASSERT_NE(tree, nullptr);
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.push_back(*it);
    int pages = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        QTreeWidgetItem* item = items[index];
        if (!InShard(GetParam(), index))
            continue;
        SCOPED_TRACE(item->text(0).toStdString());
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow*> open = m_frame->PageArea()->subWindowList();
        if (open.isEmpty())
            continue; // a folder
        ASSERT_EQ(open.size(), 1);
        ++pages;
        if (QPushButton* ok = closeButton(open.front()->widget()))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            open.front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_frame->PageArea()->subWindowList().isEmpty());
    }
    EXPECT_GT(pages, 20 / kShards);
    EXPECT_EQ(g_bModified, 0);
    ASSERT_TRUE(m_frame->SaveFile());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == before) << "File > Save changed the file";
}

INSTANTIATE_TEST_SUITE_P(Models, TreeWalk,
                         ::testing::ValuesIn(Sharded(std::begin(kWalkImages), std::end(kWalkImages))),
                         CaseName);

// What a page shows, as a user reads it: the values of its visible fields, lists and grid cells
// the user can change (a record not in use greys its fields and sets them afresh when it is taken).
QStringList Shown(QWidget* page)
{
    QStringList shown;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || !w->isEnabledTo(page))
            continue;
        const QString id = w->objectName() + u'=';
        if (auto* grid = qobject_cast<CFlexGrid*>(w)) {
            for (int r = 0; r < grid->GetRows(); ++r)
                for (int c = 0; c < grid->GetCols(); ++c)
                    shown << id + grid->GetTextMatrix(r, c);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            shown << id + combo->currentText();
            for (int i = 0; i < combo->count(); ++i)
                shown << id + combo->itemText(i);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                shown << id + list->item(i)->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QComboBox*>(w->parentWidget()))
                shown << id + edit->text();
        } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
            if (box->isCheckable())
                shown << id + (box->isChecked() ? u"on"_qs : u"off"_qs);
        }
    }
    return shown;
}

// Every page's declared parts are changed one by one and the page opened again for each: its
// pages spread over more cases, so each holds its time-out on busy cores.
constexpr int kSyncShards = 3 * kShards;

// Each case: the image a page opens on, and the image whose parts another writer puts under it.
// Opened on the defaults, the page meets the full image's lists with every channel already in use,
// so the lists it meets name channels that exist; the full image meets the defaults' channels.
struct SyncCase {
    const char* name;
    const char* model;
    int subType;
    bool openOnFull;
    const char* conformanceImage; // the conformance case of the image the pages open on
    int shard;
};
std::vector<SyncCase> SyncCases()
{
    std::vector<SyncCase> cases;
    for (const SyncCase c :
         {SyncCase{"PortableFullMeetsDefaults", "VR615", 0x04, true, "PortableFull", 0},
          SyncCase{"PortableDefaultsMeetFull", "VR615", 0x04, false, "PortableDefaults", 0},
          SyncCase{"Vr605DefaultsMeetFull", "VR605", 0x04, false, "Vr605Defaults", 0}})
        for (int shard = 0; shard < kSyncShards; ++shard) {
            SyncCase sharded = c;
            sharded.shard = shard;
            cases.push_back(sharded);
        }
    return cases;
}
void PrintTo(const SyncCase& c, std::ostream* out)
{
    *out << c.name << ' ' << c.shard + 1 << '/' << kSyncShards;
}

class PageSyncOnImage : public PageConformance, public ::testing::WithParamInterface<SyncCase> {
protected:
    QMdiSubWindow* openPage(const PageRegistration& row)
    {
        QMdiSubWindow* window = m_frame->OnPageCommand(row.commands.front().id);
        QCoreApplication::processEvents();
        return window;
    }
    void closePage(QMdiSubWindow* window)
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// Every registered page, each part it declares changed under it by another writer: through the
// image while another window is active, and through a dialog the frame runs over the page. The
// page then shows what a page opened afresh shows, and its write-back leaves the change as it is.
TEST_P(PageSyncOnImage, EveryPageShowsEachDeclaredPartChangedUnderIt)
{
    const SyncCase& c = GetParam();
    useImage(c.model, c.subType, 1, 400, 470);
    std::unique_ptr<CMachineData> other = std::move(m_image);
    useImage(c.model, c.subType, 1, 400, 470);
    FillImage(c.openOnFull ? *m_image : *other);
    if (!c.openOnFull) {
        std::copy(std::begin(other->m_channels), std::end(other->m_channels), m_image->m_channels);
        std::copy(std::begin(other->m_channelsRef), std::end(other->m_channelsRef), m_image->m_channelsRef);
    }
    const ImageCase* conformance =
        std::find_if(std::begin(kImages), std::end(kImages),
                     [&c](const ImageCase& i) { return std::string_view(i.name) == c.conformanceImage; });
    ASSERT_NE(conformance, std::end(kImages));
    olvy::setClockForTests([] { return QDateTime(QDate(2024, 3, 9), QTime(7, 8, 9)); });
    createFrame();
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    std::function<void()> dialog;
    m_frame->SetPlaceholderHookForTests([&dialog](const QString&) { dialog(); });

    const char* base = reinterpret_cast<const char*>(m_image.get());
    const char* source = reinterpret_cast<const char*>(other.get());
    int changed = 0;
    // One copy for every part: a fresh one each time is megabytes allocated and zero-filled.
    const auto beforeSave = std::make_unique_for_overwrite<CMachineTables>();
    const std::vector<PageRegistration>& rows = PageRegistrations();
    for (size_t index = 0; index < rows.size(); ++index) {
        const PageRegistration& row = rows[index];
        // A page that brings the image into the radio's form when it opens does so afresh.
        if (int(index % kSyncShards) != c.shard || !IsBuilt(row) || !OpensOnThisImage(row) ||
            NormalisesOnOpen(*conformance, row))
            continue;
        SCOPED_TRACE(row.pageClass);
        QMdiSubWindow* window = openPage(row);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CPageView*>(window->widget());
        const size_t parts = page ? page->DeclaredParts().Count() : 0;
        for (size_t part = 0; part < parts; ++part) {
            SCOPED_TRACE(part);
            const auto at = static_cast<const char*>(page->DeclaredParts().Address(part)) - base;
            if (at < 0 || size_t(at) >= sizeof(CMachineData))
                continue;
            const void* from = source + at;
            if (page->DeclaredParts().Holds(part, from))
                continue;
            ++changed;
            // Odd parts through a dialog over the page, even ones while another window is active.
            if (part % 2 == 1) {
                dialog = [page, part, from] { page->DeclaredParts().Overwrite(part, from); };
                m_frame->OnMesSystem();
            } else {
                deactivate(*m_frame);
                page->DeclaredParts().Overwrite(part, from);
                activate(*m_frame, page);
            }
            QStringList shown = Shown(page);
            page->SyncWithImage();
            EXPECT_TRUE(page->DeclaredParts().Holds(part, from)) << "the page wrote over the change";
            *beforeSave = *m_image;
            const QByteArray synced = bytes();
            // A save keeps in the image what it sent in the radio's form (a 2-tone system's flag 2
            // always goes off): the page shows that once it syncs, as a page opened afresh does.
            if (std::memcmp(beforeSave.get(), static_cast<CMachineTables*>(m_image.get()),
                            sizeof(CMachineTables)) != 0) {
                page->SyncWithImage();
                shown = Shown(page);
            }
            closePage(window);
            window = openPage(row);
            ASSERT_NE(window, nullptr);
            page = qobject_cast<CPageView*>(window->widget());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(Shown(page).join(u'\n').toStdString(), shown.join(u'\n').toStdString())
                << "a page opened afresh shows what the synced page showed";
            EXPECT_TRUE(bytes() == synced) << "the page wrote something stale";
        }
        closePage(window);
    }
    EXPECT_GT(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Images, PageSyncOnImage, ::testing::ValuesIn(SyncCases()),
                         [](const ::testing::TestParamInfo<SyncCase>& info) {
                             return std::string(info.param.name) + '_' +
                                    std::to_string(info.param.shard + 1) + "of" + std::to_string(kSyncShards);
                         });

// The entries of every list of a page, as a user reads them: list boxes and drop-down lists,
// those a setting hides (a key's designated channel, shown only for its long press) as well.
QStringList Offered(QWidget* page)
{
    QStringList entries;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const QString id = w->objectName() + u'=';
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                entries << id + combo->itemText(i);
        else if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                entries << id + list->item(i)->text();
    }
    return entries;
}

// One table a list may be filled from: the last record in use that lists offer is named as gone;
// under an open page it goes free and a copy named as added takes the first slot lists do not offer.
class ListedTable {
public:
    explicit ListedTable(const char* tag) : m_tag(tag) {}
    virtual ~ListedTable() = default;
    // False when the image holds no record lists offer, even after one is made.
    virtual bool Prepare() = 0;
    virtual void FreeAndAdd() = 0;
    // Once prepared: copies of the record named gone in free slots, so that lists offer several.
    virtual void Grow(int copies) = 0;
    // Where the table's records lie in the image.
    virtual std::pair<const void*, size_t> Records() const = 0;
    QString Gone() const { return u"GONE "_qs + QLatin1String(m_tag); }
    QString Added() const { return u"NEW "_qs + QLatin1String(m_tag); }
    const char* Tag() const { return m_tag; }

private:
    const char* m_tag;
};

template <class Rec, size_t N> class FreedAndAdded : public ListedTable {
public:
    struct Access {
        std::function<bool(const Rec&)> offered;
        std::function<char16_t*(Rec&)> name;
        int nameUnits;
        std::function<void(Rec&, int number)> number;
        // Puts one record lists offer into a free slot, where the image holds none.
        std::function<void(Rec&)> make = nullptr;
        // What the record named gone takes besides its name, so that every list may offer it.
        std::function<void(Rec&)> offeredEverywhere = nullptr;
    };
    FreedAndAdded(const char* tag, Rec (&records)[N], Access access)
        : ListedTable(tag), m_records(records), m_access(std::move(access))
    {
    }
    bool Prepare() override
    {
        if (!findGone() && m_access.make) {
            const auto free = std::find_if(std::begin(m_records), std::end(m_records),
                                           [this](const Rec& r) { return !listed(r); });
            if (free != std::end(m_records)) {
                m_access.make(*free);
                m_access.number(*free, int(free - std::begin(m_records)) + 1);
            }
        }
        if (!findGone())
            return false;
        StoreRecordName(m_access.name(m_records[m_gone]), m_access.nameUnits, Gone());
        if (m_access.offeredEverywhere)
            m_access.offeredEverywhere(m_records[m_gone]);
        return true;
    }
    std::pair<const void*, size_t> Records() const override { return {m_records, sizeof m_records}; }
    void FreeAndAdd() override
    {
        const Rec copy = m_records[m_gone];
        fillFree(m_records[m_gone]);
        const auto free = std::find_if(std::begin(m_records), std::end(m_records), [this](const Rec& r) {
            return &r != &m_records[m_gone] && !listed(r);
        });
        if (free == std::end(m_records))
            return;
        *free = copy;
        m_access.number(*free, int(free - std::begin(m_records)) + 1);
        StoreRecordName(m_access.name(*free), m_access.nameUnits, Added());
    }

    void Grow(int copies) override
    {
        for (int k = 1; k <= copies; ++k) {
            const auto free = std::find_if(std::begin(m_records), std::end(m_records),
                                           [this](const Rec& r) { return !listed(r); });
            if (free == std::end(m_records))
                return;
            *free = m_records[m_gone];
            m_access.number(*free, int(free - std::begin(m_records)) + 1);
            StoreRecordName(m_access.name(*free), m_access.nameUnits,
                            QStringLiteral("MORE %1 %2").arg(QLatin1String(Tag())).arg(k));
        }
    }

private:
    // A record lists may offer; any other slot is free to take a record.
    bool listed(const Rec& r) const { return r.isUsed() && m_access.offered(r); }
    bool findGone()
    {
        for (int i = int(N) - 1; i >= 0 && m_gone < 0; --i)
            if (listed(m_records[i]))
                m_gone = i;
        return m_gone >= 0;
    }

    Rec (&m_records)[N];
    Access m_access;
    int m_gone = -1;
};
template <class Rec, size_t N>
std::unique_ptr<ListedTable> Listed(const char* tag, Rec (&records)[N],
                                    typename FreedAndAdded<Rec, N>::Access access)
{
    return std::make_unique<FreedAndAdded<Rec, N>>(tag, records, std::move(access));
}

// A trunking group list (PDT, monitor or MPT1327) in use that names the first contact.
void MakeTrunkList(TRUNK_GROUP_LIST_INFO& l, uint8_t kind)
{
    l.inUse = 0;
    StoreRecordName(l.name, RECORD_NAME_UNITS, u"List"_qs);
    l.members[0] = 1;
    l.memberCount = 1;
    l.listKind = kind;
}
bool TrunkListOffered(const TRUNK_GROUP_LIST_INFO& l)
{
    return l.listNumber >= 1 && l.listNumber <= MAX_TRUNK_GROUP_LISTS;
}

// Every table some page fills a list from, as the channel, contact and list pages change them.
std::vector<std::unique_ptr<ListedTable>> ListedTables(CMachineData& image)
{
    std::vector<std::unique_ptr<ListedTable>> tables;
    tables.push_back(
        Listed("CH", image.m_channels,
               {[](const CHANNEL_INFO& ch) { return ch.Kind == CHANNEL_KIND_DIGITAL && ch.FlagD10 == 0; },
                [](CHANNEL_INFO& ch) { return ch.Name; }, RECORD_NAME_UNITS,
                [](CHANNEL_INFO& ch, int n) { ch.ChannelNumber = uint16_t(n); }, nullptr,
                // It may roam.
                [](CHANNEL_INFO& ch) { ch.FlagD6 = 1; }}));
    tables.push_back(Listed("CT", image.m_digitalContacts,
                            {[](const DIGITAL_CONTACT_INFO& ct) { return ct.callType == CALL_TYPE_GROUP; },
                             [](DIGITAL_CONTACT_INFO& ct) { return ct.name; }, 17,
                             [](DIGITAL_CONTACT_INFO& ct, int n) { ct.contactNumber = uint16_t(n); }}));
    tables.push_back(Listed("PT", image.m_pdtContacts,
                            {[](const PDT_CONTACT_INFO& ct) { return ct.callType == PdtNumbers::kGroup; },
                             [](PDT_CONTACT_INFO& ct) { return ct.name; }, 17,
                             [](PDT_CONTACT_INFO& ct, int n) { ct.number = uint16_t(n); },
                             // A group contact as the contact page adds one.
                             [](PDT_CONTACT_INFO& group) {
                                 std::memset(group.reserved, 0, sizeof group.reserved);
                                 group.callId = 1001;
                                 group.callType = PdtNumbers::kGroup;
                                 group.callSubType = 0;
                                 group.optionFlag = 0xFF;
                                 group.keyNumber = 0;
                                 std::memset(group.phoneNumber, 0, sizeof group.phoneNumber);
                             }}));
    tables.push_back(
        Listed("RX", image.m_rxGroupLists,
               {[](const RX_GROUP_LIST_INFO&) { return true; }, [](RX_GROUP_LIST_INFO& l) { return l.name; },
                RECORD_NAME_UNITS, [](RX_GROUP_LIST_INFO& l, int n) { l.listNumber = uint16_t(n); }}));
    const auto trunkLists = [](uint8_t kind) ->
        typename FreedAndAdded<TRUNK_GROUP_LIST_INFO, MAX_TRUNK_GROUP_LISTS>::Access {
            return {TrunkListOffered, [](TRUNK_GROUP_LIST_INFO& l) { return l.name; }, RECORD_NAME_UNITS,
                    [](TRUNK_GROUP_LIST_INFO& l, int n) { l.listNumber = uint16_t(n); },
                    [kind](TRUNK_GROUP_LIST_INFO& l) { MakeTrunkList(l, kind); }};
        };
    tables.push_back(Listed("PG", image.m_pdtGroupLists, trunkLists(0xFF)));
    tables.push_back(Listed("ML", image.m_pdtMonitorGroupLists, trunkLists(1)));
    tables.push_back(Listed("MG", image.m_mptWork.GroupLists, trunkLists(1)));
    tables.push_back(Listed("MC", image.m_mptWork.Contacts,
                            {[](const MPT_CONTACT_INFO& c) {
                                 return c.CallType < 2 && c.ContactNumber >= 1 &&
                                        c.ContactNumber <= MAX_MPT_CONTACTS;
                             },
                             [](MPT_CONTACT_INFO& c) { return c.Name; }, 16,
                             [](MPT_CONTACT_INFO& c, int n) { c.ContactNumber = uint16_t(n); },
                             [](MPT_CONTACT_INFO& c) {
                                 std::memset(static_cast<void*>(&c), 0, sizeof c);
                                 c.CallType = 0;
                             }}));
    tables.push_back(Listed("ZN", image.m_zones,
                            {[](const ZONE_INFO&) { return true; }, [](ZONE_INFO& z) { return z.Name; },
                             RECORD_NAME_UNITS, [](ZONE_INFO& z, int n) { z.ZoneNumber = uint16_t(n); }}));
    tables.push_back(
        Listed("SL", image.m_scanLists,
               {[](const SCAN_LIST_INFO&) { return true; }, [](SCAN_LIST_INFO& l) { return l.Name; },
                RECORD_NAME_UNITS, [](SCAN_LIST_INFO& l, int n) { l.ListNumber = uint16_t(n); }}));
    tables.push_back(
        Listed("RL", image.m_roamLists,
               {[](const ROAM_LIST_INFO&) { return true; }, [](ROAM_LIST_INFO& l) { return l.Name; },
                RECORD_NAME_UNITS, [](ROAM_LIST_INFO& l, int n) { l.ListNumber = uint16_t(n); },
                [&image](ROAM_LIST_INFO& l) {
                    const std::vector<uint16_t> roam = RoamEligibleChannels(image);
                    StoreRoamList(l, 0, true, u"Roam"_qs, {-120, -80, 10},
                                  std::vector<uint16_t>(roam.begin(), roam.begin() + !roam.empty()));
                }}));
    return tables;
}

// One table freed under every page of an image, by its tag.
struct SourceCase {
    const char* name;
    const char* model;
    int subType;
    bool pdt;
    const char* conformanceImage; // the conformance case of the same image
    const char* table;
};
std::vector<SourceCase> SourceCases()
{
    // The tables whose records a page other than their own lists on these images; the others are
    // listed there only by the page that keeps them or in a grid's cell editor.
    const char* const listed[] = {"CH", "CT", "PT", "ML", "MC"};
    std::vector<SourceCase> cases;
    for (const SourceCase image :
         {SourceCase{"Vr605Defaults", "VR605", 0x04, false, "Vr605Defaults", nullptr},
          SourceCase{"PortableDefaults", "VR615", 0x04, false, "PortableDefaults", nullptr},
          SourceCase{"PortablePdtDefaults", "VR615", 0x04, true, "PortablePdt", nullptr}})
        for (const char* table : listed) {
            SourceCase c = image;
            c.table = table;
            cases.push_back(c);
        }
    return cases;
}
void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name << ' ' << c.table;
}

class PageListSources : public PageConformance, public ::testing::WithParamInterface<SourceCase> {
protected:
    QMdiSubWindow* openPage(int command)
    {
        QMdiSubWindow* window = m_frame->OnPageCommand(command);
        QCoreApplication::processEvents();
        return window;
    }
};

// The commands that open a row's page on each of its tables: one for each group-list region or kind,
// else the first.
std::vector<int> OpeningCommands(const PageRegistration& row)
{
    std::vector<int> commands;
    std::set<int> regions;
    for (const PageCommand& command : row.commands)
        if (command.region >= 0 && regions.insert(command.region).second)
            commands.push_back(command.id);
    if (commands.empty())
        commands.push_back(row.commands.front().id);
    return commands;
}

// Every registered page on each table it may show, whatever it declares: a record of one table
// lists are filled from goes free under it and a new one is added, as the channel, contact and list
// pages do while the page stays open. Once the page is active again no list offers the record that
// went free, and its lists show what a page opened afresh shows, the added record among them. The
// page that keeps the table is left out: a change of its own records shows there whatever it
// watches.
TEST_P(PageListSources, NoListOffersAFreedRecordAndEachShowsAnAddedOne)
{
    const SourceCase& c = GetParam();
    useImage(c.model, c.subType, 1, 400, 470);
    if (c.pdt)
        m_image->m_signalDigital.protocol = PROTOCOL_PDT;
    const ImageCase* conformance =
        std::find_if(std::begin(kImages), std::end(kImages),
                     [&c](const ImageCase& i) { return std::string_view(i.name) == c.conformanceImage; });
    ASSERT_NE(conformance, std::end(kImages));
    CMachineData& image = *m_image;
    const std::vector<std::unique_ptr<ListedTable>> tables = ListedTables(image);
    for (const auto& table : tables)
        ASSERT_TRUE(table->Prepare()) << table->Tag();
    const auto freed = std::find_if(tables.begin(), tables.end(),
                                    [&c](const auto& t) { return std::string_view(t->Tag()) == c.table; });
    ASSERT_NE(freed, tables.end());
    ListedTable& table = **freed;
    std::copy(std::begin(image.m_channels), std::end(image.m_channels), image.m_channelsRef);
    const auto start = std::make_unique_for_overwrite<CMachineTables>();
    *start = image;
    olvy::setClockForTests([] { return QDateTime(QDate(2024, 3, 9), QTime(7, 8, 9)); });
    createFrame();
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));

    int offeredGone = 0, shownAdded = 0;
    const auto named = [](const QStringList& entries, const QString& word) {
        return entries.filter(word).join(u", ").toStdString();
    };
    for (const PageRegistration& row : PageRegistrations()) {
        if (IsRepeaterPage(row) || !IsBuilt(row) || !OpensOnThisImage(row) ||
            NormalisesOnOpen(*conformance, row))
            continue;
        for (int command : OpeningCommands(row)) {
            SCOPED_TRACE(std::string(row.pageClass) + ' ' + std::to_string(command));
            static_cast<CMachineTables&>(image) = *start;
            QMdiSubWindow* window = openPage(command);
            ASSERT_NE(window, nullptr);
            QWidget* page = window->widget();
            const auto* view = qobject_cast<CPageView*>(page);
            const auto [records, bytes] = table.Records();
            // Left out: the page that keeps the table, and a page whose lists offer none of its
            // records (the one that goes is offered wherever the table is listed).
            if ((view && view->DeclaredParts().Owns(records, bytes)) ||
                named(Offered(page), table.Gone()).empty()) {
                closeAll();
                continue;
            }
            ++offeredGone;
            deactivate(*m_frame);
            table.FreeAndAdd();
            std::copy(std::begin(image.m_channels), std::end(image.m_channels), image.m_channelsRef);
            activate(*m_frame, page);
            const QStringList synced = Offered(page);
            EXPECT_EQ(named(synced, table.Gone()), "") << "a list offers a record that went free";
            closeAll();
            window = openPage(command);
            ASSERT_NE(window, nullptr);
            const QStringList afresh = Offered(window->widget());
            if (!named(afresh, table.Added()).empty())
                ++shownAdded;
            EXPECT_EQ(named(synced, table.Added()), named(afresh, table.Added()))
                << "the lists show the added record as a page opened afresh does";
            closeAll();
        }
    }
    // Some page besides the table's own offers its records, so the check above can see a list
    // that misses the change.
    EXPECT_GT(offeredGone, 0);
    EXPECT_GT(shownAdded, 0);
}

INSTANTIATE_TEST_SUITE_P(Images, PageListSources, ::testing::ValuesIn(SourceCases()),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                             return std::string(info.param.name) + '_' + info.param.table;
                         });

// The entry picked in each list box of a page: its id and the picked entry's data ("-" none).
std::map<QString, QString> Picks(QWidget* page)
{
    std::map<QString, QString> picks;
    for (QListWidget* list : page->findChildren<QListWidget*>())
        if (list->isVisibleTo(page))
            picks[list->objectName()] =
                list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : u"-"_qs;
    return picks;
}
std::string Described(const std::map<QString, QString>& picks)
{
    QStringList out;
    for (const auto& [id, data] : picks)
        out << id + u'=' + data;
    return out.join(u' ').toStdString();
}

// The list pages of the portable, trunking, mobile, PDT and VR605 images.
const ImageCase kPickImages[] = {kImages[1], kImages[2], kImages[4], kImages[7], kImages[9]};

class PageShownAgain : public PageConformanceOnImage {};

// Every page with list boxes, on each table it may show: the last entry of each list picked, then
// another window made active and the page brought back by its tree item (or its command where the
// tree has none), by the Window menu, and, for a page of several regions, shown for another region
// and then for this one again: each way back shows the same page with the same entries picked.
TEST_P(PageShownAgain, EveryWayBackKeepsTheEntriesPicked)
{
    openFrameOn(image());
    if (HasFatalFailure())
        return;
    // Every table lists are filled from gives them a few records.
    for (const auto& table : ListedTables(*m_image))
        if (table->Prepare())
            table->Grow(3);
    std::copy(std::begin(m_image->m_channels), std::end(m_image->m_channels), m_image->m_channelsRef);
    m_frame->RebuildTreeAndMenu();
    int listPages = 0;
    const std::vector<PageRegistration>& rows = PageRegistrations();
    for (size_t index = 0; index < rows.size(); ++index) {
        const PageRegistration& row = rows[index];
        if (!InShard(GetParam(), index) || IsRepeaterPage(row) || !IsBuilt(row) || !OpensOnThisImage(row) ||
            NormalisesOnOpen(image(), row))
            continue;
        for (int command : OpeningCommands(row)) {
            SCOPED_TRACE(std::string(row.pageClass) + ' ' + std::to_string(command));
            QMdiSubWindow* window = m_frame->OnPageCommand(command);
            ASSERT_NE(window, nullptr);
            QCoreApplication::processEvents();
            QWidget* page = window->widget();
            bool picked = false;
            for (QListWidget* list : page->findChildren<QListWidget*>())
                if (list->isVisibleTo(page) && list->isEnabled() && list->count() >= 2) {
                    clickRow(list, list->count() - 1);
                    picked = true;
                }
            if (!picked) {
                closeAll();
                continue;
            }
            ++listPages;
            const std::map<QString, QString> before = Picks(page);
            // A page made for one region of several is made again when shown for another region.
            const std::vector<int> regions = OpeningCommands(row);
            const auto otherRegion =
                std::find_if(regions.begin(), regions.end(), [command](int c) { return c != command; });
            enum Way { TreeItem, WindowMenu, OtherRegion };
            for (const Way way : {TreeItem, WindowMenu, OtherRegion}) {
                if (way == OtherRegion && otherRegion == regions.end())
                    continue;
                SCOPED_TRACE(way == TreeItem     ? "tree item"
                             : way == WindowMenu ? "Window menu"
                                                 : "another region and back");
                deactivate(*m_frame);
                if (way == WindowMenu) {
                    activate(*m_frame, page);
                } else if (way == OtherRegion) {
                    ASSERT_NE(m_frame->OnPageCommand(*otherRegion), nullptr);
                    QCoreApplication::processEvents();
                    m_frame->OnPageCommand(command);
                } else if (treeItemOf(*m_frame, command) != nullptr) {
                    ASSERT_NO_FATAL_FAILURE(clickTreeItem(*m_frame, command));
                } else {
                    m_frame->OnPageCommand(command);
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QMdiSubWindow* active = m_frame->PageArea()->activeSubWindow();
                ASSERT_NE(active, nullptr);
                EXPECT_EQ(Described(Picks(active->widget())), Described(before));
                page = active->widget();
            }
            closeAll();
        }
    }
    RecordProperty("listPages", listPages);
}

INSTANTIATE_TEST_SUITE_P(Images, PageShownAgain,
                         ::testing::ValuesIn(Sharded(std::begin(kPickImages), std::end(kPickImages))),
                         CaseName);

// One table whose records other pages name: every record in use renamed as its own page would,
// to the marker, the table's tag and the record's position ("YCT3").
struct NamedTable {
    const char* tag;
    std::function<void(QChar marker)> rename;
    const void* records; // where the table lies in the image
    size_t bytes;
};
template <class Rec, size_t N, size_t Units>
NamedTable Named(const char* tag, Rec (&records)[N], char16_t (Rec::*name)[Units])
{
    return {tag,
            [&records, name, tag](QChar marker) {
                for (size_t i = 0; i < N; ++i)
                    if (records[i].isUsed())
                        StoreRecordName(records[i].*name, int(Units),
                                        marker + QLatin1String(tag) + QString::number(i + 1));
            },
            records, sizeof records};
}
// Every table whose records have names.
std::vector<NamedTable> NamedTables(CMachineData& m)
{
    return {Named("CH", m.m_channels, &CHANNEL_INFO::Name),
            Named("ZN", m.m_zones, &ZONE_INFO::Name),
            Named("SL", m.m_scanLists, &SCAN_LIST_INFO::Name),
            Named("RL", m.m_roamLists, &ROAM_LIST_INFO::Name),
            Named("CT", m.m_digitalContacts, &DIGITAL_CONTACT_INFO::name),
            Named("RX", m.m_rxGroupLists, &RX_GROUP_LIST_INFO::name),
            Named("PT", m.m_pdtContacts, &PDT_CONTACT_INFO::name),
            Named("PG", m.m_pdtGroupLists, &TRUNK_GROUP_LIST_INFO::name),
            Named("ML", m.m_pdtMonitorGroupLists, &TRUNK_GROUP_LIST_INFO::name),
            Named("MG", m.m_mptWork.GroupLists, &TRUNK_GROUP_LIST_INFO::name),
            Named("MC", m.m_mptWork.Contacts, &MPT_CONTACT_INFO::Name),
            Named("TS", m.m_twoToneSystems, &TWO_TONE_SYSTEM_INFO::name),
            Named("TC", m.m_twoToneContacts, &TWO_TONE_CONTACT_INFO::name),
            Named("FC", m.m_fiveToneContacts, &FIVE_TONE_CONTACT_INFO::name),
            Named("FS", m.m_fiveToneStatus, &FIVE_TONE_STATUS_INFO::name),
            Named("DC", m.m_dtmfContacts, &DTMF_CONTACT_INFO::name),
            Named("MD", m.m_mdcContacts, &MDC_CONTACT_INFO::name),
            Named("MM", m.m_mdcShortMsgs, &MDC_SHORT_MSG_INFO::name),
            Named("MS", m.m_mdcStatus, &MDC_STATUS_INFO::name),
            Named("ED", m.m_emergencyDigital, &EMERGENCY_SYSTEM_INFO::Name),
            Named("EM", m.m_emergencyMdc, &EMERGENCY_SYSTEM_INFO::Name),
            Named("EF", m.m_emergencyFiveTone, &EMERGENCY_SYSTEM_INFO::Name),
            Named("EA", m.m_emergencyAnalog, &EMERGENCY_SYSTEM_INFO::Name),
            Named("EK", m.m_encryptKeys, &ENCRYPT_KEY_INFO::Name),
            Named("EX", m.m_encryptKeysEx, &ENCRYPT_KEY_EX_INFO::Name)};
}

// Records that name records of other tables, so that the pages showing those names have some to
// show: each digital and relay channel a contact, an RX group list and a scan list, each analog
// channel a scan list, each telemetry entry a contact and a channel, each PDT contact a key; the
// records named are those in use, in turn (an RX group list and a key made where the image has
// none).
void NameRecordsInUse(CMachineData& m)
{
    const auto inUse = [](const auto& records) {
        std::vector<int> positions;
        for (size_t i = 0; i < std::size(records); ++i)
            if (records[i].isUsed())
                positions.push_back(int(i) + 1);
        return positions;
    };
    if (inUse(m.m_rxGroupLists).empty() && !inUse(m.m_digitalContacts).empty()) {
        RX_GROUP_LIST_INFO& l = m.m_rxGroupLists[0];
        fillFree(l);
        l.inUse = 0;
        StoreRecordName(l.name, RECORD_NAME_UNITS, u"List"_qs);
        l.members[0] = uint16_t(inUse(m.m_digitalContacts).front());
        l.memberCount = 1;
        l.listNumber = 1;
    }
    const std::vector<int> contacts = inUse(m.m_digitalContacts);
    const std::vector<int> groupLists = inUse(m.m_rxGroupLists);
    const std::vector<int> scanLists = inUse(m.m_scanLists);
    const std::vector<int> channels = inUse(m.m_channels);
    const std::vector<int> roamLists = inUse(m.m_roamLists);
    if (inUse(m.m_encryptKeys).empty()) {
        ENCRYPT_KEY_INFO& k = m.m_encryptKeys[0];
        k = {};
        k.KeyNumber = 1;
        k.LengthCode = 0;
        k.Algorithm = 1;
        StoreRecordName(k.Name, int(std::size(k.Name)), u"Key"_qs);
    }
    const std::vector<int> keys = inUse(m.m_encryptKeys);
    const auto nth = [](const std::vector<int>& positions, size_t k, int none) {
        return positions.empty() ? none : positions[k % positions.size()];
    };
    for (size_t i = 0; i < std::size(m.m_channels); ++i) {
        CHANNEL_INFO& ch = m.m_channels[i];
        if (!ch.isUsed())
            continue;
        ch.ScanList = uint8_t(nth(scanLists, i, 0));
        if (ch.Kind != CHANNEL_KIND_ANALOG) {
            ch.TxContact = uint16_t(m.m_digitalContacts[nth(contacts, i, 1) - 1].contactNumber);
            ch.RxGroupList = uint16_t(nth(groupLists, i, 0xFFFF));
            // Every other one a roaming list in place of the scan list.
            if (i % 2 == 1 && !roamLists.empty()) {
                ch.ScanList = 0;
                ch.RoamList = uint8_t(nth(roamLists, i, 0));
            }
        }
    }
    for (size_t e = 0; e < std::size(m.m_telemetry.entries); ++e) {
        m.m_telemetry.entries[e].contactNumber = uint16_t(nth(contacts, e, 0));
        m.m_telemetry.entries[e].channelNumber = uint16_t(nth(channels, e, 0));
    }
    for (size_t i = 0; i < std::size(m.m_pdtContacts); ++i)
        if (m.m_pdtContacts[i].isUsed() && !keys.empty())
            m.m_pdtContacts[i].keyNumber = m.m_encryptKeys[nth(keys, i, 1) - 1].KeyNumber;
}

// The entries where what a page shows differs from what it should show, as "index: shown | expected"
// (at most a few, and how many differ).
std::string Differences(const QStringList& shown, const QStringList& expected)
{
    QStringList out;
    int count = 0;
    for (qsizetype i = 0; i < std::max(shown.size(), expected.size()); ++i) {
        const QString a = i < shown.size() ? shown[i] : u"(none)"_qs;
        const QString b = i < expected.size() ? expected[i] : u"(none)"_qs;
        if (a != b && ++count <= 4)
            out << QStringLiteral("%1: %2 | %3").arg(i).arg(a, b);
    }
    if (count > 4)
        out << QStringLiteral("... %1 in all").arg(count);
    return out.join(u'\n').toStdString();
}

class PageNamesFollow : public PageConformanceOnImage {};

// Every registered page, on each table of another page whose names it shows: every record in use
// of that table renamed by another writer (the table's own page) while the page is not active.
// Once the page is active again, every grid cell, list entry and field that showed an old name
// shows the new one, and nothing else changed.
TEST_P(PageNamesFollow, EveryShownNameFollowsItsTable)
{
    openFrameOn(image());
    if (HasFatalFailure())
        return;
    NameRecordsInUse(*m_image);
    const std::vector<NamedTable> tables = NamedTables(*m_image);
    for (const NamedTable& table : tables)
        table.rename(u'Y');
    std::copy(std::begin(m_image->m_channels), std::end(m_image->m_channels), m_image->m_channelsRef);
    m_frame->RebuildTreeAndMenu();
    const auto start = std::make_unique_for_overwrite<CMachineTables>();
    *start = *m_image;
    const auto renameUnder = [this](QWidget* page, const NamedTable& table, QChar marker) {
        deactivate(*m_frame);
        table.rename(marker);
        std::copy(std::begin(m_image->m_channels), std::end(m_image->m_channels), m_image->m_channelsRef);
        activate(*m_frame, page);
    };
    QStringList followed;
    const std::vector<PageRegistration>& rows = PageRegistrations();
    for (size_t index = 0; index < rows.size(); ++index) {
        const PageRegistration& row = rows[index];
        if (!InShard(GetParam(), index) || IsRepeaterPage(row) || !IsBuilt(row) || !OpensOnThisImage(row) ||
            NormalisesOnOpen(image(), row))
            continue;
        for (int command : OpeningCommands(row)) {
            SCOPED_TRACE(std::string(row.pageClass) + ' ' + std::to_string(command));
            static_cast<CMachineTables&>(*m_image) = *start;
            QMdiSubWindow* window = m_frame->OnPageCommand(command);
            ASSERT_NE(window, nullptr);
            QCoreApplication::processEvents();
            QWidget* page = window->widget();
            const auto* view = qobject_cast<CPageView*>(page);
            // The tables renamed one after the other: each time only that table's names change.
            QStringList expected = Shown(page);
            for (const NamedTable& table : tables) {
                const QString old = u'Y' + QLatin1String(table.tag);
                // Left out: the page that keeps the table, which shows any change of its records.
                if ((view && view->DeclaredParts().Owns(table.records, table.bytes)) ||
                    expected.filter(old).isEmpty())
                    continue;
                SCOPED_TRACE(table.tag);
                followed << QLatin1String(row.pageClass) + u' ' + QLatin1String(table.tag);
                renameUnder(page, table, u'Z');
                expected.replaceInStrings(old, u'Z' + QLatin1String(table.tag));
                EXPECT_EQ(Differences(Shown(page), expected), "") << "shown | the names the tables hold";
            }
            closeAll();
        }
    }
    RecordProperty("followed", followed.join(u", ").toStdString());
}

// The list pages' images, and the one whose PDT contacts name their keys. A page is shown again
// once for each table it names: twice the shards of the other checks keep cases short.
const ImageCase kNameImages[] = {kImages[1], kImages[2], kImages[4], kImages[7], kImages[9], kImages[11]};
INSTANTIATE_TEST_SUITE_P(Images, PageNamesFollow,
                         ::testing::ValuesIn(Sharded(std::begin(kNameImages), std::end(kNameImages),
                                                     2 * kShards)),
                         CaseName);

// The images Cancel is tried on: a page is opened on the case's image, and the image of the
// same model in the other state (defaults or full) gives the parts an edit puts in.
const ImageCase kCancelImages[] = {kImages[1], kImages[4], kImages[6], kImages[9], kImages[10]};
// Each page is opened, edited and cancelled: twice the shards of the other checks keep cases short.
constexpr int kCancelShards = 2 * kShards;
std::vector<ShardCase> CancelCases()
{
    std::vector<ShardCase> cases;
    for (const ImageCase& c : kCancelImages)
        for (int shard = 0; shard < kCancelShards; ++shard)
            cases.push_back({c, shard, kCancelShards});
    return cases;
}

class PageCancelOnImage : public PageConformanceOnImage {};

// Every registered page whose Cancel is visible: a check box clicked and every part the page owns
// changed, as the page's own actions would change them; Cancel leaves the image as the visit found
// it and not marked modified. A page without a visible Cancel passes.
TEST_P(PageCancelOnImage, AVisibleCancelUndoesTheVisit)
{
    const ImageCase& c = image();
    putMarker(c, true);
    useImage(c.model, c.subType, c.signalSystem, 400, 470);
    if (!c.full)
        FillImage(*m_image);
    std::unique_ptr<CMachineData> other = std::move(m_image);
    openFrameOn(c);
    if (HasFatalFailure())
        return;
    if (c.pdt)
        other->m_signalDigital.protocol = PROTOCOL_PDT;
    const char* base = reinterpret_cast<const char*>(m_image.get());
    const char* source = reinterpret_cast<const char*>(other.get());
    const QString cancelText = theUf.LoadLangString(90001);
    int cancelled = 0;
    const std::vector<PageRegistration>& rows = PageRegistrations();
    for (size_t index = 0; index < rows.size(); ++index) {
        const PageRegistration& row = rows[index];
        if (int(index % kCancelShards) != GetParam().shard || IsRepeaterPage(row) || !IsBuilt(row) ||
            !OpensOnThisImage(row) || NormalisesOnOpen(c, row))
            continue;
        SCOPED_TRACE(row.pageClass);
        const QByteArray before = bytes();
        g_bModified = 0;
        QMdiSubWindow* window = m_frame->OnPageCommand(row.commands.front().id);
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        auto* page = qobject_cast<CPageView*>(window->widget());
        QPushButton* cancel = nullptr;
        if (page)
            for (QPushButton* b : page->findChildren<QPushButton*>())
                if (b->isVisibleTo(page) && b->text() == cancelText)
                    cancel = b;
        if (cancel == nullptr) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            continue;
        }
        ++cancelled;
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            if (box->isVisibleTo(page) && box->isEnabledTo(page)) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
                break;
            }
        const CPageSnapshot& parts = page->DeclaredParts();
        for (size_t part = 0; part < parts.Count(); ++part) {
            const auto at = static_cast<const char*>(parts.Address(part)) - base;
            if (!parts.Watched(part) && at >= 0 && size_t(at) < sizeof(CMachineData))
                parts.Overwrite(part, source + at);
        }
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_frame->PageArea()->subWindowList().isEmpty()) << "Cancel closes the page";
        EXPECT_TRUE(bytes() == before) << "Cancel kept an edit";
        EXPECT_EQ(g_bModified, 0);
        closeAll();
    }
    RecordProperty("pagesWithCancel", cancelled);
}

INSTANTIATE_TEST_SUITE_P(Images, PageCancelOnImage, ::testing::ValuesIn(CancelCases()),
                         [](const ::testing::TestParamInfo<ShardCase>& info) {
                             return std::string(info.param.image.name) + '_' +
                                    std::to_string(info.param.shard + 1) + "of" +
                                    std::to_string(kCancelShards);
                         });

// The images a page is edited and saved on: the trunking portable, the mobile, the network
// handheld (its dual-mode and trunk channel pages) and a trunking QJ205F.
const ImageCase kSavedImages[] = {kImages[2],
                                  kImages[4],
                                  {"HandheldFull", "QM48", 0x04, true},
                                  {"AnalogEmergencyTrunking", "QJ205F", 0x14, true}};
constexpr int kSavedShards = 2 * kShards;

class PageSavedOnImage : public PageConformanceOnImage {
protected:
    // Every part the page owns set from the source image, as an edit of the page's own would.
    void putOwnParts(const CPageView& page, const CMachineData& source)
    {
        const char* base = reinterpret_cast<const char*>(m_image.get());
        const CPageSnapshot& parts = page.DeclaredParts();
        for (size_t part = 0; part < parts.Count(); ++part) {
            const auto at = static_cast<const char*>(parts.Address(part)) - base;
            if (!parts.Watched(part) && at >= 0 && size_t(at) < sizeof(CMachineData))
                parts.Overwrite(part, reinterpret_cast<const char*>(&source) + at);
        }
    }
};

// Every registered page, its own parts changed while it is open: saved with File > Save, the page
// is clean, so closing it leaves the document unmodified; changed again and closed, the document is
// modified and the close of the program asks about it.
TEST_P(PageSavedOnImage, APageSavedIsCleanAndAChangeAfterIsAskedAbout)
{
    const ImageCase& c = image();
    putMarker(c, true);
    useImage(c.model, c.subType, c.signalSystem, 400, 470);
    if (!c.full)
        FillImage(*m_image);
    std::unique_ptr<CMachineData> other = std::move(m_image);
    openFrameOn(c);
    if (HasFatalFailure())
        return;
    QStringList asked;
    m_frame->SetQuestionForTests([&asked](const QString& question) {
        asked << question;
        return false;
    });
    g_strFileName = m_dir.filePath(u"saved.dat"_qs);
    ASSERT_TRUE(m_frame->SaveFile());
    const QString changed = theUf.LoadLangString(203);
    int pages = 0;
    const auto before = std::make_unique<CMachineData>();
    const std::vector<PageRegistration>& rows = PageRegistrations();
    for (size_t index = 0; index < rows.size(); ++index) {
        const PageRegistration& row = rows[index];
        if (int(index % kSavedShards) != GetParam().shard || IsRepeaterPage(row) || !IsBuilt(row) ||
            !OpensOnThisImage(row))
            continue;
        SCOPED_TRACE(row.pageClass);
        *before = *m_image;
        const QByteArray saved = bytes();
        QMdiSubWindow* window = m_frame->OnPageCommand(row.commands.front().id);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CPageView*>(window->widget());
        ASSERT_NE(page, nullptr);
        QCoreApplication::processEvents();
        deactivate(*m_frame);
        putOwnParts(*page, *other);
        if (bytes() == saved) {
            closeAll();
            continue; // both images hold the same there: nothing to save
        }
        ++pages;
        activate(*m_frame, page);
        ASSERT_TRUE(m_frame->SaveFile());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g_bModified, 0) << "the page was saved";

        window = m_frame->OnPageCommand(row.commands.front().id);
        ASSERT_NE(window, nullptr);
        page = qobject_cast<CPageView*>(window->widget());
        QCoreApplication::processEvents();
        deactivate(*m_frame);
        putOwnParts(*page, *before);
        closeAll();
        EXPECT_EQ(g_bModified, 1) << "the change after the save";
        asked.clear();
        EXPECT_TRUE(m_frame->QuerySaveModified());
        EXPECT_EQ(asked, QStringList{changed});
        ASSERT_TRUE(m_frame->SaveFile());
    }
    RecordProperty("pagesSaved", pages);
}

INSTANTIATE_TEST_SUITE_P(Images, PageSavedOnImage,
                         ::testing::ValuesIn(Sharded(std::begin(kSavedImages), std::end(kSavedImages),
                                                     kSavedShards)),
                         CaseName);

// A command opens one class unless a choice names a second one for some images.
TEST(PageRegistrationTable, EveryCommandHasOnePlainClass)
{
    std::map<int, std::string> plain;
    std::set<std::string> classes;
    for (const PageRegistration& row : PageRegistrations()) {
        EXPECT_TRUE(classes.insert(row.pageClass).second) << row.pageClass << " has two rows";
        if (row.choice != PageChoice::None)
            continue;
        for (const PageCommand& command : row.commands) {
            EXPECT_TRUE(plain.emplace(command.id, row.pageClass).second)
                << command.id << " opens " << plain[command.id] << " and " << row.pageClass;
        }
    }
    for (const PageRegistration& row : PageRegistrations())
        for (const PageCommand& command : row.commands)
            EXPECT_TRUE(plain.count(command.id)) << row.pageClass << ": " << command.id;
}

// Pictures of the frame with each page open, in English and Chinese, for a person to look at:
// OLVY_PAGE_SHOTS=DIR names the folder; without it the test is skipped.
TEST_F(PageConformance, Screenshots)
{
    const QString dir = qEnvironmentVariable("OLVY_PAGE_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
    // OLVY_PAGE_SHOTS_MODEL names another model than the common portable.
    const QByteArray model = qEnvironmentVariable("OLVY_PAGE_SHOTS_MODEL", u"VR615"_qs).toLatin1();
    // OLVY_PAGE_SHOTS_FIVE_TONE=1: the 5-tone sub-type, whose pages differ.
    const bool fiveTone = qEnvironmentVariableIntValue("OLVY_PAGE_SHOTS_FIVE_TONE") != 0;
    useImage(model.constData(), fiveTone ? 0x02 : 0x04, fiveTone ? 2 : 1, 400, 470);
    FillImage(*m_image);
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        createFrame();
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        for (const PageRegistration& row : PageRegistrations()) {
            if (!IsBuilt(row) || !OpensOnThisImage(row))
                continue;
            ASSERT_NE(m_frame->OnPageCommand(row.commands.front().id), nullptr);
            QCoreApplication::processEvents();
            const QString name =
                QStringLiteral("%1/%2-%3.png")
                    .arg(dir, base == 200000 ? u"en"_qs : u"zh"_qs, QLatin1String(row.pageClass));
            EXPECT_TRUE(m_frame->grab().save(name)) << name.toStdString();
            closeAll();
        }
        m_frame.reset();
    }
}

// The repeater's pages over a default document and a full one (a channel of every kind): every
// item of the repeater tree clicked, the page it opens closed by its OK button or its window's
// close box; each page is a registered repeater page with its row's caption, and the document's
// text and the modified flags stay as they were.
class RepeaterPageConformance : public RepeaterFrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RepeaterPageConformance, EveryRepeaterPageOpensAndClosesWithoutChangingTheDocument)
{
    const bool full = GetParam();
    openFrame(QString());
    if (full) {
        for (int kind : {1, 2, 3})
            ASSERT_GE(g_RepeaterData.AddChannel(kind), 0);
        m_frame->RebuildTreeAndMenu();
        g_pRepeaterIni->bModified = 0;
        g_bModified = 0;
    }
    const QString before = documentText();
    auto* tree = m_frame->EditTree();
    ASSERT_NE(tree, nullptr);
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.push_back(*it);
    std::set<std::string> opened;
    const QString ok = theUf.LoadLangString(90008);
    for (QTreeWidgetItem* item : items) {
        SCOPED_TRACE(item->text(0).toStdString());
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow*> open = m_frame->PageArea()->subWindowList();
        if (open.isEmpty())
            continue; // a folder, or a node with no page
        ASSERT_EQ(open.size(), 1);
        QWidget* page = open.front()->widget();
        const PageRegistration* row = FindPageRegistration(page->objectName());
        ASSERT_NE(row, nullptr) << page->objectName().toStdString();
        EXPECT_TRUE(IsRepeaterPage(*row));
        EXPECT_EQ(qobject_cast<CPlaceholderPage*>(page), nullptr) << "a registered page is built";
        EXPECT_EQ(page->windowTitle(), RegisteredCaption(*row));
        opened.insert(row->pageClass);
        EXPECT_EQ(SpinsApartFromFields(page).join(u", ").toStdString(), "") << "spin arrows apart";
        QPushButton* close = nullptr;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->isVisibleTo(page) && b->isEnabled() && b->text() == ok)
                close = b;
        // An OK button that only confirms (the repeater's information page) leaves the close box.
        if (close)
            QTest::mouseClick(close, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (!m_frame->PageArea()->subWindowList().isEmpty())
            m_frame->PageArea()->subWindowList().front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_frame->PageArea()->subWindowList().isEmpty());
        EXPECT_EQ(g_pRepeaterIni->bModified, 0);
        EXPECT_EQ(g_bModified, 0);
        EXPECT_EQ(documentText(), before);
    }
    for (const PageRegistration& row : PageRegistrations())
        if (IsRepeaterPage(row) && (full || std::string(row.pageClass) != "CChnFrq"))
            EXPECT_TRUE(opened.count(row.pageClass)) << row.pageClass << " opened from no tree item";
}

INSTANTIATE_TEST_SUITE_P(Documents, RepeaterPageConformance, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Full" : "Default");
                         });

namespace {

// The next entry of a list picked as a user picks it.
void pickNext(QComboBox* list)
{
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 1);
    const int index = (list->currentIndex() + 1) % list->count();
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// A text typed into a field, which is then left with Tab.
void typeAndTab(QWidget* page, int id, const QString& text)
{
    auto* edit = page->findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

template <class T> T* child(QWidget* page, int id)
{
    return page->findChild<T*>(QString::number(id));
}

// A box ticked by a click on its square.
void tick(QWidget* page, int id)
{
    auto* box = child<QCheckBox>(page, id);
    ASSERT_NE(box, nullptr) << id;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// One edit as a user makes it on each repeater page that edits something: a name typed, a box
// ticked, an entry picked in a list or in a grid cell's list.
const std::map<std::string, std::function<void(QWidget*)>>& RepeaterEdits()
{
    static const std::map<std::string, std::function<void(QWidget*)>> edits = {
        {"CCommonSet", [](QWidget* page) { typeAndTab(page, 3245, u"Hilltop"_qs); }},
        {"CNetSet", [](QWidget* page) { typeAndTab(page, 3604, u"site"_qs); }},
        {"CFanCtrl", [](QWidget* page) { pickNext(child<QComboBox>(page, 3577)); }},
        {"CDialPlan", [](QWidget* page) { tick(page, 3676); }},
        {"CAccySetting", [](QWidget* page) { pickNext(child<QComboBox>(page, 3689)); }},
        {"CRepeaterToneFrm",
         [](QWidget* page) {
             auto* tones = static_cast<CRepeaterToneFrm*>(page);
             tick(page, 1015);
             clickCell(tones->Grid(), 1, 1);
             pickNext(tones->TypeList());
         }},
        {"CRepeaterChnInfo",
         [](QWidget* page) {
             auto* list = static_cast<CRepeaterChnInfo*>(page);
             clickCell(list->Grid(), 1, kRlPower);
             pickNext(list->CellCombo());
         }},
        {"CChnFrq", [](QWidget* page) { pickNext(child<QComboBox>(page, CChnFrq::kPowerId)); }},
    };
    return edits;
}

class RepeaterPageEdits : public RepeaterFrameTest {
protected:
    // The frame over a document with a channel of every kind, saved under a name, nothing
    // modified; the questions it asks are collected and answered No.
    void openSavedFrame()
    {
        openFrame(QString());
        for (int kind : {1, 2, 3})
            ASSERT_GE(g_RepeaterData.AddChannel(kind), 0);
        m_frame->RebuildTreeAndMenu();
        g_strFileName = QDir(g_strStartDir).filePath(u"site.ini"_qs);
        m_frame->SetQuestionForTests([this](const QString& question) {
            m_asked << question;
            return false;
        });
        ASSERT_TRUE(m_frame->SaveFile());
        m_asked.clear();
    }
    // The page a click on the tree item of the code opens.
    QWidget* openFromTree(int code)
    {
        QTreeWidget* tree = m_frame->EditTree();
        QTreeWidgetItem* item = FindTreeItem(tree, code);
        if (item == nullptr)
            return nullptr;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QCoreApplication::processEvents();
        QMdiSubWindow* window = m_frame->RepeaterPageWindow(code);
        return window ? window->widget() : nullptr;
    }
    QStringList m_asked;
};

} // namespace

// Every repeater page that edits something, one edit as a user makes it: File > Exit asks about it;
// saved with File > Save first, the page is clean and File > Exit asks nothing.
TEST_F(RepeaterPageEdits, AnEditOnEveryPageIsAskedAboutAtExitUnlessSaved)
{
    const QString changed = theUf.LoadLangString(203);
    std::set<std::string> edited;
    for (int code = 1; code < kRepeaterChannelCode + 3; ++code) {
        for (bool saved : {false, true}) {
            openSavedFrame();
            if (HasFatalFailure())
                return;
            QWidget* page = openFromTree(code);
            if (page == nullptr)
                break; // a node that opens no page
            const std::string pageClass = page->objectName().toStdString();
            SCOPED_TRACE(pageClass + (saved ? " saved" : ""));
            const auto edit = RepeaterEdits().find(pageClass);
            if (edit == RepeaterEdits().end()) {
                // A page without an edit of its own shows what the repeater reported and edits nothing.
                EXPECT_EQ(pageClass, "CRepeaterInfo");
                for (QLineEdit* field : page->findChildren<QLineEdit*>())
                    EXPECT_TRUE(field->isReadOnly() || !field->isEnabled())
                        << field->objectName().toStdString();
                break;
            }
            const QString before = documentText();
            edit->second(page);
            QCoreApplication::processEvents();
            if (saved) {
                QAction* save = FindMenuAction(m_frame->menuBar(), CMainFrame::ID_FILE_SAVE);
                ASSERT_NE(save, nullptr);
                save->trigger();
            }
            const QString after = documentText();
            EXPECT_NE(after, before) << "the edit reached the document";
            EXPECT_TRUE(m_frame->close());
            EXPECT_EQ(m_asked, saved ? QStringList() : QStringList{changed});
            m_asked.clear();
            m_frame.reset();
            edited.insert(pageClass);
        }
    }
    for (const auto& [pageClass, edit] : RepeaterEdits())
        EXPECT_TRUE(edited.count(pageClass)) << pageClass << " opened from no tree item";
    for (const PageRegistration& row : PageRegistrations())
        if (IsRepeaterPage(row) && IsBuilt(row) && std::string(row.pageClass) != "CRepeaterInfo")
            EXPECT_TRUE(RepeaterEdits().count(row.pageClass)) << row.pageClass << " has no edit";
}
