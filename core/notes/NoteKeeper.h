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

class NoteKeeper {
public:
    NoteKeeper(DocumentState& doc, const NoteStorage& storage);

    // The one editor pane; null while there is none.
    void SetEditor(NoteEditor* editor) { m_editor = editor; }
    NoteEditor* Editor() const { return m_editor; }

    // Gives the editor the note font and replaces its text with the current node's note
    // or a placeholder; m_bNoteModified ends cleared on every path. onTooLarge runs
    // before a note longer than the limit is shown in part. False after
    // "File Not Found!", for a note that cannot be opened. A note that opens but cannot
    // be read leaves the editor empty and throws FileError.
    bool ShowCurrentNote(const std::function<void()>& onTooLarge);

    // Writes the editor text into the current node's note file when it was changed:
    // true when written. A note shown in part gets its unshown bytes back after the text.
    // Lines end as the shown note's did: LF where all ended so, else CR LF.
    // FileError leaves the old file whole; the flag is never changed.
    bool SaveCurrentNote();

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

    DocumentState& m_doc;
    const NoteStorage& m_storage;
    NoteEditor* m_editor = nullptr;
    std::optional<KeptTail> m_tail;
    std::string_view m_lineBreak = kNoteCrLf; // of the note shown
};
