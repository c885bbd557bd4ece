/*
 * Writes batches of note texts and sorts the notes into written and not written, so that one
 * failing file does not stop the others. WriteSide moves notes between their before and after
 * texts, and first checks that each file still holds the text it is to be moved from.
 */
#include "notes/NoteRewrites.h"

RewritesWritten WriteRewrites(const NoteStorage& storage, std::vector<NoteRewrite> notes,
                              WorkProgress* progress)
{
    std::vector<NoteStorage::NoteToWrite> toWrite;
    for (const NoteRewrite& note : notes)
        toWrite.push_back({note.file, note.after});
    const std::vector<std::optional<FileError>> errors = storage.WriteAll(toWrite, progress);
    RewritesWritten outcome;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // The errors are matched to the notes by index, so toWrite must keep the order of notes,
        // one entry for each.
        if (errors[i])
            outcome.notWritten.push_back(std::move(notes[i].file));
        else
            outcome.written.push_back(std::move(notes[i]));
    }
    return outcome;
}

NotesWritten WriteSide(const NoteStorage& storage, const std::vector<NoteRewrite>& notes, bool undo,
                       std::string_view edited, WorkProgress* progress)
{
    NotesWritten outcome;
    std::vector<NoteStorage::NoteToWrite> toWrite;
    if (progress)
        progress->SetTotal(2 * notes.size());
    for (const NoteRewrite& note : notes) {
        if (progress)
            progress->Advance();
        const std::string& from = undo ? note.after : note.before;
        try {
            // The note being edited is left out without reading its file. A note that differs from
            // the expected text, or cannot be read, ends in notWritten and keeps its content.
            if (note.file != edited && storage.Read(note.file) == from) {
                toWrite.push_back({note.file, undo ? note.before : note.after});
                continue;
            }
        } catch (const FileError&) {
        }
        outcome.notWritten.push_back(note.file);
    }
    const std::vector<std::optional<FileError>> errors = storage.WriteAll(toWrite, progress);
    for (std::size_t i = 0; i < toWrite.size(); ++i)
        (errors[i] ? outcome.notWritten : outcome.written).emplace_back(toWrite[i].file);
    // Notes left out above have no write to count: of 10 notes with 3 left out, only 7 reach
    // WriteAll, and this still brings the progress to 20.
    if (progress)
        progress->SetDone(2 * notes.size());
    return outcome;
}
