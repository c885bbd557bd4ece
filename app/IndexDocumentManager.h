// Opening and saving the index file the document shows: New, Open, Save, Save As, with
// their dialogs, their failure boxes and the questions before unsaved work is replaced.
// The document's file name and title live here; the window only wires the signals.
#pragma once

#include "CommandTarget.h"
#include "Prompts.h"
#include "files/FileStamp.h"
#include "history/FileSaveTaker.h"
#include "index/CompactCopy.h"
#include "merge/IndexMerge.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPlumaroDoc;

// The file dialogs offer index files first, then every file.
QStringList IndexFilters();

class IndexDocumentManager : public QObject, public CommandMap {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IndexDocumentManager)

public:
    enum class OpenResult {
        Opened,
        Declined, // the user kept the document: nothing was read
        Failed,   // reported; the document is as before, or new and empty after a bad read
    };

    // Handles Save and Save As for the document (the commands every document has).
    IndexDocumentManager(CPlumaroDoc& document, Prompts& prompts, QObject* parent = nullptr);

    // The window the dialogs and boxes are modal to.
    void setOwner(QWidget* owner) { m_owner = owner; }
    // Asked with the absolute path before an index is opened: false keeps the document.
    void setOpenCheck(std::function<bool(const QString&)> check) { m_openCheck = std::move(check); }
    // Shows a merged node list (its stored form) in place of the document's, as a change
    // one undo takes back. Without it the list is replaced outright.
    void setMergeShower(std::function<void(std::string_view)> show)
    {
        m_showMerged = std::move(show);
    }
    // Who is handed every index file written, with what it held before.
    void setSaveTaker(FileSaveTaker take) { m_takeSave = std::move(take); }
    // The same for an index file written elsewhere (a version saved under a name).
    const FileSaveTaker& saveTaker() const { return m_takeSave; }

    // The index file's absolute path; empty while the document is untitled.
    const QString& pathName() const { return m_pathName; }
    // "无标题" while untitled, else the file's name.
    QString title() const;

    // A new, empty, untitled document, after asking about unsaved work. False when the
    // user kept the document.
    bool OnFileNew();
    // The open dialog, then OpenDocumentFile. False when cancelled or not opened.
    bool OnFileOpen();
    // Opens the index file after asking about unsaved work: recent files, the command
    // line, dropped files.
    OpenResult OpenDocumentFile(const QString& path);
    // Writes the document's file when it exists and may be written, else as Save As.
    bool OnFileSave();
    // The save dialog, then writing the chosen file.
    bool OnFileSaveAs();
    // Writes the document's own file for a save no one was asked about (autosave): never
    // under another name, and a file that has gone is not made anew. Gives the box that
    // tells a failure instead of showing it.
    std::optional<PromptMessage> SaveInPlace();

    // Whether bytes are the index as last opened, saved or loaded again here: the version
    // a save merges against when another window or program wrote the file since. Never
    // while the document has no file of its own.
    bool holdsLastKnown(std::string_view bytes) const;
    // Replaces the list with bytes, read from the document's own file, with no question:
    // the panes get their initial update, as after an open.
    void ReloadInPlace(std::string bytes);

    // Asks about a changed note, then about a changed tree, and saves what the user
    // wants saved. False when the user cancelled or a save failed: keep everything.
    bool SaveModified();
    // Only the question about a changed note, and its save.
    bool SaveModifiedNote();

signals:
    void titleChanged(const QString& title);
    // The document was opened or saved under this name (the recent-file list's top).
    void fileUsed(const QString& path);
    // The node list is about to be replaced (the questions about unsaved work are over).
    void replacing();
    // The index file was read into the document, which the panes do not show yet.
    void loaded(const QString& path);
    // The node list was replaced: the panes need their initial update, tree pane first.
    void documentReplaced();
    // The index file was written here: what is under its name now is this window's own.
    void written(const QString& path);
    // A save merged what another window or program wrote into the file with the tree.
    void merged(std::size_t conflicts);

private:
    bool SaveModifiedTree();
    // Save As when path is empty.
    bool DoSave(const QString& path);
    bool OnSaveDocument(const QString& path);
    // Writes the index file; the text that tells a failure. The document's own file is
    // first merged with what another window or program wrote there since.
    std::optional<QString> StoreFailure(const QString& path);
    // The file's bytes differ from the last known ones: the merge, shown in the tree.
    // What conflicted is told once the file is written.
    std::vector<MergeConflict> MergeOutsideChange(const std::filesystem::path& file);
    void TellConflicts(const std::vector<MergeConflict>& conflicts);
    PromptMessage FailureBox(const QString& text) const;
    QString ProposedSaveName() const;
    void SetPathName(const QString& path);
    void ReportLoadSaveFailure(const QString& text);

    CPlumaroDoc& m_document;
    Prompts& m_prompts;
    QPointer<QWidget> m_owner;
    QString m_pathName;
    std::optional<CompactCopy> m_lastKnown;
    // The file as it was when it held m_lastKnown, where that is sure: a file that still
    // has this stamp needs no reading to be known unchanged.
    std::optional<FileStamp> m_knownStamp;
    std::function<bool(const QString&)> m_openCheck;
    std::function<void(std::string_view)> m_showMerged;
    FileSaveTaker m_takeSave;
};
