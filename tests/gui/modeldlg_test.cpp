/*
 * Drives CRadioModelDlg without running it modally: a test sets the entries of its combo boxes,
 * calls OnKindChange or OnModelChange to refill the lists that depend on them, and then calls
 * OnConfirm. The outcome is read from three places that have to agree: the dialog's result, the g_
 * globals, and the identity and settings in m_image. Two sets of questions are recorded apart, the
 * dialog's own about resetting the data in m_dlgAsked and those about unsaved work in m_asked.
 * Several tests open a second dialog after the first was confirmed, to show that the stored state
 * leads back to the same entries.
 */
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/repeater/repeaterdata.h"
#include "framefixture.h"
#include "gui/frame/menubar.h"
#include "gui/frame/modeldlg.h"
#include "testprint.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// Replaces the dialog's question box with a recorder, so OnConfirm runs through without waiting
// for a user. A test sets m_dlgAnswer before confirming and afterwards compares m_dlgAsked with
// the texts it expects, an empty list meaning that nothing was asked.
class ModelDialog : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        CRadioModelDlg::SetQuestionForTests([this](const QString& q) {
            m_dlgAsked << q;
            return m_dlgAnswer;
        });
    }
    void TearDown() override
    {
        // The installed function holds this fixture's pointer, so it has to go before the fixture
        // does; a later dialog would otherwise call into a destroyed object.
        CRadioModelDlg::SetQuestionForTests(nullptr);
        FrameFixture::TearDown();
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so a test
    // that needs the dependent lists refilled calls the change handler itself.
    static void choose(QComboBox* combo, int index) { combo->setCurrentIndex(index); }
    static QStringList items(const QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    // Opens an empty widget under command 7 as a stand-by page. PageWindow(7) then tells whether
    // the frame kept its pages, as after No, or closed them, as after an applied change.
    QMdiSubWindow* openPage()
    {
        return m_frame->OpenPage(7, [] { return new QWidget; });
    }

    QStringList m_dlgAsked;
    // No is the default answer, so a test that expects a change to be applied after the question
    // has to set this to true.
    bool m_dlgAnswer = false;
};

const char* const kAskModel =
    "Changing the model resets all data to the defaults of the new model. Continue?";

} // namespace

TEST_F(ModelDialog, OpensOnTheImagesModel)
{
    CRadioModelDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Radio Model"));
    EXPECT_EQ(dlg.KindList()->currentText(), QStringLiteral("Portable"));
    EXPECT_EQ(dlg.ModelList()->currentText(), QStringLiteral("VR415"));
    EXPECT_EQ(items(dlg.SignalList()), QStringList({"PDT/5-Tone", "PDT/MDC1200"}));
    EXPECT_EQ(dlg.SignalList()->currentText(), QStringLiteral("PDT/MDC1200"));
    EXPECT_EQ(items(dlg.BandList()), QStringList({"350 - 400 MHz"}));
    EXPECT_TRUE(dlg.BatteryList()->isHidden());
    // The label that belongs to the battery list is found by its object name, and it has to be
    // hidden together with the list.
    EXPECT_TRUE(dlg.findChild<QLabel*>(QStringLiteral("1877"))->isHidden());
}

TEST_F(ModelDialog, SettingsWithoutAChangeOrAnsweredNoLeaveEverything)
{
    QMdiSubWindow* page = openPage();
    // A copy, not a reference, so that the comparison at the end would notice a change made to the
    // image in between.
    const RADIO_IDENT_INFO ident = m_image->m_radioIdent;
    {
        CRadioModelDlg dlg;
        dlg.OnConfirm();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_TRUE(m_dlgAsked.isEmpty());
    }
    {
        CRadioModelDlg dlg;
        // The band list has one entry here, so index 0 is no change. The signalling set is what
        // differs: the dialog opened on PDT/MDC1200 at index 1, and index 0 is PDT/5-Tone. That
        // alone has to bring up the question, which is answered No.
        choose(dlg.BandList(), 0);
        choose(dlg.SignalList(), 0);
        dlg.OnConfirm();
        EXPECT_EQ(m_dlgAsked, QStringList{kAskModel});
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(m_frame->PageWindow(7), page);
    EXPECT_EQ(g_byRadioSubType, 20);
    EXPECT_EQ(g_nFreqNo, 3);
    EXPECT_TRUE(m_image->m_radioIdent == ident);
}

TEST_F(ModelDialog, YesRebuildsTheImageForTheChosenModel)
{
    openPage();
    // The name and both flags describe the old document. They are set here so that the checks
    // below can show that applying a model clears them.
    g_strFileName = path("old.dat");
    g_bModified = 1;
    g_bFromRadio = 1;
    m_dlgAnswer = true;
    CRadioModelDlg dlg;
    choose(dlg.KindList(), 1);
    dlg.OnKindChange();
    EXPECT_EQ(items(dlg.ModelList()),
              QStringList({"VB520N", "VB520K", "WB510N", "WB510K", "VB550", "VB550(Z)", "VS300"}));
    // The item data, not the index, carries the value that is stored: 4 becomes the sub-type and
    // the signalling system, and the band's 1 becomes g_nFreqNo with the limits 400 and 470.
    EXPECT_EQ(dlg.SignalList()->currentData().toInt(), 4);
    EXPECT_EQ(items(dlg.BandList()), QStringList({"136 - 174 MHz", "400 - 470 MHz", "450 - 520 MHz"}));
    EXPECT_EQ(dlg.BandList()->currentData().toInt(), 1);
    choose(dlg.BatteryList(), 1);
    dlg.OnConfirm();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The entry is called VB520N but the name stored is the base model VB520, both in the global
    // and in the image. Opening the dialog again therefore has to find the entry from the shorter
    // name.
    EXPECT_EQ(g_strModelName, QStringLiteral("VB520"));
    EXPECT_EQ(g_nRadioKind, 1);
    EXPECT_EQ(g_byRadioSubType, 4);
    EXPECT_EQ(g_nSignalSystem, 4);
    EXPECT_EQ(g_nFreqNo, 1);
    EXPECT_EQ(g_dMinRxFreq, 400.0);
    EXPECT_EQ(g_dMaxRxFreq, 470.0);
    EXPECT_EQ(g_dwIdentFreq, 49950000u);
    EXPECT_EQ(QString::fromUtf16(m_image->m_radioIdent.ModelName), QStringLiteral("VB520"));
    EXPECT_EQ(m_image->m_generalSettings.Misc.BatteryType, 1) << "stored although the list is hidden";
    EXPECT_TRUE(g_strFileName.isEmpty());
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(g_bFromRadio, 0);
    EXPECT_EQ(m_frame->PageWindow(7), nullptr);
    EXPECT_TRUE(m_frame->windowTitle().contains(QStringLiteral("(400-470MHz)")));
    EXPECT_FALSE(FindMenuAction(m_frame->menuBar(), 33971) == nullptr) << "the mobile's voice tool";

    // Opened again, the entry of the base model is selected.
    CRadioModelDlg again;
    EXPECT_EQ(again.KindList()->currentText(), QStringLiteral("Mobile"));
    EXPECT_EQ(again.ModelList()->currentText(), QStringLiteral("VB520N"));
}

TEST_F(ModelDialog, NewAppliesAtOnceAndRepeaterStoresItsModelSection)
{
    // With this flag set, OnConfirm skips both the test for a change and the question. m_dlgAnswer
    // stays false in the whole test, so neither dialog could apply anything if the question were
    // still asked.
    g_bFileNewDialog = 1;
    {
        // Unchanged, but New applies without asking.
        CRadioModelDlg dlg;
        // Index -1 means that nothing is selected; it is stored as 0xFF, which is -1 cut to a
        // byte.
        choose(dlg.BatteryList(), -1);
        g_bModified = 1;
        dlg.OnConfirm();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(m_dlgAsked.isEmpty());
        EXPECT_EQ(g_bModified, 0);
        EXPECT_EQ(m_image->m_generalSettings.Misc.BatteryType, 0xFF) << "nothing selected";
    }
    CRadioModelDlg dlg;
    choose(dlg.KindList(), 2);
    dlg.OnKindChange();
    // A repeater has no signalling set to choose. The index in the model list takes its place:
    // entry 2 is stored as 2 in both g_nSignalSystem and g_byRadioSubType.
    EXPECT_FALSE(dlg.SignalList()->isEnabled());
    EXPECT_EQ(items(dlg.ModelList()), QStringList({"Repeater RQ410", "Repeater RQ720", "Repeater RQ430"}));
    EXPECT_EQ(items(dlg.BandList()),
              QStringList({"136 - 174 MHz", "400 - 470 MHz", "450 - 520 MHz", "350 - 400 MHz"}));
    EXPECT_EQ(dlg.BandList()->currentData().toInt(), 1);
    choose(dlg.ModelList(), 2);
    dlg.OnConfirm();
    EXPECT_EQ(g_strModelName, QStringLiteral("RQT6210"));
    EXPECT_EQ(g_nSignalSystem, 2) << "the variant";
    EXPECT_EQ(g_byRadioSubType, 2) << "the variant, which the next start reads back";
    REPEATER_MODEL_INFO info;
    ASSERT_TRUE(g_RepeaterData.ReadModelInfo(&info, QStringLiteral(" ")));
    EXPECT_EQ(info.type, 2);
    EXPECT_EQ(info.subtype, 2);
    EXPECT_EQ(info.freqno, 1);
    // The repeater's section holds its limits in Hz while the globals hold MHz, so 400.0 is stored
    // as 400000000.
    EXPECT_EQ(info.freqmin, 400000000u);
    EXPECT_EQ(info.freqmax, 470000000u);
    EXPECT_EQ(QString::fromUtf16(info.model), QStringLiteral("RQT6210"));
    QAction* edit = FindMenuAction(m_frame->menuBar(), 33840);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("General Settings"));
    EXPECT_TRUE(m_frame->NetMode());
}

// The repeater opens on its variant, and another variant on the same band is a change: it is what
// the program keeps and stores.
TEST_F(ModelDialog, AnotherRepeaterVariantIsAChange)
{
    m_dlgAnswer = true;
    // Each pass differs from the one before, the first from the portable the fixture starts on.
    // The last 0 covers the way back from a higher variant to the first.
    for (int variant : {0, 1, 2, 0}) {
        SCOPED_TRACE(variant);
        CRadioModelDlg dlg;
        choose(dlg.KindList(), 2);
        dlg.OnKindChange();
        choose(dlg.ModelList(), variant);
        // This refills the band list, so the band is chosen only afterwards; a choice made earlier
        // would be lost.
        dlg.OnModelChange();
        choose(dlg.BandList(), 1);
        m_dlgAsked.clear();
        dlg.OnConfirm();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(m_dlgAsked, QStringList{kAskModel});
        // The three entries share one stored name, so only the variant number can tell them apart
        // when the dialog opens again.
        EXPECT_EQ(g_strModelName, QStringLiteral("RQT6210"));
        EXPECT_EQ(g_nSignalSystem, variant);
        EXPECT_EQ(g_byRadioSubType, variant);
        CRadioModelDlg again;
        EXPECT_EQ(again.ModelList()->currentIndex(), variant);
        EXPECT_EQ(again.BandList()->currentData().toInt(), 1);
        // The same variant and band again is no change.
        m_dlgAsked.clear();
        again.OnConfirm();
        EXPECT_EQ(again.result(), QDialog::Rejected);
        EXPECT_TRUE(m_dlgAsked.isEmpty());
    }
}

TEST_F(ModelDialog, NothingToApplyAndCancelLeaveTheModelState)
{
    // A model the list does not offer: no entry is selected, and OK does nothing.
    ModelState::Chosen(QStringLiteral("VR615Gx"), 4, 1, 400.0, 470.0).Restore();
    // Builds the image for the state just restored, which gives it band 1. The two globals are
    // then set to 2, so they disagree with the image when the dialog opens.
    m_image->InitAllDefaults();
    g_nFreqNo = 2; // the globals may differ from the image's identity until the dialog opens
    g_nSignalSystem = 2;
    {
        CRadioModelDlg dlg;
        EXPECT_EQ(dlg.ModelList()->currentIndex(), -1);
        EXPECT_TRUE(dlg.BatteryList()->isVisibleTo(&dlg));
        EXPECT_EQ(items(dlg.SignalList()),
                  QStringList({"DMR/5-Tone", "DMR/MDC1200", "T3/5-Tone", "T3/MDC1200"}));
        dlg.OnConfirm();
        // 0 is QDialog::Rejected and also the result of a dialog that has not been closed, so the
        // checks on the question and the model name carry the weight here.
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_TRUE(m_dlgAsked.isEmpty());
        EXPECT_EQ(g_strModelName, QStringLiteral("VR615Gx"));
        dlg.reject();
    }
    // The values from before the dialog opened have to be there after Cancel, not the band 1 of
    // the image's identity.
    EXPECT_EQ(g_nFreqNo, 2);
    EXPECT_EQ(g_nSignalSystem, 2);
}

TEST_F(ModelDialog, BandMarkers)
{
    writeFile("FreqRange.txt", "");
    g_b480MFreq = 1;
    g_b527MFreq = 1;
    CRadioModelDlg dlg;
    choose(dlg.ModelList(), 5); // VR446
    dlg.OnModelChange();
    // Two entries read 400 - 480 MHz, so the text cannot tell which one is selected; the index is
    // checked instead. Confirming it gives an upper limit of 480 rather than 470.
    EXPECT_EQ(items(dlg.BandList()), QStringList({"136 - 174 MHz", "400 - 480 MHz", "450 - 520 MHz",
                                                  "350 - 400 MHz", "400 - 480 MHz"}));
    EXPECT_EQ(dlg.BandList()->currentIndex(), 1);
    m_dlgAnswer = true;
    dlg.OnConfirm();
    EXPECT_EQ(g_strModelName, QStringLiteral("VR446"));
    EXPECT_EQ(g_dMaxRxFreq, 480.0);
}

// Tab walks the controls as they are shown, top to bottom, then OK and Cancel; Enter presses OK.
TEST_F(ModelDialog, TabFollowsTheLayoutAndEnterPressesOk)
{
    {
        CRadioModelDlg dlg;
        // QDialog passes Enter on to its default button only while that button is visible, so the
        // dialog has to be shown before the key is sent.
        dlg.show();
        choose(dlg.SignalList(), 0);
        QTest::keyClick(dlg.SignalList(), Qt::Key_Return);
        EXPECT_EQ(m_dlgAsked, QStringList{kAskModel});
    }
    // VR615Gx is used because its battery list is shown, which brings all five lists into the tab
    // order.
    ModelState::Chosen(QStringLiteral("VR615Gx"), 4, 1, 400.0, 470.0).Restore();
    m_image->InitAllDefaults();
    CRadioModelDlg dlg;
    ASSERT_TRUE(dlg.BatteryList()->isVisibleTo(&dlg));
    auto* ok = dlg.findChild<QPushButton*>(QString::number(CRadioModelDlg::IDC_CONFIRM));
    auto* cancel = dlg.findChild<QPushButton*>(QString::number(CRadioModelDlg::IDC_CANCEL));
    ASSERT_TRUE(ok && cancel);
    EXPECT_TRUE(ok->isDefault());
    const QList<QWidget*> expected = {
        dlg.KindList(), dlg.ModelList(), dlg.SignalList(), dlg.BandList(), dlg.BatteryList(), ok, cancel};
    QList<QWidget*> order;
    // The focus chain is a ring that also holds widgets Tab does not stop at, so those are
    // filtered out. If a control were missing, the walk would come round to KindList again and the
    // comparison would fail. isVisibleTo works here although the dialog itself is not shown.
    for (QWidget* w = dlg.KindList(); order.size() < expected.size(); w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&dlg))
            order << w;
    EXPECT_EQ(order, expected);
}

// A model chosen in Model Settings replaces the document: after the question about the change,
// unsaved work is asked about as New asks; a save the user wanted that did not happen stops the
// change, and No goes on without saving.
TEST_F(ModelDialog, AModelChangeAsksAboutUnsavedWorkFirst)
{
    // One state of the document with the user's answer to it. A null asked means that no question
    // about unsaved work is expected, and applied tells whether the model change goes through.
    struct Case {
        bool modified;
        bool fromRadio;
        bool named;
        bool answer;
        const char* asked;
        bool applied;
    };
    const Case cases[] = {
        {true, false, false, true, "The data has been changed and has no file name yet. Save it?", false},
        {true, false, true, false, "The data has been changed. Save the changes?", true},
        {false, true, false, false, "The data read from the radio has not been saved. Save it now?", true},
        {false, false, true, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "nothing unsaved");
        // An applied pass leaves sub-type 18 behind, so each pass starts again from 20; choosing
        // entry 0 is then a change every time.
        useImage("VR415", 20, 3, 350.0, 400.0);
        g_bModified = c.modified;
        g_bFromRadio = c.fromRadio;
        g_strFileName = c.named ? path("fleet.dat") : QString();
        m_answer = c.answer;
        m_pick.clear(); // the save dialog is cancelled
        m_asked.clear();
        m_dlgAnswer = true;
        CRadioModelDlg dlg;
        choose(dlg.SignalList(), 0);
        dlg.OnConfirm();
        EXPECT_EQ(m_asked, c.asked ? QStringList{QLatin1String(c.asked)} : QStringList());
        EXPECT_EQ(dlg.result(), c.applied ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(g_byRadioSubType, c.applied ? 18 : 20);
        // The one case that is not applied started with modified data, so its flag has to be still
        // set.
        EXPECT_EQ(g_bModified, c.applied ? 0 : 1);
    }
}

// Opened over a document, the signalling list shows the set the document runs, one the model's
// list does not offer included (a QJ205F of the T3 trunking variant), and OK without a change
// changes nothing and asks nothing.
TEST_F(ModelDialog, TheSignallingSetShownIsTheOneTheDocumentRuns)
{
    struct Case {
        const char* model;
        int subType;
        const char* shown;
        QStringList offered;
    };
    const Case cases[] = {
        {"QJ205F", 52, "T3/MDC1200", {"DMR/MDC1200/DTMF", "PDT/MDC1200/DTMF", "T3/MDC1200"}},
        {"QJ205F", 20, "PDT/MDC1200/DTMF", {"DMR/MDC1200/DTMF", "PDT/MDC1200/DTMF"}},
        {"QJ205F", 0, "DMR/MDC1200/DTMF", {"DMR/MDC1200/DTMF", "PDT/MDC1200/DTMF"}},
        {"VR612", 19, "PDT/MDC1200", {"DMR/5-Tone", "DMR/MDC1200", "PDT/MDC1200", "T3/5-Tone", "T3/MDC1200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ' ' + std::to_string(c.subType));
        CMachineData file;
        // The file is made in an object of its own, apart from m_image, so the program meets the
        // model and sub-type only when it opens the file.
        file.SetMirrorsProgramState(false);
        file.InitAllDefaults(ModelState::Chosen(QLatin1String(c.model), uint8_t(c.subType), 1, 400.0, 470.0));
        ASSERT_TRUE(file.SaveDataFile(path("radio.dat")));
        // Unsaved changes could bring up a question before the file is opened.
        g_bModified = 0;
        m_pick = path("radio.dat");
        m_frame->OnFileOpen();
        ASSERT_EQ(g_strModelName, QLatin1String(c.model));
        // Taken after the file was opened rather than from the case, so the last check concerns
        // only what the dialog does.
        const int subType = g_byRadioSubType;
        CRadioModelDlg dlg;
        EXPECT_EQ(items(dlg.SignalList()), c.offered);
        EXPECT_EQ(dlg.SignalList()->currentText(), QLatin1String(c.shown));
        m_dlgAsked.clear();
        // The set shown has to count as the current one, even T3/MDC1200 for sub-type 52, which
        // the other QJ205F cases are not offered. Otherwise OK would see a change and ask.
        dlg.OnConfirm();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_TRUE(m_dlgAsked.isEmpty());
        EXPECT_EQ(g_byRadioSubType, subType) << "kept as the file holds it";
    }
}
