#pragma once
// The main frame in a start directory laid out from the shipped files, with an image of one
// model; questions, file dialogs, the model dialog and the dialogs not built yet answered by the
// test. The start directory alone serves the other frame and page tests.

#include "core/config/globals.h"
#include "core/link/fakesysfs.h"
#include "defaultimage.h"
#include "gui/app/ufui.h"
#include "gui/frame/mainframe.h"
#include "shippedfiles.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <memory>

// A start directory laid out from the shipped files and made current, English texts, messages
// collected instead of shown. Restores the directory and the program state after.
class ShippedDirFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        m_savedCwd = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        CopyShippedFiles(m_dir.path());
        if (HasFatalFailure())
            return;
        QDir::setCurrent(m_dir.path());
        g_strStartDir = m_dir.path();
        g_nLangBase = 200000;
        theUi.SetMessageSink([this](const QString& text) { m_messages << text; });
    }
    void TearDown() override
    {
        m_frame.reset();
        g_pMachineData = nullptr;
        theUi.SetMessageSink(nullptr);
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }

    void useImage(const char* model, int subType, int signalSystem, double minFreq, double maxFreq)
    {
        UseDefaultImage(m_image, model, subType, signalSystem, minFreq, maxFreq);
    }
    // The main frame on a drive list of no radios (or the sysfs root given), created.
    CMainFrame& createFrame(const QString& sysfsRoot = QString())
    {
        m_frame = std::make_unique<CMainFrame>();
        m_frame->SetSysfsRoot(sysfsRoot.isEmpty() ? m_sys.root() : sysfsRoot);
        EXPECT_TRUE(m_frame->Create());
        return *m_frame;
    }
    // The image's bytes as File > Save writes them.
    QByteArray bytes()
    {
        QByteArray out;
        EXPECT_TRUE(m_image->SaveDataBytes(out));
        return out;
    }
    // The page a page command opens in the frame, as that class; null when it opens another.
    template <class Page> Page* open(int command)
    {
        QMdiSubWindow* window = m_frame->OnPageCommand(command);
        QCoreApplication::processEvents();
        return window ? qobject_cast<Page*>(window->widget()) : nullptr;
    }
    // Every page window closed and deleted.
    void closeAll()
    {
        m_frame->OnWindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    FakeSysfs m_sys;
    QString m_savedCwd;
    QStringList m_messages;
    std::unique_ptr<CMachineData> m_image;
    std::unique_ptr<CMainFrame> m_frame;
};

// The main frame shown, with a default image of a common model, for the page tests.
class PageFrameFixture : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        useImage("VR615", 0x04, 1, 400, 470);
        createFrame();
        m_frame->show();
    }
};

// The frame of a start directory laid out from the shipped files, with an image of one model.
class FrameFixture : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        g_strVersionText = QStringLiteral("3.37");
        useImage("VR415", 20, 3, 350.0, 400.0);
        createFrame();
        if (HasFailure())
            return;
        m_frame->RebuildTreeAndMenu();
        m_frame->SetQuestionForTests([this](const QString& q) {
            m_asked << q;
            return m_answer;
        });
        m_frame->SetFileDialogForTests([this](bool save, const QString& ext) {
            m_dialogs << QStringLiteral("%1 %2").arg(save ? "save" : "open", ext);
            return m_pick;
        });
        m_frame->SetPlaceholderHookForTests([this](const QString& name) { m_placeholders << name; });
        m_frame->SetModelDialogForTests([this] {
            m_modelDialogFlag = g_bFileNewDialog;
            ++m_modelDialogRuns;
            return int(QDialog::Rejected);
        });
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    void writeFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString menuOf(const char* name) const
    {
        for (QAction* top : m_frame->menuBar()->actions())
            if (top->menu() && top->menu()->objectName() == QLatin1String(name)) {
                QStringList ids;
                for (QAction* a : top->menu()->actions())
                    ids << (a->isSeparator() ? QStringLiteral("-")
                            : a->menu()      ? a->menu()->objectName()
                                             : QString::number(a->data().toInt()));
                return ids.join(u' ');
            }
        return QStringLiteral("<none>");
    }

    QStringList m_asked, m_dialogs, m_placeholders;
    bool m_answer = false;
    QString m_pick;
    int m_modelDialogRuns = 0;
    int m_modelDialogFlag = -1;
};
