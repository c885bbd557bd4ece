// Opening and saving the index file the document shows: New, Open, Save, Save As, with
// their dialogs, their failure boxes and the questions before unsaved work is replaced.
// The document's file name and title live here; the window only wires the signals.
#pragma once

#include "CommandTarget.h"
#include "Prompts.h"
#include "files/FileStamp.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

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
    // under another name; a file that has gone is not made anew, nor one changed by
    // another program since it was opened or saved here. Gives the box that tells a
    // failure instead of showing it.
    std::optional<PromptMessage> SaveInPlace();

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

private:
    bool SaveModifiedTree();
    // Save As when path is empty.
    bool DoSave(const QString& path);
    bool OnSaveDocument(const QString& path);
    // Writes the index file; the text that tells a failure.
    std::optional<QString> StoreFailure(const QString& path);
    PromptMessage FailureBox(const QString& text) const;
    QString ProposedSaveName() const;
    void SetPathName(const QString& path);
    void ReportLoadSaveFailure(const QString& text);

    CPlumaroDoc& m_document;
    Prompts& m_prompts;
    QPointer<QWidget> m_owner;
    QString m_pathName;
    std::optional<FileStamp> m_fileStamp; // the file as last opened or saved here
    std::function<bool(const QString&)> m_openCheck;
};
