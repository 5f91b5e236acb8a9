// The file commands of the main frame: New, Open, Save, Save As, clone templates and the table
// exchange file, and the question before data is discarded.

#include "gui/frame/mainframe.h"

#include "core/app/documentstate.h"
#include "core/app/modelrules.h"
#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/base/asidefile.h"
#include "core/base/atomicfile.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/exchange/csvexchange.h"
#include "core/exchange/csvtable.h"
#include "core/model/datafilecheck.h"
#include "core/model/jsonreading.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/repeater/repeatercsv.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/eightbittiequestion.h"
#include "gui/app/filedialogs.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/app/waitcursor.h"
#include "gui/frame/modeldlg.h"
#include "gui/link/saveassistdlg.h"
#include "gui/pages/pageview.h"
#include "gui/pages/repeater/repeaterpages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <optional>

namespace {

// %1 the data file, %2 the document beside it, %3 why the document was not saved: the document
// is not there, or was damaged; the document kept as it was.
constexpr int kDataFileWithoutJsonText = 96850;
constexpr int kDataFileWithOldJsonText = 96851;

// What loading a repeater configuration file found, as one message: why it was not taken, or
// what was dropped from it (a template's) and which sections it lacked; empty when there is
// nothing to say.
QString RepeaterLoadText(const RepeaterFileLoad& load, const QString& path)
{
    switch (load.fault) {
    case RepeaterFileFault::CutInCharacter:
        return olvy::withArgs(theUf.LoadLangString(96202), {path});
    case RepeaterFileFault::OpenLastLine:
        return olvy::withArgs(theUf.LoadLangString(96203), {path});
    case RepeaterFileFault::NotGbk:
        return olvy::withArgs(theUf.LoadLangString(96514), {path, QString::number(load.notGbkLine),
                                                            load.reading.otherForm, load.reading.otherLine});
    case RepeaterFileFault::Utf8WithoutMark: {
        const QString why = olvy::withArgs(theUf.LoadLangString(96504), {path, theUf.LoadLangString(96513)});
        const QString reading = RepeaterUtf8ReadingText(load.reading);
        return olvy::joinSentences({why, reading});
    }
    case RepeaterFileFault::Utf8OrGbk:
        return RepeaterReadingQuestion(load.reading, path);
    case RepeaterFileFault::NeitherReading:
        return olvy::withArgs(theUf.LoadLangString(96830),
                              {path, QString::number(load.reading.line), load.reading.gbkLine,
                               load.reading.otherLine, load.reading.otherForm});
    case RepeaterFileFault::Utf8WithMark:
        return olvy::withArgs(theUf.LoadLangString(96504), {path, theUf.LoadLangString(96507)});
    case RepeaterFileFault::LineNotHeld:
        return olvy::withArgs(theUf.LoadLangString(96515), {path, RepeaterLineFaultsText(load.lineFaults)});
    case RepeaterFileFault::DroppedForDefaults: // a read's only
    case RepeaterFileFault::None:
        break;
    }
    QStringList texts;
    if (const QString reading = RepeaterReadingNote(load.reading, path); !reading.isEmpty())
        texts << reading;
    if (!load.dropped.isEmpty())
        texts << RepeaterDroppedText(load.dropped, 96201, 96503, {path});
    if (!load.lineFaults.isEmpty())
        texts << olvy::withArgs(theUf.LoadLangString(96516),
                                {path, RepeaterLineFaultsText(load.lineFaults, true)});
    if (!load.filled.isEmpty()) {
        QStringList sections;
        for (const QString& section : load.filled)
            sections << u'[' + section + u']';
        texts << olvy::withArgs(theUf.LoadLangString(96204), {path, sections.join(QStringLiteral(", "))});
    }
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace

QString CMainFrame::PickFile(bool save, const QString& ext, int filterText, int titleText)
{
    if (m_pickFile)
        return m_pickFile(save, ext);
    const QString filter = theUf.LoadLangString(filterText) + QStringLiteral(" (*.%1)").arg(ext);
    const QString title = titleText ? theUf.LoadLangString(titleText) : QString();
    QFileDialog dialog(nullptr, title, QString(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The extension is added before the dialog asks whether to replace a file of that name.
    dialog.setDefaultSuffix(ext);
    PrepareFileDialog(dialog);
    const PageAside aside(*this);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

int CMainFrame::RunModelDialog()
{
    const PageAside aside(*this);
    const int result = m_runModelDlg ? m_runModelDlg() : CRadioModelDlg().exec();
    // A model chosen makes a new document.
    if (result == QDialog::Accepted)
        m_lastFileName.clear();
    return result;
}

int CMainFrame::UnsavedWorkSeenFromAnotherThread()
{
    // The main thread is held up: its flags are read as they stand. A repeater document's own
    // flag lives in a document the main thread may be replacing.
    if (std::atomic_ref<int>(g_nRadioKind).load(std::memory_order_relaxed) == 2)
        return -1;
    return std::atomic_ref<uint8_t>(g_bFromRadio).load(std::memory_order_relaxed) == 1 ||
           std::atomic_ref<uint8_t>(g_bModified).load(std::memory_order_relaxed) != 0;
}

bool CMainFrame::HasUnsavedWork() const
{
    return g_bFromRadio == 1 || DocumentModified();
}

CMainFrame::SaveAnswer CMainFrame::AskToSave()
{
    if (!HasUnsavedWork())
        return SaveAnswer::NothingUnsaved;
    // Once the program is ending nobody is asked: its close keeps the data aside.
    if (TerminationRequested())
        return SaveAnswer::Ending;
    const bool fromRadio = g_bFromRadio == 1;
    const int question = fromRadio ? 202 : g_strFileName.isEmpty() ? 204 : 203;
    const bool yes =
        AskYesNo(theUf.LoadLangString(question), theUf.LoadLangString(fromRadio ? 90006 : 90005));
    // A signal while the question or the save's own dialogs were open: the data was not saved.
    if (!yes)
        return TerminationRequested() ? SaveAnswer::Ending : SaveAnswer::No;
    const SaveOutcome outcome = SaveFileOutcome();
    if (outcome == SaveOutcome::Saved)
        return SaveAnswer::Saved;
    if (TerminationRequested())
        return SaveAnswer::Ending;
    return outcome == SaveOutcome::Failed ? SaveAnswer::Failed : SaveAnswer::Cancelled;
}

bool CMainFrame::AskSaveBeforeDiscard()
{
    const bool fromRadio = g_bFromRadio == 1;
    switch (AskToSave()) {
    case SaveAnswer::Cancelled:
        // A cancelled name goes on as the user chose for a read; edits the user wanted kept stay.
        return fromRadio;
    case SaveAnswer::Failed:
    case SaveAnswer::Ending: // the program's close keeps the data
        return false;
    default:
        return true;
    }
}

QString CMainFrame::DataFileRefusal(const QString& path)
{
    // A repeater configuration in another encoding or with other line ends reads as none: say
    // which, rather than that it is no file of this program.
    if (QString form = RepeaterFileFormMessage(path); !form.isEmpty())
        return form;
    QString model;
    if (const DataFileCheck check = CheckDataFile(path, &model); check != DataFileCheck::Ok)
        return olvy::withArgs(theUf.LoadLangString(DataFileCheckText(check)), {model});
    return QString();
}

QString CMainFrame::RepeaterLoadMessage(const RepeaterFileLoad& load, const QString& path)
{
    return RepeaterLoadText(load, path);
}

bool CMainFrame::QuerySaveModified()
{
    theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"),
                         g_strFileName.isEmpty() ? m_refusedLastFile : g_strFileName);
    switch (AskToSave()) {
    case SaveAnswer::Cancelled:
    case SaveAnswer::Failed:
        // A save the user asked for that did not happen keeps the window open.
        return false;
    case SaveAnswer::Ending:
        KeepUnsavedAside();
        return true;
    default:
        return true;
    }
}

void CMainFrame::KeepWorkAtTermination(bool displayGone)
{
    // As a save takes them: the active repeater page's input, and a value being typed in a page;
    // with the display gone, as the pages' controls hold them.
    if (!displayGone && IsRepeaterModel(g_strModelName))
        CommitActiveRepeaterPage();
    for (CPageView* page : CPageView::OpenPages())
        page->KeepInImage(displayGone);
    if (HasUnsavedWork())
        KeepUnsavedAside(displayGone ? olvy::AsideOccasion::DisplayGone
                                     : olvy::AsideOccasion::TerminationSignal);
    else
        NoteWorkOutcome(WorkOutcome::NothingUnsaved);
}

void CMainFrame::KeepUnsavedAside(olvy::AsideOccasion occasion)
{
    const bool fromRadio = g_bFromRadio == 1;
    const QString fileName = fromRadio ? QString() : g_strFileName.isEmpty() ? m_lastFileName : g_strFileName;
    const QString what = fromRadio            ? QStringLiteral("the data read from the radio")
                         : fileName.isEmpty() ? QStringLiteral("the unsaved data (no file name yet)")
                                              : QStringLiteral("the unsaved changes of %1").arg(fileName);
    // Never the user's file: a new one, named after what it holds.
    const QString stem = fromRadio            ? QStringLiteral("radio-read")
                         : fileName.isEmpty() ? QStringLiteral("untitled")
                                              : QFileInfo(fileName).completeBaseName();
    QByteArray bytes;
    std::vector<olvy::AsidePart> parts;
    QString error = QStringLiteral("no data");
    bool ready = false;
    if (IsRepeaterModel(g_strModelName)) {
        if ((ready = g_pRepeaterIni != nullptr))
            bytes = IniFileBytes(g_pRepeaterIni);
    } else if (g_pMachineData) {
        ready = g_pMachineData->AsideFiles(bytes, parts, &error);
    }
    // Files a save refuses as they would not open again are the user's work all the same: kept,
    // under a name that says so, and the log says why.
    const bool opens = ready;
    ready = ready || !bytes.isEmpty();
    if (!ready) {
        qCWarning(lcOlvy).noquote() << "could not make" << what << ":" << error;
        olvy::logAsideFile(what, QString(), {}, occasion);
        return;
    }
    QByteArray work = bytes;
    for (const olvy::AsidePart& part : parts)
        work += part.nameSuffix.toUtf8() + part.bytes;
    // The same work is tried once: kept, or found no place, it is said once.
    if (work == m_keptAside)
        return;
    m_keptAside = work;
    QStringList refusals;
    olvy::KeptAsideFiles written;
    // Kept from the moment the files have their names: a file system that stalls after that does
    // not make the watchdog's last line call the work lost.
    const QString path = olvy::writeAsideFile(
        olvy::asideFolders(g_strStartDir, fileName), stem,
        opens ? QStringLiteral("dat") : QStringLiteral("does-not-open.dat"), bytes, parts, &refusals,
        &written, [](const QString& kept) { NoteWorkOutcome(WorkOutcome::Kept, kept); });
    olvy::logAsideFile(what, path, refusals, occasion);
    if (!opens)
        qCWarning(lcOlvy).noquote() << what << "does not open as it is:" << error;
    if (path.isEmpty()) {
        NoteWorkOutcome(m_keptAsideFiles.files.empty() ? WorkOutcome::Lost : WorkOutcome::Kept);
        return;
    }
    // One ending leaves one file: the one kept before (without what an open dialog took since)
    // goes now that this one holds it all; a file put under its name since is not its to remove.
    const olvy::AsideRemoval removal = olvy::removeKeptAsideFiles(m_keptAsideFiles);
    for (const QString& removed : removal.removed)
        qCInfo(lcOlvy).noquote() << "removed" << removed << "which" << path << "replaces";
    for (const QString& replaced : removal.replaced)
        qCWarning(lcOlvy).noquote() << "left" << replaced << "as it is: another file took its name after"
                                    << "it was kept; the work is in" << path;
    for (const QString& failed : removal.failed)
        qCWarning(lcOlvy).noquote() << "could not remove" << failed << "which" << path << "replaces";
    m_keptAsideFiles = std::move(written);
    NoteWorkOutcome(WorkOutcome::Kept, path);
}

void CMainFrame::OnFileNew()
{
    OnWindowCloseAll();
    if (!AskSaveBeforeDiscard())
        return;
    g_bFileNewDialog = 1;
    RunModelDialog();
    g_bFileNewDialog = 0;
}

void CMainFrame::OnFileOpen()
{
    OnWindowCloseAll();
    if (!AskSaveBeforeDiscard())
        return;
    const QString path = PickFile(false, QStringLiteral("dat"), 213, 0);
    if (path.isEmpty())
        return;
    const QString previousName = g_strFileName;
    const int previousFromRadio = g_bFromRadio;
    const ModelState previousState = ModelState::Capture();
    g_bFromRadio = 0;
    g_strFileName = path;
    m_lastFileName.clear();
    QDir::setCurrent(g_strStartDir);

    REPEATER_MODEL_INFO info;
    if (g_RepeaterData.ReadModelInfo(&info, path)) {
        OnWindowCloseAll();
        RepeaterFileLoad load = ReloadRepeaterDocument();
        // Text that reads both as GBK and as UTF-8, both plausible: GBK, the repeater's, is
        // taken once the user says so.
        if (load.fault == RepeaterFileFault::Utf8OrGbk &&
            AskYesNo(RepeaterLoadText(load, path), theUf.LoadLangString(90006))) {
            load = g_RepeaterData.ReloadDocument(g_strFileName, true);
            load.reading = {}; // chosen knowing both readings: nothing more to tell of them
        }
        const QString said =
            load.fault == RepeaterFileFault::Utf8OrGbk ? QString() : RepeaterLoadText(load, path);
        if (load.fault != RepeaterFileFault::None) {
            // A file refused is not opened: the document open before stays, as it was.
            g_strFileName = previousName;
            g_bFromRadio = previousFromRadio;
            // A question answered No: the user knows.
            if (!said.isEmpty())
                theUi.ShowMessage(said);
            return;
        }
        ApplyRepeaterModelInfo();
        OnSetText();
        RebuildTreeAndMenu();
        SetDocumentModified(false);
        m_refusedLastFile.clear();
        if (!said.isEmpty())
            theUi.ShowMessage(said);
        return;
    }

    WaitCursor wait;
    // A save cut short while writing the file over left a copy of what it held: said whether or
    // not the file loads, since a torn file may load or be refused.
    const QString keptCopy =
        CMachineData::KeptCopyMessage(path, [](int number) { return theUf.LoadLangString(number); });
    const auto withKeptCopy = [&keptCopy](const QString& message) {
        return keptCopy.isEmpty() ? message : message + QStringLiteral("\n\n") + keptCopy;
    };
    // A refused file changes nothing: the document open before stays, with its name.
    const auto refuse = [&](const QString& message) {
        g_strFileName = previousName;
        g_bFromRadio = previousFromRadio;
        theUi.ShowMessage(withKeptCopy(message));
        OnSetText();
    };
    // A file that cannot be a data file of a known model is refused saying why, before any load.
    if (const QString refusal = DataFileRefusal(path); !refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    QStringList defaulted;
    // Texts of the document beside it whose GBK and UTF-8 readings are alike plausible are read as
    // the user says; one taken by a narrow margin is said.
    bool loaded = false, asked = false;
    if (g_pMachineData) {
        g_pMachineData->SetJsonTie(CMachineData::JsonTie::Ask);
        loaded = g_pMachineData->LoadDataFileWithJson(path, g_bLoadingFromRadio, &defaulted);
        const olvy::EightBitReading& stop = g_pMachineData->JsonReadingStop();
        asked = !loaded && stop.verdict == olvy::EightBitVerdict::Either;
        if (asked) {
            const bool gbk = AskYesNo(JsonReadingQuestion(stop, CMachineData::JsonPathBeside(path)),
                                      theUf.LoadLangString(90006));
            g_pMachineData->SetJsonTie(gbk ? CMachineData::JsonTie::Gbk : CMachineData::JsonTie::Utf8);
            loaded = g_pMachineData->LoadDataFileWithJson(path, g_bLoadingFromRadio, &defaulted);
        }
        g_pMachineData->SetJsonTie(CMachineData::JsonTie::Gbk);
    }
    if (!loaded) {
        // A file refused for a rule of its own names the node that breaks it, and the rule.
        refuse(g_pMachineData ? g_pMachineData->LoadFailureMessage(
                                    [](int number) { return theUf.LoadLangString(number); })
                              : theUf.LoadLangString(211));
        return;
    }
    OnSetText();
    RebuildTreeAndMenu();
    SetDocumentModified(false);
    m_refusedLastFile.clear();
    // Network settings the document beside the file lacks are the defaults now: a save writes them.
    const auto text = [](int number) { return theUf.LoadLangString(number); };
    QStringList said{g_pMachineData->SignalSetTakenMessage(path, text),
                     SignalSetChangedMessage(previousState, ModelState::Capture(), path),
                     CMachineData::JsonDefaultsMessage(path, defaulted, text), keptCopy};
    if (!asked)
        said << JsonReadingNote(g_pMachineData->JsonReadingSaid(), CMachineData::JsonPathBeside(path));
    said.removeAll(QString());
    if (!said.isEmpty())
        theUi.ShowMessage(said.join(QStringLiteral("\n\n")));
}

void CMainFrame::OnFileSaveAs()
{
    const QString name = g_strFileName;
    if (!name.isEmpty())
        m_lastFileName = name;
    g_strFileName.clear();
    // A save that failed leaves the work where it came from: it keeps that file's name.
    if (SaveFileOutcome() == SaveOutcome::Failed && g_strFileName.isEmpty())
        g_strFileName = name;
    OnSetText();
}

bool CMainFrame::SaveFile()
{
    return SaveFileOutcome() == SaveOutcome::Saved;
}

CMainFrame::SaveOutcome CMainFrame::SaveFileOutcome()
{
    // A value being typed is stored when its field loses the focus.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    if (IsRepeaterModel(g_strModelName) && !CommitActiveRepeaterPage())
        return SaveOutcome::Cancelled;

    QString target = g_strFileName;
    if (target.isEmpty()) {
        target = m_pickSavePath ? m_pickSavePath() : PickFile(true, QStringLiteral("dat"), 423, 0);
        if (target.isEmpty())
            return SaveOutcome::Cancelled;
    } else if (!IsRepeaterModel(g_strModelName)) {
        CSaveAssistDlg assist;
        const PageAside aside(*this);
        assist.exec();
    }
    if (!IsRepeaterModel(g_strModelName))
        WriteBackActivePage();

    WaitCursor wait;
    bool written = false;
    QString failedFile = target;
    olvy::SaveError failure{QStringLiteral("no document")};
    // Where the copy a save in place keeps could not be seen by the file's other users, the user is
    // asked first; yes saves again with such a copy.
    for (bool unseenAllowed = false;; unseenAllowed = true) {
        std::optional<olvy::UnseenCopyRefused> refused;
        if (!unseenAllowed)
            refused.emplace();
        failure = olvy::SaveError{QStringLiteral("no document")};
        if (IsRepeaterModel(g_strModelName)) {
            const std::u16string path = target.toStdU16String();
            // A path the document's name field cannot hold would be saved under another name.
            if (g_pRepeaterIni && RepeaterData::PathFits(target, &failure)) {
                std::fill(std::begin(g_pRepeaterIni->szFileName), std::end(g_pRepeaterIni->szFileName),
                          u'\0');
                std::copy(path.begin(), path.end(), g_pRepeaterIni->szFileName);
                written = IniSaveFile(g_pRepeaterIni, &failure) == 1;
            }
        } else if (g_pMachineData) {
            // Written beside the target and renamed over it: a failed save leaves the old file.
            const CMachineData::PairSave save = g_pMachineData->SaveDataFileWithJson(target);
            written = save.saved;
            failedFile = save.failedFile;
            failure = save.error;
            if (!written)
                qCWarning(lcOlvy) << "cannot save" << failedFile << ":" << failure.text();
            if (!written && save.dataFileWritten) {
                // The data file is saved there, its network settings are not: the document stays
                // unsaved under its new name.
                const bool oldKept = !save.error.damaged && QFileInfo::exists(save.failedFile);
                theUi.ShowMessage(
                    theUf.LoadLangString(oldKept ? kDataFileWithOldJsonText : kDataFileWithoutJsonText)
                        .arg(target, save.failedFile, save.error.text()));
                g_strFileName = target;
                SetDocumentModified(true);
                OnSetText();
                return SaveOutcome::Failed;
            }
        }
        if (written || unseenAllowed || !failure.unseenRefused)
            break;
        if (!AskYesNo(theUf.LoadLangString(kTextAskUnseenCopy).arg(failedFile, failure.reason),
                      theUf.LoadLangString(90005)))
            return SaveOutcome::Cancelled;
    }
    if (!written) {
        // The data stays unsaved, and says so: closing stops and asks again next time.
        theUi.ShowMessage(SaveFailureMessage(failedFile, failure));
        return SaveOutcome::Failed;
    }
    g_strFileName = target;
    m_lastFileName.clear();
    m_refusedLastFile.clear();
    g_bFromRadio = 0;
    SetDocumentModified(false);
    // What the open pages show is saved: closing them afterwards finds nothing changed.
    CommitAllPages();
    theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), g_strFileName);
    OnSetText();
    return SaveOutcome::Saved;
}

bool CMainFrame::CommitActiveRepeaterPage()
{
    QMdiSubWindow* window = m_pPageArea ? m_pPageArea->currentSubWindow() : nullptr;
    return window == nullptr || CommitRepeaterPage(window->widget());
}

void CMainFrame::StoreRepeaterModelInfo()
{
    g_RepeaterData.StoreModelInfo();
}

void CMainFrame::OnSaveTemplate()
{
    const QString path = PickFile(true, QStringLiteral("tat"), 429, 254);
    if (path.isEmpty())
        return;
    bool saved = false;
    olvy::SaveError failure{QStringLiteral("no document")};
    if (IsRepeaterModel(g_strModelName)) {
        saved = g_RepeaterData.SaveToFile(path, &failure);
    } else if (g_pMachineData) {
        // Written through a temporary file: a failed save leaves no partial template.
        saved = g_pMachineData->SaveTemplateFile(path, &failure);
    }
    if (!saved)
        theUi.ShowMessage(SaveFailureMessage(path, failure));
}

void CMainFrame::OnLoadTemplate()
{
    const QString path = PickFile(false, QStringLiteral("tat"), 429, 255);
    if (path.isEmpty())
        return;
    OnWindowCloseAll();
    if (IsRepeaterModel(g_strModelName)) {
        REPEATER_MODEL_INFO info;
        if (!g_RepeaterData.ReadModelInfo(&info, path)) {
            if (const QString form = RepeaterFileFormMessage(path); !form.isEmpty())
                theUi.ShowMessage(form);
            return;
        }
        RepeaterFileLoad load = g_RepeaterData.LoadConfigFile(path);
        if (load.fault == RepeaterFileFault::Utf8OrGbk &&
            AskYesNo(RepeaterLoadText(load, path), theUf.LoadLangString(90006))) {
            load = g_RepeaterData.LoadConfigFile(path, true);
            load.reading = {}; // chosen knowing both readings: nothing more to tell of them
        }
        const QString said =
            load.fault == RepeaterFileFault::Utf8OrGbk ? QString() : RepeaterLoadText(load, path);
        if (load.fault == RepeaterFileFault::None) {
            SetDocumentModified(true);
            ApplyRepeaterModelInfo();
            RebuildTreeAndMenu();
        }
        if (!said.isEmpty())
            theUi.ShowMessage(said);
        return;
    }
    if (!g_pMachineData)
        return;
    const CMachineData::TemplateStatus status = g_pMachineData->LoadTemplateFile(path);
    if (status != CMachineData::TemplateStatus::Loaded) {
        theUi.ShowMessage(CMachineData::TemplateStatusText(status));
        return;
    }
    SetDocumentModified(true);
    OnSetText();
}

void CMainFrame::OnImportCsv()
{
    const QString path = PickFile(false, QStringLiteral("csv"), 241, 256);
    if (path.isEmpty())
        return;
    OnWindowCloseAll();
    if (IsRepeaterModel(g_strModelName)) {
        WaitCursor wait;
        // The file is checked whole before the document changes: a refused file changes nothing.
        int line = 0;
        RepeaterCsvRepeat repeat;
        TableTextRead read;
        RepeaterCsvStatus status = ImportRepeaterCsv(path, &line, &repeat, EightBitTie::Ask, &read);
        const bool asked = status == RepeaterCsvStatus::AskReading;
        if (asked) {
            const std::optional<EightBitTie> tie = AskEightBitTie(this, TableTextQuestion(read, path));
            if (!tie)
                return;
            status = ImportRepeaterCsv(path, &line, &repeat, *tie, &read);
        }
        if (status != RepeaterCsvStatus::Imported) {
            theUi.ShowMessage(status == RepeaterCsvStatus::NotText
                                  ? TableTextRefusal(read, path)
                                  : RepeaterCsvStatusMessage(status, line, repeat));
            return;
        }
        SetDocumentModified(true);
        RebuildTreeAndMenu();
        OnSetText();
        // A reading taken by a narrow margin is said; one the user chose is not.
        if (const QString note = TableTextNote(read, path); !asked && !note.isEmpty())
            theUi.ShowMessage(note);
        return;
    }
    if (!g_pMachineData)
        return;
    WaitCursor wait;
    // The import runs on a copy of the data: a file refused half-way changes nothing.
    CsvTable table;
    CsvImportReport report;
    CsvImportStatus status = ImportCsvFile(*g_pMachineData, table, path, &report, EightBitTie::Ask);
    const bool asked = status == CsvImportStatus::AskReading;
    if (asked) {
        const std::optional<EightBitTie> tie = AskEightBitTie(this, TableTextQuestion(report.read, path));
        if (!tie)
            return;
        status = ImportCsvFile(*g_pMachineData, table, path, &report, *tie);
    }
    const QString message = status == CsvImportStatus::NotText ? TableTextRefusal(report.read, path)
                                                               : CsvImportMessage(status, report);
    if (status != CsvImportStatus::Imported) {
        theUi.ShowMessage(message);
        return;
    }
    SetDocumentModified(true);
    OnSetText();
    // A reading taken by a narrow margin is said with the import's message; one the user chose is
    // not.
    const QString note = asked ? QString() : TableTextNote(report.read, path);
    if (!message.isEmpty() || !note.isEmpty())
        theUi.ShowMessage(olvy::joinSentences({message, note}));
}

void CMainFrame::OnExportCsv()
{
    const QString path = PickFile(true, QStringLiteral("csv"), 241, 257);
    if (path.isEmpty())
        return;
    // A value being typed, and the open page's edits, go into the file.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    WriteBackActivePage();
    olvy::SaveError failure;
    if (IsRepeaterModel(g_strModelName)) {
        WaitCursor wait;
        if (!ExportRepeaterCsv(path, &failure))
            theUi.ShowMessage(SaveFailureMessage(path, failure));
        return;
    }
    if (!g_pMachineData)
        return;
    WaitCursor wait;
    // Written beside the target and renamed over it: a failed export leaves the old file.
    if (!olvy::writeFileAtomically(path, CsvExchangeWriter(*g_pMachineData).ExportBytes(), &failure))
        theUi.ShowMessage(SaveFailureMessage(path, failure));
}
