// The files sessions are kept in: $XDG_STATE_HOME/Plumaro/session/, one for the window
// and one for each notebook, named by a hash of its index's path so that any path fits.
// Reading never fails: a missing, unreadable, oversized or foreign file is no session.
#pragma once

#include "session/SessionRecord.h"

#include <filesystem>
#include <optional>
#include <string_view>

class SessionStore {
public:
    // Files larger than this are not ours (a notebook's file stays far below it).
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

    explicit SessionStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    // $XDG_STATE_HOME/Plumaro/session
    static SessionStore ForUser();

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path NotebookFile(std::string_view indexPath) const;
    std::filesystem::path WindowFile() const { return m_folder / "window.session"; }

    // The notebook's session, when the file is there and names that index.
    std::optional<NotebookSession> ReadNotebook(std::string_view indexPath) const;
    std::optional<WindowSession> ReadWindow() const;
    // Atomically, the folder made first (readable by the user alone); FileError on failure.
    void WriteNotebook(const NotebookSession& session) const;
    void WriteWindow(const WindowSession& session) const;

private:
    void Write(const std::filesystem::path& file, std::string_view bytes) const;

    std::filesystem::path m_folder;
};
