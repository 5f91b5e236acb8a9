// Every file a user names in the program is written through the one checked writer, and a failed
// save says why and what became of the file that was there.
#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/exchange/tablesheets.h"
#include "core/link/basesock.h"
#include "core/repeater/repeaterdata.h"
#include "framefixture.h"
#include "gui/exchange/characterstringdlg.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/link/cvbtdlg.h"
#include "gui/station/tunninggriddlg.h"
#include "specialfiles.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

class Writers : public FrameFixture {
protected:
    void TearDown() override
    {
        olvy::setSaveFaultsForTests({});
        tablesheetui::SetFilePicker(nullptr);
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = nullptr;
        FrameFixture::TearDown();
    }
    // The frame's model: the repeater over a document of its defaults, or the radio of the image.
    void useRepeater(bool on)
    {
        if (!g_pRepeaterIni) {
            m_radioModel = g_strModelName;
            m_radioKind = g_nRadioKind;
            g_pRepeaterIni = IniLoadText(QStringLiteral("site.ini"), QString());
            g_RepeaterData.FillDefaults();
        }
        g_strModelName = on ? QStringLiteral("RQT6210") : m_radioModel;
        g_nRadioKind = on ? 2 : m_radioKind;
    }

    QString m_radioModel;
    int m_radioKind = 0;
};

} // namespace

// A named pipe is refused with the writer's reason and stays a pipe; a read-only file, a file with
// other names (hard links), and a disk without a free inode or block, refuse the save and leave the
// old file byte for byte, one file under all its names; a file written over in place that fails
// midway is said to be possibly damaged, never kept; and a name that held no file is said to have
// nothing written.
TEST_F(Writers, EveryWriterSaysWhyItFailedAndWhatBecameOfTheOldFile)
{
    const QString pipe = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString old = path("old");
    QString target;
    m_frame->SetFileDialogForTests([&](bool, const QString&) { return target; });
    tablesheetui::SetFilePicker([&](bool, SheetKind) { return target; });
    CCharacterStringDlg strings(m_dir.path(), nullptr, [&](bool, const QString&) { return target; });
    CCVBTDlg voice;
    BaseSock offline;
    CTunningGridDlg tuning(nullptr, &offline);
    tuning.OnDefaults();

    struct Writer {
        const char* what;
        bool repeater;
        int keptText; // the text of a failure that left the file there as it was
        std::function<void()> save;
    };
    const Writer writers[] = {
        {"File > Save As", false, 96150, [&] { m_frame->OnFileSaveAs(); }},
        {"File > Export", false, 96150, [&] { m_frame->OnExportCsv(); }},
        {"File > Clone > Save", false, 96150, [&] { m_frame->OnSaveTemplate(); }},
        {"workbook export", false, 96150,
         [&] { tablesheetui::ExportCommand(nullptr, SheetKind::AnalogChannels, *m_image); }},
        {"character strings", false, 96150, [&] { strings.OnSave(); }},
        {"voice project", false, 96150, [&] { voice.SaveProject(target); }},
        {"tuning table", false, 96127, [&] { tuning.SaveFile(target); }},
        {"repeater File > Save As", true, 96150, [&] { m_frame->OnFileSaveAs(); }},
        {"repeater File > Export", true, 96150, [&] { m_frame->OnExportCsv(); }},
        {"repeater File > Clone > Save", true, 96150, [&] { m_frame->OnSaveTemplate(); }},
    };
    struct Case {
        const char* what;
        olvy::SaveFaults faults;
        const char* reason;
        bool damaged;
        bool readOnly = false;
        bool linked = false;
        bool missing = false;
    };
    const Case cases[] = {
        {"a named pipe", {}, "not a regular file", false},
        {"a read-only file", {}, "the file is read-only", false, true},
        {"no free inode, no free block",
         {.temporary = ENOSPC, .reserve = ENOSPC},
         "No space left on device",
         false},
        {"a write failing midway in place",
         {.temporary = ENOSPC, .writeLimit = 1, .writeError = EIO},
         "Input/output error",
         true},
        {"a file with other names",
         {},
         "the file has other names (hard links), which saving it would part: save it under a new name, or "
         "first make it a copy of its own",
         false,
         false,
         true},
        {"no file, no free block",
         {.writeLimit = 0, .writeError = ENOSPC},
         "No space left on device",
         false,
         false,
         false,
         true},
    };
    const QString otherName = path("other name");
    const QByteArray before("the file that was there");
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        useRepeater(w.repeater);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const bool toPipe = c.faults.temporary == 0 && !c.readOnly && !c.linked && !c.missing;
            target = toPipe ? pipe : c.missing ? path("new") : old;
            if (!toPipe && !c.missing)
                writeFile("old", before);
            if (c.readOnly)
                ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0444), 0);
            if (c.linked)
                ASSERT_EQ(
                    ::link(QFile::encodeName(old).constData(), QFile::encodeName(otherName).constData()), 0);
            m_messages.clear();
            olvy::setSaveFaultsForTests(c.faults);
            w.save();
            olvy::setSaveFaultsForTests({});
            if (c.damaged) {
                // Written over in place: the message names the copy of what the file held, and the
                // copy is removed for the next writer, as the user would once done with it.
                const QString copy = olvy::inPlaceCopyOf(target);
                ASSERT_FALSE(copy.isEmpty());
                EXPECT_EQ(m_messages,
                          QStringList{olvy::withArgs(
                              theUf.LoadLangString(kTextSaveFailedCopyKept),
                              {target, QLatin1String(c.reason), copy,
                               QStringLiteral("no new file can be made in %1: %2")
                                   .arg(QFileInfo(target).absolutePath(),
                                        QString::fromLocal8Bit(std::strerror(c.faults.temporary))),
                               olvy::putBackCommand(copy, target)})});
                QFile kept(copy);
                ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
                EXPECT_EQ(kept.readAll(), before);
                ASSERT_TRUE(QFile::remove(copy));
                continue;
            }
            const int text = c.missing && w.keptText == 96150 ? 96152 : w.keptText;
            EXPECT_EQ(m_messages,
                      QStringList{theUf.LoadLangString(text).arg(target, QLatin1String(c.reason))});
            if (c.missing) {
                EXPECT_FALSE(QFileInfo::exists(target));
                continue;
            }
            EXPECT_EQ(KindOf(target), toPipe ? QStringLiteral("pipe") : QStringLiteral("file"));
            if (c.linked) {
                struct stat one {
                }, other{};
                ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &one), 0);
                ASSERT_EQ(::stat(QFile::encodeName(otherName).constData(), &other), 0);
                EXPECT_EQ(one.st_ino, other.st_ino) << "parted";
                ASSERT_TRUE(QFile::remove(otherName));
            }
            if (!toPipe && !c.damaged) {
                QFile file(old);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), before);
                ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0644), 0);
            }
        }
    }
    EXPECT_TRUE(
        QDir(m_dir.path()).entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden).isEmpty());
}
