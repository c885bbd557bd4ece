// A regular file held open, so that its bytes can be read later, also once its name was
// given to other content: an atomic write renames a new file over the old one, whose
// bytes live on while they are held.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

struct FileStamp;

class HeldFile {
public:
    // None when no regular file that may be read stands at path.
    static std::optional<HeldFile> Open(const std::filesystem::path& path);
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Its bytes from the start, as ReadWholeFile reads them (FileError).
    std::string Read() const;
    // Which file it is and when it last changed (FileError).
    FileStamp Stamp() const;

private:
    HeldFile(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd = -1;
    std::filesystem::path m_path;
};
