// Reads note files for one search: each note is opened by its name in its folder, which
// OpenFolders holds open (or by its whole path once the folder was closed to make room
// for others), a file the folder watch vouches for is not even looked at, a file whose
// stamp has not changed since it was kept is not read again, and a file too long to keep
// is read piece by piece. A note that is a symbolic link is judged by its target's stamp:
// the watch of the note's folder sees no change of the target.
// Errors are FileError naming the note as the user knows it: home prefix + note file
// name, in code-page bytes.
#pragma once

#include "find/FindPattern.h"
#include "find/NoteFolderWatch.h"
#include "find/NoteReadAhead.h"
#include "find/NoteTextCache.h"
#include "find/OpenFolders.h"
#include "notes/NoteStorage.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// The bytes of a regular file of at most largest bytes, read whole, with its stamp and
// the moment it was read; none for a link, anything but a regular file, a longer file
// or one that could not be read. osName is the file's name in the OS's bytes, in the
// folder open as folder (AT_FDCWD: the current one).
std::optional<NoteReadAhead::Note> ReadWholeNote(int folder, const char* osName,
                                                 std::uint64_t largest);

class NoteFileReader {
public:
    // Files changed within trustAfter before they were read are read again next time,
    // unless watch (which may be null) vouches for them.
    NoteFileReader(std::string home, const OsPathOf& osPath, NoteTextCache& cache,
                   NoteFolderWatch* watch, std::chrono::nanoseconds trustAfter);
    NoteFileReader(const NoteFileReader&) = delete;
    NoteFileReader& operator=(const NoteFileReader&) = delete;

    // Hands the note's bytes to the matcher; stops between pieces when asked to. A note
    // read ahead stands for the file when it is to be read; what was found in it ahead
    // stands for the matcher's work, which is then not done.
    void Read(std::string_view file, PieceMatcher& matcher, std::stop_token stop,
              const NoteReadAhead::Note* readAhead = nullptr);
    // Puts the note's folder under the watch now, before the note is looked at ahead of
    // the search: a change made after that look is then reported.
    void WatchFolderOf(std::string_view file);
    // Whether bytes of the note are kept from an earlier search, changed or not.
    bool Kept(std::string_view file);
    // Hands the note's bytes from offset to the end to the matcher, read now piece by
    // piece and not kept; stops between pieces when asked to.
    void ReadFrom(std::string_view file, std::uint64_t offset, PieceMatcher& matcher,
                  std::stop_token stop);

    std::size_t FilesRead() const { return m_filesRead; }
    std::size_t FilesKept() const { return m_filesKept; }
    std::size_t FilesStored() const { return m_filesStored; }
    std::uint64_t BytesRead() const { return m_bytesRead; }

private:
    // The note's folder, its name in the folder and the name it is opened by (relative
    // to the folder's descriptor, or to the current folder), in the OS's bytes.
    struct Place {
        OpenFolders::Folder folder;
        const char* leaf;
        const char* name;
    };
    Place Locate(std::string_view file);
    [[noreturn]] void Fail(std::string_view file, int err) const;
    // The note's stamp, its target's when it is a link (linked says which).
    FileStamp Look(std::string_view file, const Place& place, bool& linked) const;
    int OpenNote(std::string_view file, const Place& place, FileStamp& stamp, bool& linked) const;
    void Checked(const Place& place, bool linked);
    void ReadInPieces(int fd, std::string_view file, PieceMatcher& matcher, std::stop_token stop);

    std::string m_home;
    const OsPathOf& m_osPath;
    NoteTextCache& m_cache;
    NoteFolderWatch* m_watch;
    std::chrono::nanoseconds m_trustAfter;
    std::string m_path;  // home + file, reused
    std::string m_leaf;  // the name in the OS's bytes, reused
    std::string m_whole; // the whole path in the OS's bytes, reused
    OpenFolders m_folders;
    std::size_t m_filesRead = 0;
    std::size_t m_filesKept = 0;
    std::size_t m_filesStored = 0;
    std::uint64_t m_bytesRead = 0;
};
