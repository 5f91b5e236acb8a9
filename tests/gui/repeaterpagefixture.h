#pragma once
// The main frame over a repeater document made from text, English texts; the document's text as
// File > Save writes it.

#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/repeater/repeaterdata.h"
#include "framefixture.h"
#include "gui/frame/mainframe.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>

// English texts over a copy of the shipped start directory, in the repeater's 400-470 MHz band.
class RepeaterTextsTest : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(LoadLangFile(1));
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
    }
    void TearDown() override
    {
        FreeLangDocuments();
        ShippedDirFixture::TearDown();
    }
    // Pictures for a person to look at: shoot(dir, tag) runs in English ("en") and then in Chinese
    // ("zh"), dir being the folder OLVY_PAGE_SHOTS names; false, and nothing run, without it.
    static bool ForBothLanguages(const std::function<void(const QString& dir, const QString& tag)>& shoot)
    {
        const QString dir = qEnvironmentVariable("OLVY_PAGE_SHOTS");
        if (dir.isEmpty())
            return false;
        for (int language : {1, 0}) {
            if (!LoadLangFile(language)) {
                ADD_FAILURE() << "language " << language << " did not load";
                break;
            }
            g_nLangBase = language == 1 ? 200000 : 100000;
            shoot(dir, language == 1 ? QStringLiteral("en") : QStringLiteral("zh"));
        }
        return true;
    }
};

class RepeaterFrameTest : public RepeaterTextsTest {
protected:
    void TearDown() override
    {
        m_frame.reset();
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = nullptr;
        RepeaterTextsTest::TearDown();
    }
    // A null text: a new document with every default.
    void openFrame(const QString& document)
    {
        createFrame();
        m_frame->show();
        loadDocument(document, document.isNull());
    }
    // The document of this text, its defaults filled when asked, the tree rebuilt, nothing modified.
    void loadDocument(const QString& document, bool fill)
    {
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = IniLoadText(QStringLiteral("site.ini"), document);
        g_strModelName = QStringLiteral("RQT6210");
        g_nRadioKind = 2;
        if (fill)
            g_RepeaterData.FillDefaults();
        else
            g_RepeaterData.ReadAllChannels();
        m_frame->RebuildTreeAndMenu();
        g_pRepeaterIni->bModified = 0;
        g_bModified = 0;
    }
    template <class Page> Page* repeaterPage(int code) const
    {
        QMdiSubWindow* window = m_frame->RepeaterPageWindow(code);
        return window ? qobject_cast<Page*>(window->widget()) : nullptr;
    }
    static QString documentText()
    {
        const int length = IniGetTextLength(g_pRepeaterIni);
        std::vector<char16_t> buffer(size_t(length) + 1);
        IniWriteText(g_pRepeaterIni, buffer.data(), length + 1);
        return QString::fromUtf16(buffer.data(), length);
    }
    static QString editText(QWidget* page, int id)
    {
        auto* edit = page->findChild<QLineEdit*>(QString::number(id));
        return edit ? edit->text() : QStringLiteral("<none>");
    }
    // The edit is left, as a click elsewhere does.
    static void leave(QWidget* page, int id)
    {
        if (auto* edit = page->findChild<QLineEdit*>(QString::number(id)))
            edit->clearFocus();
    }
    // Pictures of the pages of these codes over the document, in English and Chinese, for a person
    // to look at: OLVY_PAGE_SHOTS=DIR names the folder (false without it). prepare runs once the
    // frame is open, before the page.
    bool ShootPages(const QString& document, std::initializer_list<int> codes,
                    const std::function<void()>& prepare = {})
    {
        return ForBothLanguages([&](const QString& dir, const QString& tag) {
            for (int code : codes) {
                openFrame(document);
                if (prepare)
                    prepare();
                m_frame->resize(1280, 800);
                EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
                m_frame->OpenRepeaterPage(code, 0);
                QCoreApplication::processEvents();
                QMdiSubWindow* window = m_frame->RepeaterPageWindow(code);
                EXPECT_NE(window, nullptr) << code;
                if (window == nullptr)
                    continue;
                const QString name =
                    QStringLiteral("%1/%2-%3.png").arg(dir, tag, window->widget()->objectName());
                EXPECT_TRUE(m_frame->grab().save(name)) << name.toStdString();
                m_frame.reset();
            }
        });
    }
    static QString value(const char16_t* section, const char16_t* key)
    {
        QString text;
        if (IniGetValue(g_pRepeaterIni, section, key, &text, INI_TYPE_STRING) < 0)
            return QStringLiteral("<missing>");
        return text;
    }
};

// The frame test with module.ini switches of its own.
class RepeaterSwitchTest : public RepeaterFrameTest {
protected:
    void TearDown() override
    {
        FreeModuleIni();
        RepeaterFrameTest::TearDown();
    }
    // module.ini of the start directory with these switches on, loaded again.
    void useSwitches(const QStringList& on)
    {
        QFile file(g_strStartDir + QStringLiteral("/module.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text = "[module]\n";
        for (const QString& name : on)
            text += name.toLatin1() + "=1\n";
        file.write(text);
        file.close();
        FreeModuleIni();
        LoadModuleIni();
    }
};
