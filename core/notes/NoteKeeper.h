// Moves the current node's note between its file and the editor: shows it (or a
// placeholder) and saves the edited text back, keeping what the editor never held.
#pragma once

#include "index/DocumentState.h"
#include "notes/NoteEditor.h"
#include "notes/NoteStorage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kNoSelectText = "NO SELECT!";
inline constexpr std::string_view kNoFileText = "NO FILE!";
inline constexpr std::string_view kFileNotFoundText = "File Not Found!";

// How the lines of a note end: the program's own line break, and LF alone, which a note
// that ends all its lines so keeps.
inline constexpr std::string_view kNoteCrLf = "\r\n";
inline constexpr std::string_view kNoteLf = "\n";

// Every note file name is taken: no new note can be made. Names the note folder.
class NoteNamesTaken : public FileError {
public:
    explicit NoteNamesTaken(std::string folder)
        : FileError(FileErrorCause::DirectoryFull, std::move(folder))
    {}
};

// Gives node the note file just made for its text, which had none.
using NoteFileGiver = std::function<void(CTreeNode& node, std::string file)>;
// The plain way: the node names the file from now on, and the tree is changed.
void GiveNoteFile(DocumentState& doc, CTreeNode& node, std::string file);

class NoteKeeper {
public:
    NoteKeeper(DocumentState& doc, const NoteStorage& storage);

    // The one editor pane; null while there is none.
    void SetEditor(NoteEditor* editor) { m_editor = editor; }
    NoteEditor* Editor() const { return m_editor; }
    // How a node gets the note file a save made for it (a tree pane records it as a
    // change to undo); GiveNoteFile while none is set.
    void SetNoteFileGiver(NoteFileGiver giver) { m_giveFile = std::move(giver); }

    // Gives the editor the note font and replaces its text with the current node's note,
    // or shows a placeholder in the empty editor; m_bNoteModified ends cleared on every
    // path. onTooLarge runs before a note longer than the limit is shown in part. False
    // after "File Not Found!", for a note that cannot be opened. A note that opens but
    // cannot be read, and a folder where the note should be, leave the editor empty and
    // throw FileError.
    bool ShowCurrentNote(const std::function<void()>& onTooLarge);

    // Writes the editor text into the current node's note file when it was changed:
    // true when written. A note shown in part gets its unshown bytes back after the text.
    // Lines end as the shown note's did: LF where all ended so, else CR LF.
    // FileError leaves the old file whole; the flag is never changed.
    // A current node without a note file gets a new one holding the text: the first free
    // name, made empty (no file made meanwhile is replaced), written, then given to the
    // node. NoteNamesTaken when there is no free name; a failed write takes the new
    // file away again and leaves the node without one. With no current node nothing is
    // written (false): see TextWithoutNode.
    bool SaveCurrentNote();
    // Whether the editor holds changed text that no save can keep: there is no current
    // node.
    bool TextWithoutNode() const;

    // The editor's text as a save would write it, before the unshown part; empty
    // without an editor.
    std::string EditedText() const;
    // The same, turned into bytes when called, on any thread.
    std::function<std::string()> EditedTextLater() const;
    // For a current note shown in part: where in its file the bytes the editor did not
    // get begin (a save puts them after the text). None for a note shown whole.
    std::optional<std::uint64_t> UnshownPartFrom() const;

private:
    // The bytes of a note the editor did not get: from offset to the file's end.
    struct KeptTail {
        const CTreeNode* node = nullptr;
        std::string file;
        std::uint64_t offset = 0;
    };
    bool TailApplies(const CTreeNode& node) const;
    void SaveIntoNewNote(CTreeNode& node, std::string_view bytes);

    DocumentState& m_doc;
    const NoteStorage& m_storage;
    NoteEditor* m_editor = nullptr;
    NoteFileGiver m_giveFile;
    std::optional<KeptTail> m_tail;
    std::string_view m_lineBreak = kNoteCrLf; // of the note shown
};
