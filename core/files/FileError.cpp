/*
 * Maps errno values to the causes users are told about, and causes to short English phrases.
 * FromErrno joins a mapped cause with the file's name into an error to throw.
 */
#include "files/FileError.h"

#include <cerrno>

// The base is initialized first and copies path into its message; only then is path moved into
// m_path.
FileError::FileError(FileErrorCause cause, std::string path)
    : std::runtime_error("file error on " + path), m_cause(cause), m_path(std::move(path))
{}

FileError FileError::FromErrno(int err, std::string path)
{
    return FileError(CauseOfErrno(err), std::move(path));
}

// Several values share a cause, so the errno itself cannot be had back from it. EndOfFile and
// TooLarge come from no errno here; code that finds them names them itself.
FileErrorCause CauseOfErrno(int err)
{
    switch (err) {
    case ENOENT:
        return FileErrorCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return FileErrorCause::BadPath;
    case EMFILE:
    case ENFILE:
        return FileErrorCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // A name already taken is told as access denied, having no cause of its own.
    case EEXIST:
        return FileErrorCause::AccessDenied;
    case EBADF:
        return FileErrorCause::InvalidFile;
    case EMLINK:
        return FileErrorCause::DirectoryFull;
    case EIO:
    case ENXIO:
    case ENODEV:
        return FileErrorCause::HardIO;
    case EBUSY:
    case ETXTBSY:
        return FileErrorCause::SharingViolation;
    case EDEADLK:
    case ENOLCK:
        return FileErrorCause::LockViolation;
    case EISDIR:
        return FileErrorCause::IsFolder;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileErrorCause::DiskFull;
    // Any value not listed, 0 and ENOMEM among them, becomes Generic.
    default:
        return FileErrorCause::Generic;
    }
}

// The views point to string literals, so they stay valid for the whole run.
std::string_view CauseDescription(FileErrorCause cause)
{
    switch (cause) {
    case FileErrorCause::FileNotFound:
        return "no such file";
    case FileErrorCause::BadPath:
        return "invalid path";
    case FileErrorCause::TooManyOpenFiles:
        return "too many open files";
    case FileErrorCause::AccessDenied:
        return "access denied";
    case FileErrorCause::InvalidFile:
        return "invalid file handle";
    case FileErrorCause::DirectoryFull:
        return "folder full";
    case FileErrorCause::HardIO:
        return "input/output error";
    case FileErrorCause::SharingViolation:
        return "file in use";
    case FileErrorCause::LockViolation:
        return "file locked";
    case FileErrorCause::DiskFull:
        return "disk full";
    case FileErrorCause::EndOfFile:
        return "read beyond the end";
    case FileErrorCause::TooLarge:
        return "too large to read into memory";
    case FileErrorCause::IsFolder:
        return "a folder";
    // Listed instead of a default, so compilers that check enum switches can point out a new cause
    // without a phrase.
    case FileErrorCause::Generic:
        break;
    }
    return "unknown error";
}
