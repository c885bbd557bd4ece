// The notebook document: the node list and flags, the home prefix and the note font,
// the note operations the panes call, and the commands Exit, Save node and Font.
#pragma once

#include "CommandTarget.h"
#include "FileWatcher.h"
#include "Prompts.h"
#include "files/FileError.h"
#include "index/DocumentState.h"
#include "notes/NoteKeeper.h"
#include "notes/NoteStorage.h"
#include "recovery/UnaskedSaves.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

class CPlumaroDoc : public QObject, public DocumentState, public CommandMap {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPlumaroDoc)

public:
    // Reads the home prefix from Plumaro.ini (see FindSettingsFile: the current folder,
    // the folder of the index named on the command line, the user's configuration;
    // UTF-8 text beyond ASCII converted to the code page), then makes the note font.
    // When the settings file cannot be used, standard error names the file and its
    // folder, or every place looked in, and the FileError (SettingsNotFound when there
    // is none) leaves the constructor.
    explicit CPlumaroDoc(Prompts& prompts, const QString& indexArgument = {},
                         QObject* parent = nullptr);
    ~CPlumaroDoc() override;

    QFont m_font; // the note font the editor shows its text in

    // Starts an empty notebook: no nodes, no current node, tree unchanged.
    bool OnNewDocument();

    // The one editor pane and the main window (owner of the document's boxes).
    void SetEditor(NoteEditor* editor) { m_notes.SetEditor(editor); }
    NoteEditor* Editor() const { return m_notes.Editor(); }
    void SetMainWindow(QWidget* window) { m_mainWindow = window; }

    // The first note file name nothing on disk and no node uses; none when all are.
    std::optional<std::string> FindFreeFileName() const { return m_storage.FindFreeFileName(); }
    // Creates the note file empty; FileError when it exists or cannot be made.
    void CreateNoteFile(const std::string& file) const { m_storage.CreateEmpty(file); }
    // The note files and pictures below the home prefix.
    const NoteStorage& Storage() const { return m_storage; }
    // Loads the current node's note (or a placeholder) into the editor and clears
    // m_bNoteModified. False after "File Not Found!" or a read error (which is shown).
    bool ShowCurrentNote();
    // Writes the changed editor text into the current node's note file, or into a new
    // one for a node without (see NoteKeeper::SaveCurrentNote); true when written. A
    // FileError leaves the note file, the text and the flag as they were.
    bool SaveCurrentNote();
    // The same for a command that goes on only once the text is kept: a failure is told
    // in a box, modal to the main window, and gives false. So does changed text with no
    // current node, which no save can keep: it stays in the editor, marked as changed.
    bool SaveEditedNote();
    // SaveEditedNote without its box: the box that tells the failure, if any.
    std::optional<PromptMessage> TrySaveEditedNote();
    // See NoteKeeper::TextWithoutNode.
    bool TextWithoutNode() const { return m_notes.TextWithoutNode(); }
    // A note is being loaded or saved, or the user is asked about a change from outside:
    // the editor's text is not to be saved by anyone else now.
    bool NoteBusy() const { return m_noteOperations > 0 || m_bAskingAboutChange; }

    // What saves changed work where a question would be asked (autosave); none: every
    // question is asked.
    void SetUnaskedSaves(UnaskedSaves* saves) { m_unaskedSaves = saves; }
    UnaskedSaves::Outcome SaveNoteUnasked();
    UnaskedSaves::Outcome SaveTreeUnasked();
    // Who is handed every note file written, with what it held before, and the shown
    // note's file whenever another program changed it.
    void SetSaveTaker(FileSaveTaker take);
    // How a node gets the note file a save made for it; see NoteKeeper.
    void SetNoteFileGiver(NoteFileGiver giver) { m_notes.SetNoteFileGiver(std::move(giver)); }
    // See NoteKeeper::EditedText and UnshownPartFrom.
    std::string EditedText() const { return m_notes.EditedText(); }
    std::function<std::string()> EditedTextLater() const { return m_notes.EditedTextLater(); }
    std::optional<std::uint64_t> UnshownPartFrom() const { return m_notes.UnshownPartFrom(); }
    // Copies the first part of the user's file into the note file, UTF-8 text converted
    // to the code page; the too-large box is modal to owner. False when either file
    // cannot be used.
    bool ImportNoteFile(const QString& source, const std::string& file, QWidget* owner);

    // The note file the editor shows, as the OS names it; empty when it shows none.
    const std::filesystem::path& ShownNoteFile() const { return m_noteWatcher.file(); }

    // The stop box for a failed note operation, modal to the main window.
    void ReportFileError(const FileError& error);

    void OnAppExit();
    void OnNodeSave();
    void OnViewFont();

signals:
    // Exit has been agreed to: the program is to end with this code.
    void quitRequested(int exitCode);
    // The edited note was written to its file, whoever asked for it.
    void noteSaved();
    // The editor shows another note file (or none) from now on.
    void shownNoteFileChanged();
    // The editor is about to be filled anew: what it shows still belongs to the note
    // shown before.
    void noteLeaving();
    // The current node's note was loaded (shown) or could not be (a placeholder instead).
    void noteShown(bool shown);

private:
    PromptMessage FileErrorBox(const FileError& error) const;
    void ShowTooLarge(QWidget* owner);
    // Exit's question about a changed tree: true when the user agrees to drop it.
    bool AgreeToDropTree();
    // Another program changed the shown note's file: an unedited note is shown anew;
    // for an edited one the user chooses between the file and the text.
    void OnNoteChangedOutside();
    // Hands the shown note's file, as another program left it, to the save taker.
    void KeepChangeFromOutside();
    // Ends a note load or save; the last one to end lets a change from outside that came
    // meanwhile be taken.
    void EndNoteOperation();

    Prompts& m_prompts;
    QPointer<QWidget> m_mainWindow;
    NoteStorage m_storage;
    NoteKeeper m_notes;
    FileWatcher m_noteWatcher; // on the shown note's file
    bool m_bAskingAboutChange = false;
    // Note loads and saves running (a box inside one lets events in): a reload started
    // then would mix two loads in the editor, so it waits until none runs.
    int m_noteOperations = 0;
    bool m_bChangeWaiting = false;
    UnaskedSaves* m_unaskedSaves = nullptr;
    FileSaveTaker m_takeSave;
};
