// What the file functions share below their interfaces: a descriptor closed on every
// way out of a scope, and errno told as a FileError naming the path.
#pragma once

#include "files/FileError.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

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

[[noreturn]] inline void Fail(const std::filesystem::path& path, int err = errno)
{
    throw FileError::FromErrno(err, path.string());
}

// Writing creates a file: "not found" then means that a folder on the way is missing.
[[noreturn]] inline void FailWrite(const std::filesystem::path& path, int err = errno)
{
    if (err == ENOENT)
        throw FileError(FileErrorCause::BadPath, path.string());
    Fail(path, err);
}
