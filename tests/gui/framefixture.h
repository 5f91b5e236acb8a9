#pragma once
// The main frame in a start directory laid out from the shipped files, with an image of one
// model; questions, file dialogs, the model dialog and the dialogs not built yet answered by the
// test.

#include "core/app/globals.h"
#include "core/link/fakesysfs.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "gui/app/ufui.h"
#include "gui/frame/mainframe.h"
#include "shippedfiles.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <memory>

// The frame of a start directory laid out from the shipped files, with an image of one model.
class FrameFixture : public ::testing::Test {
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
        g_strVersionText = QStringLiteral("3.37");
        ModelState::Chosen(QStringLiteral("VR415"), 20, 3, 350.0, 400.0).Restore();
        m_image = std::make_unique<CMachineData>();
        g_pMachineData = m_image.get();
        m_image->InitAllDefaults();
        theUi.SetMessageSink([this](const QString& text) { m_messages << text; });
        m_frame = std::make_unique<CMainFrame>();
        m_frame->SetSysfsRoot(m_sys.root());
        ASSERT_TRUE(m_frame->Create());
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
    void TearDown() override
    {
        m_frame.reset();
        g_pMachineData = nullptr;
        theUi.SetMessageSink(nullptr);
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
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

    QTemporaryDir m_dir;
    FakeSysfs m_sys;
    QString m_savedCwd;
    std::unique_ptr<CMachineData> m_image;
    std::unique_ptr<CMainFrame> m_frame;
    QStringList m_messages, m_asked, m_dialogs, m_placeholders;
    bool m_answer = false;
    QString m_pick;
    int m_modelDialogRuns = 0;
    int m_modelDialogFlag = -1;
};
