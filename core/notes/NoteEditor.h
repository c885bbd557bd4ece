// What the note logic needs of the editor pane, in code-page bytes, so that showing and
// saving notes can be driven and checked without a window system.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class NoteEditor {
public:
    virtual ~NoteEditor() = default;

    // The whole text as a note stores it: code-page bytes, each line break written as
    // lineBreak; a byte the editor held for one of no character is that byte again.
    virtual std::string ReadAll(std::string_view lineBreak) const = 0;
    // The same for the text as it is now, turned into bytes only when called, on any
    // thread: so that a copy kept while the user types costs the editor no conversion.
    virtual std::function<std::string()> ReadAllLater(std::string_view lineBreak) const = 0;
    // Removes all text and any placeholder, leaving nothing to undo.
    virtual void Empty() = 0;
    // Shows text in the emptied editor in place of a note. It is no part of the text
    // (ReadAll never gives it, a save never writes it): the first edit takes its place.
    virtual void ShowPlaceholder(std::string_view text) = 0;
    // Inserts note bytes at the caret, leaves the caret after them and nothing to undo.
    // CR LF, LF and a lone CR each become a line break.
    virtual void InsertAtCaret(std::string_view bytes) = 0;
    // Takes the document's current note font.
    virtual void ApplyNoteFont() = 0;
};
