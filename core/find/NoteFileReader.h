// Reads note files for one search: each note's folder is opened once, a file the folder
// watch vouches for is not even looked at, a file whose stamp has not changed since it
// was kept is not read again, and a file too long to keep is read piece by piece.
// Errors are FileError naming the note as the user knows it: home prefix + note file
// name, in code-page bytes.
#pragma once

#include "find/FindPattern.h"
#include "find/NoteFolderWatch.h"
#include "find/NoteTextCache.h"
#include "notes/NoteStorage.h"

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>

class NoteFileReader {
public:
    // Files changed within trustAfter before they were read are read again next time,
    // unless watch (which may be null) vouches for them.
    NoteFileReader(std::string home, const OsPathOf& osPath, NoteTextCache& cache,
                   NoteFolderWatch* watch, std::chrono::nanoseconds trustAfter);
    ~NoteFileReader();
    NoteFileReader(const NoteFileReader&) = delete;
    NoteFileReader& operator=(const NoteFileReader&) = delete;

    // Hands the note's bytes to the matcher; stops between pieces when asked to.
    void Read(std::string_view file, PieceMatcher& matcher, std::stop_token stop);
    // Hands the note's bytes from offset to the end to the matcher, read now piece by
    // piece and not kept; stops between pieces when asked to.
    void ReadFrom(std::string_view file, std::uint64_t offset, PieceMatcher& matcher,
                  std::stop_token stop);

    std::size_t FilesRead() const { return m_filesRead; }
    std::size_t FilesKept() const { return m_filesKept; }
    std::uint64_t BytesRead() const { return m_bytesRead; }

private:
    // The open folder of the note (or AT_FDCWD) and its name in it, in the OS's bytes.
    struct Folder {
        int fd = -1;    // or -errno
        int watch = -1; // its number in the folder watch
    };
    struct Place {
        Folder folder;
        const char* leaf;
    };
    Place Locate(std::string_view file);
    Folder OpenFolder(std::string_view folder);
    [[noreturn]] void Fail(std::string_view file, int err) const;
    int OpenNote(std::string_view file, const Place& place, FileStamp& stamp);
    void Checked(const Place& place);
    void ReadInPieces(int fd, std::string_view file, PieceMatcher& matcher, std::stop_token stop);

    std::string m_home;
    const OsPathOf& m_osPath;
    NoteTextCache& m_cache;
    NoteFolderWatch* m_watch;
    std::chrono::nanoseconds m_trustAfter;
    std::string m_path;                                // home + file, reused
    std::string m_leaf;                                // the name in the OS's bytes, reused
    std::unordered_map<std::string, Folder> m_folders; // by code-page path
    // The folder of the note before, which is most often the folder of the next one.
    std::string m_lastFolder;
    Folder m_lastFolderOpen;
    bool m_hasLastFolder = false;
    std::size_t m_filesRead = 0;
    std::size_t m_filesKept = 0;
    std::uint64_t m_bytesRead = 0;
};
