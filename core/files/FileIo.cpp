#include "files/FileIo.h"

#include "files/FileError.h"
#include "files/FileStamp.h"
#include "files/HeldFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace {

// Closes a descriptor on every way out of a scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the result, since close can fail after a write.
    int release()
    {
        int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

[[noreturn]] void Fail(const std::filesystem::path& path, int err = errno)
{
    throw FileError::FromErrno(err, path.string());
}

// Writing creates a file: "not found" then means that a folder on the way is missing.
[[noreturn]] void FailWrite(const std::filesystem::path& path, int err = errno)
{
    if (err == ENOENT)
        throw FileError(FileErrorCause::BadPath, path.string());
    Fail(path, err);
}

// Reads up to limit bytes into out (a std::string or a ByteBlock); stops early at the
// end of the file.
template <class Bytes>
void ReadUpTo(int fd, const std::filesystem::path& path, Bytes& out, std::size_t limit)
{
    std::size_t done = out.size();
    constexpr std::size_t kChunk = 1 << 20;
    while (done < limit) {
        // Into the room reserved, when there is any: a string grown by a whole chunk for
        // every small file would cost more than reading it.
        const std::size_t room = out.capacity() > done ? out.capacity() - done : kChunk;
        std::size_t want = std::min({room, kChunk, limit - done});
        out.resize(done + want);
        ssize_t got = ::read(fd, out.data() + done, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail(path);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
}

void WriteAll(int fd, const std::filesystem::path& path, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail(path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

mode_t NewFileMode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Opens a file for reading and fills st. Only a regular file is read: a pipe or a
// device would block or never end (FileOpenError, AccessDenied). A folder opens and
// would fail only at the first read, so it fails as a read does (FileError, IsFolder),
// which says what stands there.
int OpenRegularFile(const std::filesystem::path& path, struct stat& st, int flags = 0)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0)
        throw FileOpenError(CauseOfErrno(errno), path.string());
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (statted && S_ISDIR(st.st_mode))
            throw FileError(FileErrorCause::IsFolder, path.string());
        throw FileOpenError(FileErrorCause::AccessDenied, path.string());
    }
    return fd;
}

// The most a whole-file read holds: half the machine's memory, so that the copies made
// of what was read still fit.
std::size_t HeldBytesLimit()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::string().max_size();
    return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize);
}

// The rest of an open file. The size the file system reports only sizes the first room:
// a sparse file may report terabytes it does not hold, and a file may grow while read.
// Either way, more than memory can hold is refused (TooLarge), before reading when the
// size says so.
std::string ReadHeld(int fd, const std::filesystem::path& path, std::uint64_t reportedSize)
{
    static const std::size_t limit = HeldBytesLimit();
    const FileError tooLarge(FileErrorCause::TooLarge, path.string());
    if (reportedSize > limit)
        throw tooLarge;
    std::string bytes;
    try {
        // One byte more than the file holds, to find its end without growing.
        bytes.reserve(static_cast<std::size_t>(reportedSize) + 1);
        ReadUpTo(fd, path, bytes, limit + 1);
    } catch (const std::bad_alloc&) {
        throw tooLarge;
    } catch (const std::length_error&) {
        throw tooLarge;
    }
    if (bytes.size() > limit)
        throw tooLarge;
    return bytes;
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

std::string ReadWholeFile(const std::filesystem::path& path)
{
    struct stat st {};
    Fd fd(OpenRegularFile(path, st));
    return ReadHeld(fd.get(), path, static_cast<std::uint64_t>(st.st_size));
}

std::string ReadSameFile(const std::filesystem::path& path, const FileIdentity& seen)
{
    struct stat st {};
    // Without following a link at the end of the name; one on the way leads to another
    // file than the one seen.
    Fd fd(OpenRegularFile(path, st, O_NOFOLLOW));
    if (IdentityOf(st) != seen)
        throw FileOpenError(FileErrorCause::BadPath, path.string());
    return ReadHeld(fd.get(), path, static_cast<std::uint64_t>(st.st_size));
}

// Beside the reads it shares its checks with.
std::optional<HeldFile> HeldFile::Open(const std::filesystem::path& path)
{
    struct stat st {};
    try {
        return HeldFile(OpenRegularFile(path, st), path);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

HeldFile::~HeldFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

std::string HeldFile::Read() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        Fail(m_path);
    return ReadHeld(m_fd, m_path, static_cast<std::uint64_t>(st.st_size));
}

FileStamp HeldFile::Stamp() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        Fail(m_path);
    return StampOf(st);
}

FileIdentity IdentityOf(const struct stat& st)
{
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

void ReadFileInPieces(const std::filesystem::path& path,
                      const std::function<void(std::string_view piece)>& take)
{
    struct stat st {};
    Fd fd(OpenRegularFile(path, st));
    // A small file in one piece; a large one through a buffer of one large page, which
    // takes one page fault instead of hundreds.
    constexpr std::size_t kPiece = std::size_t{2} << 20;
    ByteBlock piece;
    piece.reserve(std::min(static_cast<std::size_t>(st.st_size) + 1, kPiece));
    for (;;) {
        piece.resize(0);
        ReadUpTo(fd.get(), path, piece, piece.capacity());
        if (piece.size() == 0)
            return;
        take(piece.view());
    }
}

FileHead ReadFileHead(const std::filesystem::path& path, std::size_t limit)
{
    struct stat st {};
    Fd fd(OpenRegularFile(path, st));
    FileHead head{{}, static_cast<std::uint64_t>(st.st_size)};
    head.bytes.reserve(std::min<std::size_t>(limit, static_cast<std::size_t>(st.st_size) + 1));
    ReadUpTo(fd.get(), path, head.bytes, limit);
    return head;
}

namespace {

void WriteThroughTemporary(const std::filesystem::path& path,
                           const std::function<void(const ByteSink&)>& produce, bool synced)
{
    std::filesystem::path target = path;
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved))
            FailWrite(path);
        target = resolved;
        exists = ::stat(target.c_str(), &st) == 0;
    }
    if (exists && S_ISDIR(st.st_mode))
        FailWrite(path, EISDIR);
    // The rename needs only the folder's rights; the file's own say whether it may change.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        FailWrite(path);

    std::filesystem::path folder = target.parent_path();
    // The temporary name must fit in a folder entry even beside the longest target names.
    std::string name = target.filename().string();
    name.resize(std::min(name.size(), std::size_t{NAME_MAX} - 1 - kTempFileMark.size() - 6));
    std::string pattern = (folder.empty() ? std::string() : folder.string() + "/") + "." + name +
                          std::string(kTempFileMark) + "XXXXXX";
    Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        FailWrite(path);
    const std::string temp = pattern;
    try {
        if (::fchmod(fd.get(), exists ? (st.st_mode & 07777) : NewFileMode()) != 0)
            FailWrite(path);
        if (exists) {
            CopyAttributes(target, fd.get(), path);
            // Last: a new owner may leave this process without the right to the above.
            CopyOwner(fd.get(), st);
        }
        produce([&](std::string_view piece) { WriteAll(fd.get(), path, piece); });
        if (synced && ::fsync(fd.get()) != 0)
            FailWrite(path);
        if (fd.release() != 0)
            FailWrite(path);
        if (::rename(temp.c_str(), target.c_str()) != 0)
            FailWrite(path);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (!synced)
        return;
    // Make the rename itself durable; a folder that cannot be synced is no error.
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    WriteFileAtomicallyFrom(path, [bytes](const ByteSink& write) { write(bytes); });
}

void WriteFileAtomicallyUnsynced(const std::filesystem::path& path, std::string_view bytes)
{
    WriteThroughTemporary(
        path, [bytes](const ByteSink& write) { write(bytes); }, false);
}

void WriteFileAtomicallyFrom(const std::filesystem::path& path,
                             const std::function<void(const ByteSink&)>& produce)
{
    WriteThroughTemporary(path, produce, true);
}

void CreateFileExclusively(const std::filesystem::path& path)
{
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        Fail(path);
    if (fd.release() != 0)
        Fail(path);
}

PathKind KindOfPath(const std::filesystem::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // A name we may not look at could be taken: only a clear "no such file" is free.
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Nothing : PathKind::File;
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
        return PathKind::File;
    return S_ISREG(st.st_mode) ? PathKind::File : PathKind::NotAFile;
}

bool PathExists(const std::filesystem::path& path)
{
    return KindOfPath(path) != PathKind::Nothing;
}
