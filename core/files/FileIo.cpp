#include "files/FileIo.h"

#include "files/FileError.h"
#include "files/FileReplacement.h"
#include "files/FileStamp.h"
#include "files/HeldFile.h"
#include "files/PosixFile.h"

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
    FileReplacement replacement(path);
    produce([&](std::string_view piece) { replacement.Write(piece); });
    if (synced)
        replacement.Flush();
    replacement.Rename();
    if (synced)
        FlushFolder(replacement.Folder());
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
