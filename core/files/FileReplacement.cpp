#include "files/FileReplacement.h"

#include "files/FileIo.h"
#include "files/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The mask is only told by setting another: writers on other threads must not see the
// one set for a moment, nor put it back in the wrong order.
mode_t NewFileMode()
{
    static std::mutex asking;
    const std::lock_guard lock(asking);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Failures to carry an attribute over that only mean the user may not, or the file
// system cannot: the new file goes without it, as a copy by hand would.
bool AttributeNotCarried(int err)
{
    return err == ENOTSUP || err == EPERM || err == EACCES || err == ENODATA;
}

// The bytes of a list or value call: asked for the length first, again while they grow
// meanwhile. False with errno set on failure.
template <typename Call> bool ReadAttributeBytes(std::string& out, Call call)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(static_cast<std::size_t>(size));
        if (size == 0)
            return true;
        const ssize_t got = call(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// Gives the new file the old file's extended attributes, its access list among them.
void CopyAttributes(const std::filesystem::path& from, int to, const std::filesystem::path& path)
{
    std::string names;
    if (!ReadAttributeBytes(names, [&](char* list, std::size_t size) {
            return ::listxattr(from.c_str(), list, size);
        })) {
        if (AttributeNotCarried(errno))
            return;
        FailWrite(path);
    }
    bool hadAcl = false;
    std::string value;
    // The names follow one another, each ending in a NUL.
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::string_view(name).size() + 1;
        hadAcl = hadAcl || std::string_view(name) == kAccessAcl;
        const bool read = ReadAttributeBytes(value, [&](char* bytes, std::size_t size) {
            return ::getxattr(from.c_str(), name, bytes, size);
        });
        if (read && ::fsetxattr(to, name, value.data(), value.size(), 0) == 0)
            continue;
        if (!AttributeNotCarried(errno))
            FailWrite(path);
    }
    // A folder's default list gives the new file one that the old file did not have.
    if (!hadAcl)
        ::fremovexattr(to, kAccessAcl);
}

// The old file's owner and group where the user may set them: root both, an owner a
// group of theirs, anyone else neither.
void CopyOwner(int to, const struct stat& old)
{
    if (::fchown(to, old.st_uid, old.st_gid) != 0)
        ::fchown(to, static_cast<uid_t>(-1), old.st_gid);
}

} // namespace

FileReplacement::FileReplacement(const std::filesystem::path& path) : m_path(path), m_target(path)
{
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved))
            FailWrite(path);
        m_target = resolved;
        exists = ::stat(m_target.c_str(), &st) == 0;
    }
    if (exists && S_ISDIR(st.st_mode))
        FailWrite(path, EISDIR);
    // The rename needs only the folder's rights; the file's own say whether it may change.
    if (exists && ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        FailWrite(path);

    m_folder = m_target.parent_path();
    // The temporary name must fit in a folder entry even beside the longest target names.
    std::string name = m_target.filename().string();
    name.resize(std::min(name.size(), std::size_t{NAME_MAX} - 1 - kTempFileMark.size() - 6));
    m_temp = (m_folder.empty() ? std::string() : m_folder.string() + "/") + "." + name +
             std::string(kTempFileMark) + "XXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temp.clear();
        FailWrite(path);
    }
    // A constructor that throws has no destructor run: the new file goes here.
    try {
        if (::fchmod(m_fd, exists ? (st.st_mode & 07777) : NewFileMode()) != 0)
            FailWrite(path);
        if (exists) {
            CopyAttributes(m_target, m_fd, path);
            // Last: a new owner may leave this process without the right to the above.
            CopyOwner(m_fd, st);
        }
    } catch (...) {
        ::close(m_fd);
        ::unlink(m_temp.c_str());
        throw;
    }
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_renamed && !m_temp.empty())
        ::unlink(m_temp.c_str());
}

void FileReplacement::Write(std::string_view piece)
{
    while (!piece.empty()) {
        const ssize_t put = ::write(m_fd, piece.data(), piece.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail(m_path);
        }
        piece.remove_prefix(static_cast<std::size_t>(put));
    }
}

void FileReplacement::Flush()
{
    if (::fsync(m_fd) != 0)
        FailWrite(m_path);
}

void FileReplacement::Close()
{
    if (m_fd < 0)
        return;
    const int result = ::close(m_fd);
    m_fd = -1;
    if (result != 0)
        FailWrite(m_path);
}

void FileReplacement::Rename()
{
    Close();
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        FailWrite(m_path);
    m_renamed = true;
}

void FlushFolder(const std::filesystem::path& folder)
{
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}
