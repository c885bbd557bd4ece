// A failed file operation: what went wrong (in the categories the user is told
// about) and the name of the file as the caller passed it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

enum class FileErrorCause {
    Generic,
    FileNotFound,
    BadPath,
    TooManyOpenFiles,
    AccessDenied,
    InvalidFile,
    DirectoryFull,
    HardIO,
    SharingViolation,
    LockViolation,
    DiskFull,
    EndOfFile,
    // More than memory can hold: the file is never read whole.
    TooLarge,
    IsFolder, // a folder stands where a file was meant
};

class FileError : public std::runtime_error {
public:
    FileError(FileErrorCause cause, std::string path);
    // The cause an errno value stands for.
    static FileError FromErrno(int err, std::string path);

    FileErrorCause cause() const { return m_cause; }
    // The file's name as the caller gave it: code-page bytes for notes, the OS's
    // bytes for index files.
    const std::string& path() const { return m_path; }
    // The same error, told about another name for the same file.
    FileError WithPath(std::string path) const { return FileError(m_cause, std::move(path)); }

private:
    FileErrorCause m_cause;
    std::string m_path;
};

// The file could not be opened: nothing of it was read.
class FileOpenError : public FileError {
public:
    using FileError::FileError;
    FileOpenError WithPath(std::string path) const
    {
        return FileOpenError(cause(), std::move(path));
    }
};

FileErrorCause CauseOfErrno(int err);

// A short English phrase for the cause ("no such file"), for tools and exported files.
std::string_view CauseDescription(FileErrorCause cause);
