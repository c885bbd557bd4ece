/*
 * Maps sessions to files in one folder and moves them in and out through the SessionRecord
 * functions. Reading turns each FileError from the file into no session, while writing makes the
 * folder first and lets errors through to the caller. A notebook's path is both hashed into the
 * file name and stored inside, and ReadNotebook compares the stored one.
 */
#include "session/SessionStore.h"

#include "files/FileError.h"
#include "files/FileIo.h"
#include "files/UserFolders.h"
#include "history/Sha256.h"

#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadSmallFile(const fs::path& file)
{
    try {
        FileHead head = ReadFileHead(file, SessionStore::kMaxFileSize);
        // A file over the limit is refused whole, not parsed from its first part.
        if (head.size > SessionStore::kMaxFileSize)
            return std::nullopt;
        return std::move(head.bytes);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void MakeFolder(const fs::path& folder)
{
    // Which notes were read, and where, is the user's own business.
    std::error_code error;
    // A folder already there, or a link to one, is taken as it is and keeps its mode.
    if (fs::is_directory(folder, error))
        return;
    fs::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError::FromErrno(errno, folder.string());
}

} // namespace

SessionStore SessionStore::ForUser()
{
    return SessionStore(UserFolder("XDG_STATE_HOME", ".local/state") / "Plumaro" / "session");
}

fs::path SessionStore::NotebookFile(std::string_view indexPath) const
{
    // The first 32 hex digits, 128 bits of the hash, give names of one short length for any path.
    return m_folder / (HexOf(Sha256Of(indexPath)).substr(0, 32) + ".session");
}

std::optional<NotebookSession> SessionStore::ReadNotebook(std::string_view indexPath) const
{
    const std::optional<std::string> bytes = ReadSmallFile(NotebookFile(indexPath));
    if (!bytes)
        return std::nullopt;
    std::optional<NotebookSession> session = ReadNotebookSession(*bytes);
    // The path must match byte for byte, so another notebook's session under this name is not
    // used.
    if (!session || session->index != indexPath)
        return std::nullopt;
    return session;
}

std::optional<WindowSession> SessionStore::ReadWindow() const
{
    const std::optional<std::string> bytes = ReadSmallFile(WindowFile());
    return bytes ? ReadWindowSession(*bytes) : std::nullopt;
}

void SessionStore::WriteNotebook(const NotebookSession& session) const
{
    // The index must be the very path that ReadNotebook will be asked for.
    Write(NotebookFile(session.index), WriteNotebookSession(session));
}

void SessionStore::WriteWindow(const WindowSession& session) const
{
    Write(WindowFile(), WriteWindowSession(session));
}

void SessionStore::Write(const fs::path& file, std::string_view bytes) const
{
    MakeFolder(m_folder);
    WriteFileAtomically(file, bytes);
}
