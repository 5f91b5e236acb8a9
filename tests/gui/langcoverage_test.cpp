// Every text number the program asks for at run time has a text in the shipped language files.
// The source scan of the core tests sees only literal numbers; this records what the defaults of
// every model and the frame and its dialogs really look up (numbers computed as base + i, lists
// filled from number ranges).
#include "testprint.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "gui/app/aboutdlg.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/gridfind.h"
#include "gui/controls/qtcombox.h"
#include "gui/frame/mainframe.h"
#include "gui/link/commprogress.h"
#include "gui/link/msgdlg.h"
#include "gui/link/pasinputdlg.h"
#include "langfixture.h"

#include "testpaths.h"
#include <QComboBox>
#include <QTemporaryDir>
#include <memory>
#include <set>

namespace {

// The sub-types that select each signalling set and radio kind the defaults depend on.
const uint8_t kSubTypes[] = {0x02, 0x04, 0x10, 0x12, 0x14, 0x32, 0x34};

class LangCoverage : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        ASSERT_TRUE(m_dir.isValid());
        CBase::SetLangNumberObserver([this](int number) { m_asked.insert(number); });
    }
    void TearDown() override
    {
        CBase::SetLangNumberObserver(nullptr);
        theUi.SetMessageSink(nullptr);
        resetProgramState();
    }

    // Each number asked for, looked up in the shipped files in both languages.
    void expectAllShipped()
    {
        CBase::SetLangNumberObserver(nullptr);
        const std::set<int> asked = m_asked;
        ASSERT_FALSE(asked.empty());
        ExpectTextsShipped(asked);
    }

    QTemporaryDir m_dir;
    std::set<int> m_asked;
};

} // namespace

TEST_F(LangCoverage, DefaultsOfEveryModelAndSubType)
{
    for (const QString& model : KnownModels()) {
        for (uint8_t sub : kSubTypes) {
            resetProgramState();
            ModelState::Chosen(model, sub, 1, 400.5, 470).Restore();
            auto image = std::make_unique<CMachineData>();
            image->InitAllDefaults();
        }
    }
    EXPECT_TRUE(m_asked.count(3902) && m_asked.count(3906)) << "the quick texts are numbered 3902 + i";
    expectAllShipped();
}

TEST_F(LangCoverage, WindowsBuiltSoFar)
{
    g_strStartDir = m_dir.path(); // the frame may write its state here, never into res/
    QStringList messages;
    theUi.SetMessageSink([&messages](const QString& text) { messages << text; });
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        {
            CMainFrame frame;
            ASSERT_TRUE(frame.Create());
            frame.SetQuestionForTests([](const QString&) { return false; });
            frame.show();
            QCoreApplication::processEvents();
            frame.OnSetText();
            // The navigation tree of every model in both layouts and each signalling set, and a
            // page of each tree opened.
            for (const QString& model : KnownModels())
                for (int subType : {0, 18, 52})
                    for (int set : {2, 4}) {
                        g_strModelName = model;
                        g_byRadioSubType = uint8_t(subType);
                        g_nSignalSystem = set;
                        frame.RebuildTreeAndMenu();
                    }
            // The pages' texts: the page conformance test opens every registered page.
            g_strModelName = QStringLiteral("VR615");
            g_byRadioSubType = 0;
            frame.OnLanguageEnglish();
            frame.OnLanguageChinese();
            // Every question closing can ask (all answered No).
            for (const QString& name : {QString(), QStringLiteral("named.dat")}) {
                g_strFileName = name;
                g_bModified = 1;
                frame.QuerySaveModified();
            }
            g_bModified = 0;
            g_bFromRadio = 1;
            frame.QuerySaveModified();
            g_bFromRadio = 0;
            g_strFileName.clear();

            CPasInputDlg password;
            password.show();
            CMsgDlg box;
            box.show();
            box.close();
            CCommProgress progress(&frame, false, 14, true, QString());
            progress.Create();

            CAboutDlg about(&frame);
            about.show();
            QCoreApplication::processEvents();
            about.close();

            QComboBox tones;
            for (int mode : {0, 1, 8, 9})
                theUi.FillToneCombo(&tones, mode);
            CQtCombox tone(&frame);
            theUi.FillToneCombo(&tone, 9);
            tone.setEditText(QStringLiteral("Off"));
            tone.NormalizeText();

            QWidget page;
            auto* grid = new CFlexGrid(&page);
            grid->SetCols(3);
            CGridFind find;
            find.AttachGridInPlace(&page, grid, 0);
            page.show();
            QCoreApplication::processEvents();
            theUi.GetCheckStateText(0);
            theUi.GetCheckStateText(1);
            frame.close();
        }
    }
    EXPECT_TRUE(m_asked.count(90025)) << "the tone list starts with the word for no tone";
    expectAllShipped();
}
