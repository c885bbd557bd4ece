// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// Gives each test its own folder for as long as the object lives: the constructor makes it or
// throws, and the destructor removes it with its contents.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X in place, so the string must be writable and is the real
        // path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "plumaro-test.XXXXXX");
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // Without these rights a folder the test had made read-only could not be emptied.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};
