// Where note files live and how they are named, read, written and created: the
// settings file with the home prefix, the NoteDAT folder, the show and import limits.
// Paths are built as code-page bytes; turning them into OS names is the caller's.
#pragma once

#include "files/FileError.h"
#include "files/PathKind.h"
#include "history/FileSaveTaker.h"
#include "index/DocumentState.h"
#include "threads/WorkProgress.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kSettingsFileName = "Plumaro.ini";
// The folder of the note files, directly below the home prefix.
inline constexpr std::string_view kNoteFolder = "NoteDAT";
// Longer settings files are refused: no home prefix is that long.
inline constexpr std::size_t kSettingsLimit = 4096;
// Notes are shown, and users' files imported, up to this many bytes.
inline constexpr std::size_t kNoteLimit = 0xEFFF;

// The settings file holds more than kSettingsLimit bytes.
class SettingsFileTooLong : public FileError {
public:
    explicit SettingsFileTooLong(std::string path)
        : FileError(FileErrorCause::Generic, std::move(path))
    {}
};

// The home prefix a settings file's bytes give: everything before the first NUL, less
// trailing CR and LF bytes (an editor's line end). Spaces and TABs are kept.
std::string HomePrefixFromBytes(std::string_view bytes);
// Reads the settings file. FileError when it cannot be read, SettingsFileTooLong when
// it is too long; the error names the file as passed.
std::string ReadHomePrefix(const std::filesystem::path& settingsFile);

// Where showing a note stops in bytes read from its start: at the first NUL, else at
// most at limit, never inside a GB18030 character nor between CR and LF. bytes may run
// past the limit, so that a character across it can be recognised.
std::size_t ShownLength(std::string_view bytes, std::size_t limit);

// The first part of a note file, as the editor is to show it.
struct NoteHead {
    std::string shown;         // the bytes to show
    std::uint64_t fileSize{0}; // the whole file's length
    bool TooLarge() const { return fileSize > kNoteLimit; }
    bool CutShort() const { return shown.size() < fileSize; }
};

// A name in the note folder. kind is what the listing tells of it: File or NotAFile,
// or none for a symbolic link and where the file system does not say.
struct NoteFolderEntry {
    std::string name;
    std::optional<PathKind> kind;
};

// Whether home + file names a place outside the home folder, judged by the text alone:
// the home folder is what the prefix names up to its last "/" (the current folder when
// it has none); a path leaves it when it is absolute below the current folder, or when
// a ".." climbs above it.
bool NoteLeavesHome(std::string_view home, std::string_view file);

// The OS's name for a path held as code-page bytes.
using OsPathOf = std::function<std::filesystem::path(std::string_view codePagePath)>;
// Valid UTF-8 text in the code page.
using CodePageOfUtf8 = std::function<std::string(std::string_view utf8)>;

// Note files below the document's home prefix. Errors are FileError naming the path
// as the user knows it: home prefix + note file name, in code-page bytes.
class NoteStorage {
public:
    NoteStorage(const DocumentState& doc, OsPathOf osPath);

    // Who is handed every note file this storage replaces (Write and Import), with what
    // it held before; none while it is not set.
    void SetSaveTaker(FileSaveTaker take) { m_takeSave = std::move(take); }

    // The note file's path: the home prefix followed directly by its name.
    std::string NotePath(std::string_view file) const
    {
        return m_doc.m_strHome + std::string(file);
    }
    // The name the OS knows the note file by.
    std::filesystem::path OsName(std::string_view file) const { return m_osPath(NotePath(file)); }

    // The first name "NoteDAT/XXXXXXXX.dat", in counter order, that nothing on disk has
    // and no node of the list names, in any letter case. The folder is listed once per
    // call; one that may not be listed has each name tried in turn. None when every name
    // is taken.
    std::optional<std::string> FindFreeFileName() const;
    // The first count such names, in counter order, from one listing of the folder; fewer
    // when the names run out.
    std::vector<std::string> FindFreeFileNames(std::size_t count) const;

    // Creates an empty note file; fails when anything of that name exists.
    void CreateEmpty(std::string_view file) const;
    // The note's first part up to kNoteLimit bytes (see ShownLength). FileOpenError when
    // the note cannot be opened.
    NoteHead ReadHead(std::string_view file) const;
    // The note's bytes from offset to its end.
    std::string ReadTail(std::string_view file, std::uint64_t offset) const;
    // The whole note file.
    std::string Read(std::string_view file) const;
    // What stands at the note's name (see KindOfPath).
    PathKind KindOf(std::string_view file) const;
    // The names in the note folder, as the OS has them, with what the listing tells of
    // each; none when it cannot be listed. One listing answers for many notes faster
    // than looking at each.
    std::optional<std::vector<NoteFolderEntry>> NoteFolderEntries() const;
    // Replaces the note file atomically: a failure leaves the old content whole. A note
    // outside the home folder is never written (AccessDenied).
    void Write(std::string_view file, std::string_view bytes) const;
    struct NoteToWrite {
        std::string_view file;
        std::string_view bytes;
    };
    // Replaces many notes as Write does, waiting for the disk once for all of them
    // (WriteFilesAtomically). A note that fails is left as it was and the rest are
    // written; the result holds, in order, each note's error or none. progress, when
    // given, counts the notes written.
    std::vector<std::optional<FileError>> WriteAll(std::span<const NoteToWrite> notes,
                                                   WorkProgress* progress = nullptr) const;
    // Takes away a note file made moments before, when what it was made for failed.
    // Notes of the user's are never removed. Errors are ignored.
    void RemoveMade(std::string_view file) const;

    // Copies the first kNoteLimit bytes of a user's file into a note file. A file of
    // UTF-8 beyond ASCII is converted first (a byte-order mark dropped) and cut between
    // two characters; any other is copied as it is. onTooLarge runs after the note was
    // written when the file held more. False when the source cannot be read or the note
    // cannot be written.
    bool Import(const std::filesystem::path& source, std::string_view file,
                const std::function<void()>& onTooLarge, const CodePageOfUtf8& fromUtf8) const;

private:
    FileError Named(const FileError& error, std::string_view file) const;

    const DocumentState& m_doc;
    OsPathOf m_osPath;
    FileSaveTaker m_takeSave;
};
