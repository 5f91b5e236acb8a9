#pragma once
// CCVBTDlg: the voice tool. The user chooses which prompt categories go to the radio and in which
// order, gives each of the 16 prompts of a category a WAV file, keeps the arrangement in a voice
// project file, and downloads the chosen categories. The widgets mirror the working project; the
// download runs on a worker thread over data built before it starts.

#include "core/link/voiceproject.h"
#include "gui/link/downloadlink.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>

class CFlexGrid;
class CSubTabCtrl;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;

class CCVBTDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 490,
        IDC_SOURCE = 1015,
        IDC_DOWNLOADS = 1016,
        IDC_ADD = 1001,
        IDC_REMOVE = 1002,
        IDC_TABS = 1006,
        IDC_GRID = 1005,
        IDC_BROWSE = 1013,
        IDC_IMPORT = 1018,
        IDC_NEW = 1019,
        IDC_OPEN = 1521,
        IDC_SAVE = 1522,
        IDC_WRITE = 1011,
        IDC_EXIT = 1012,
        IDC_HELP = 1043,
        IDC_PROGRESS = 1481,
    };

    explicit CCVBTDlg(QWidget* parent = nullptr);
    ~CCVBTDlg() override;

    const VoiceProject& Working() const { return m_working; }
    QString ProjectPath() const { return m_projectPath; }
    int ShownGroup() const;
    bool IsDownloading() const { return m_job.Running(); }
    bool IsChanged();

    void OnAddGroup();
    void OnRemoveGroup();
    // A click on row `row` of the download list.
    void OnDownloadListClick(int row);
    void OnGridClick(int row, int col);
    // Button 1013: file dialog for the browse row, then TakeWaveFile.
    void OnBrowseWave();
    bool TakeWaveFile(int row, const QString& path);
    // Button 1018: folder dialog, then ImportFolder.
    void OnImportFolder();
    void ImportFolder(const QString& folder);
    void OnNew();
    void OnOpen();
    bool OpenProject(const QString& path);
    // False when no file was chosen or it was not written.
    bool OnSave();
    bool SaveProject(const QString& path);
    void OnWriteRadio();
    void OnExit();

    // Tests answer the Yes/No question of Exit here; empty restores the message box.
    static void SetQuestionForTests(std::function<bool(const QString&)> ask) { s_ask = std::move(ask); }
    using LinkFactory = DownloadLinkFactory;
    static void SetLinkFactoryForTests(LinkFactory factory) { s_linkFactory = std::move(factory); }

Q_SIGNALS:
    // The download's end: 90045 all groups confirmed, 90046 some failed, 90050 a prepare failed.
    void DownloadFinished(int text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void ShowProject(bool checkFiles);
    void ShowGroup(int group);
    void RebuildLists();
    void RebuildTabs(int select);
    void SetDownloadButtons(bool enabled);
    void StopDownload();
    // The changed project as the program ends on a termination signal: written aside as a new
    // project file in the start folder, the log says where.
    void KeepProjectAside();

    VoiceProject m_working;
    VoiceProject m_reference;
    bool m_changed = false;
    QString m_projectPath;
    int m_browseRow = 0;
    std::vector<uint8_t> m_voiceData;
    std::vector<uint8_t> m_codes;
    CLinkJob m_job;
    static inline std::function<bool(const QString&)> s_ask;
    static inline LinkFactory s_linkFactory;

    QTreeWidget* m_source = nullptr;
    QTreeWidget* m_downloads = nullptr;
    CSubTabCtrl* m_tabs = nullptr;
    CFlexGrid* m_grid = nullptr;
    QPushButton* m_browse = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_save = nullptr;
};
