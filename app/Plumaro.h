// The application and its About box.
#pragma once

#include "CommandTarget.h"
#include "RecentFileList.h"

#include <QDialog>
#include <QObject>
#include <QTimer>
#include <QTranslator>
#include <memory>

class CMainFrame;
class CPlumaroDoc;
class IndexDocumentManager;
class PrintPrompt;
class Prompts;

// The About box: the program's picture, name and version, and who makes it. It closes
// with its button, Enter or Esc.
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

    // Installs Qt's own Chinese texts for the standard buttons and dialogs.
    CPlumaroApp(Prompts& prompts, PrintPrompt& printPrompt, QObject* parent = nullptr);
    ~CPlumaroApp() override;

    // Makes the document and the main window, then opens the index named first in
    // arguments (those after the program's name) or starts a new one, and shows the
    // window. False when start-up failed; the user has been told why.
    bool InitInstance(const QStringList& arguments);
    // Keeps the recent files and gives the program's exit code.
    int ExitInstance();

    CPlumaroDoc* document() const { return m_document.get(); }
    IndexDocumentManager* documents() const { return m_documents.get(); }
    CMainFrame* mainFrame() const { return m_frame.get(); }
    RecentFileList& recentFiles() { return m_recentFiles; }
    // Whether Qt's Chinese texts were found and installed.
    bool hasQtTranslations() const { return m_qtTranslationsLoaded; }

    void OnAppAbout();

signals:
    // The Exit command or the close question ended the program with this code.
    void quitRequested(int exitCode);

private:
    void OnOpenRecentFile(int index);
    void AddRecentFile(const QString& path);
    void KeepRecentFilesSoon();
    // Writes the recent files into the profile.
    void KeepRecentFiles();

    Prompts& m_prompts;
    PrintPrompt& m_printPrompt;
    QTranslator m_qtTranslator;
    bool m_qtTranslationsLoaded = false;
    RecentFileList m_recentFiles;
    QTimer m_keepRecentFiles;
    std::unique_ptr<CPlumaroDoc> m_document;
    std::unique_ptr<IndexDocumentManager> m_documents;
    std::unique_ptr<CMainFrame> m_frame;
};
