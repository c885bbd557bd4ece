// The application and its About box.
#pragma once

#include "CommandTarget.h"
#include "RecentFileList.h"
#include "UiLanguage.h"

#include <QDialog>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

class AutoSaver;
class CMainFrame;
struct CommandLine;
class CPlumaroDoc;
class IndexChangeWatcher;
class HistoryKeeper;
class IndexDocumentManager;
class NotebookExporter;
class IndexMarkKeeper;
class IndexCopyMerger;
class NoteCopyOffer;
class RecoveryKeeper;
class RecoveryOffer;
class SessionKeeper;
class PrintPrompt;
class Prompts;

// The About box: the program's picture, name and version, who makes it, and its licence.
// It closes with its button, Enter or Esc.
class CAboutDlg : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAboutDlg)

public:
    // Object name of the "确    定" button.
    static inline const char* const kOkButtonName = "IDC_ABOUT_OK";

    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
};

// The application: start-up, the commands New, Open, the recent files and About, and
// the end. main() only makes the real prompts and runs it.
class CPlumaroApp : public QObject, public CommandMap {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPlumaroApp)

public:
    // How long after a change the recent files are written into the profile.
    static constexpr int kKeepRecentFilesDelay = 500;
    // Work the user let go stays in the recovery folder's dropped/ this long.
    static constexpr std::chrono::hours kDroppedWorkKept{24 * 30};

    // The exit code of every normal end, the event loop's included; scripts rely on it.
    static constexpr int kExitCode = 1;
    // The exit code when start-up failed: no settings file, the index named on the
    // command line could not be opened, or /p and /pt found no printer to print it on.
    static constexpr int kFailedStartExitCode = 2;

    // Installs the texts of the language the profile or the desktop chose, and Qt's own
    // ones for the standard buttons and dialogs.
    CPlumaroApp(Prompts& prompts, PrintPrompt& printPrompt, QObject* parent = nullptr);
    ~CPlumaroApp() override;

    // Makes the document and the main window, carries out the command line (the arguments after
    // the program's name) and shows the window, which then accepts dropped index files; once the
    // window is drawn, registers the program with the desktop (when asked to). False when the
    // program is to end without its event loop: /p, /pt and /Unregister have done their work, or
    // start-up failed and the user has been told why.
    bool InitInstance(const QStringList& arguments);
    // Whether start-up writes the program's desktop registration for the user. The
    // program does; a benchmark or test run without folders of its own must not.
    void setRegistersWithDesktop(bool registers) { m_registersWithDesktop = registers; }
    // Whether the history of versions is thinned soon after the start and every few hours.
    // The program does; a benchmark or test run does not unless it asks.
    void setThinsHistory(bool thins) { m_thinsHistory = thins; }
    // Keeps the recent files (not after /Unregister) and gives the program's exit code:
    // kExitCode, or kFailedStartExitCode after a failed start.
    int ExitInstance();

    CPlumaroDoc* document() const { return m_document.get(); }
    IndexDocumentManager* documents() const { return m_documents.get(); }
    CMainFrame* mainFrame() const { return m_frame.get(); }
    NotebookExporter* exporter() const { return m_exporter.get(); }
    RecoveryKeeper* recoveryKeeper() const { return m_recoveryKeeper.get(); }
    AutoSaver* autoSaver() const { return m_autoSaver.get(); }
    IndexMarkKeeper* indexMarks() const { return m_indexMarks.get(); }
    HistoryKeeper* historyKeeper() const { return m_historyKeeper.get(); }
    IndexCopyMerger* indexCopies() const { return m_indexCopies.get(); }
    NoteCopyOffer* noteCopies() const { return m_noteCopies.get(); }
    IndexChangeWatcher* indexWatcher() const { return m_indexWatcher.get(); }
    SessionKeeper* session() const { return m_session.get(); }
    RecentFileList& recentFiles() { return m_recentFiles; }
    // Whether Qt's own texts in the program's language were found and installed.
    bool hasQtTranslations() const;
    // The language the program speaks since its start.
    UiLanguage language() const;

    void OnAppAbout();

signals:
    // The Exit command or the close question ended the program with this code.
    void quitRequested(int exitCode);
    // The start-up work that waits for the window's first paint (the desktop
    // registration) is done.
    void deferredStartUpDone();

private:
    bool CreateDocument(const CommandLine& commandLine);
    // No settings file anywhere: asks whether to make the user a notebook, and makes it
    // with its first index. True when it is there to be used.
    bool OfferNotebookHome();
    // A start from the desktop entry without a file: the notebook just made, the work
    // left unsaved, or the most recent notebook while 恢复上次位置 is on.
    void OpenOnDesktopStart();
    bool CreateMainFrame(const CommandLine& commandLine);
    // Saves without questions, for those who turn it on.
    void CreateAutoSave();
    // Unsaved work kept across the ways the program can end, and offered back.
    void CreateRecovery();
    // What other windows and programs write to the open index: loaded again or merged.
    void CreateIndexWatch();
    // Every version the program writes or replaces, kept.
    void CreateHistory();
    bool OpenOnStart(const QString& path);
    bool Fail();
    void RegisterWithDesktop();
    // Removes the desktop registration and the profile, and says how that went.
    bool Unregister();
    void OnOpenRecentFile(int index);
    void AddRecentFile(const QString& path);
    void KeepRecentFilesSoon();
    // Writes the recent files into the profile.
    void KeepRecentFiles();
    // 查看 › 语言: kept in the profile for the next start.
    void CreateLanguageCommands();

    Prompts& m_prompts;
    PrintPrompt& m_printPrompt;
    std::unique_ptr<Translations> m_translations;
    // What the profile holds, which the next start speaks.
    LanguageChoice m_languageChoice = LanguageChoice::FollowSystem;
    bool m_unregistered = false;
    bool m_registersWithDesktop = false;
    bool m_thinsHistory = false;
    int m_exitCode = kExitCode;
    RecentFileList m_recentFiles;
    QTimer m_keepRecentFiles;
    // Before the document and the window, so that it outlasts every save they make.
    std::unique_ptr<HistoryKeeper> m_historyKeeper;
    std::unique_ptr<CPlumaroDoc> m_document;
    std::unique_ptr<IndexDocumentManager> m_documents;
    std::unique_ptr<CMainFrame> m_frame;
    // After the window, so that a running export ends before the window goes.
    std::unique_ptr<NotebookExporter> m_exporter;
    std::unique_ptr<AutoSaver> m_autoSaver;
    std::unique_ptr<RecoveryKeeper> m_recoveryKeeper;
    std::unique_ptr<RecoveryOffer> m_recoveryOffer;
    std::unique_ptr<IndexMarkKeeper> m_indexMarks;
    std::unique_ptr<IndexCopyMerger> m_indexCopies;
    std::unique_ptr<NoteCopyOffer> m_noteCopies;
    std::unique_ptr<IndexChangeWatcher> m_indexWatcher;
    std::unique_ptr<SessionKeeper> m_session;
    QString m_firstIndex; // made by this start's new notebook
};
