// Linked into every test program. Before anything reads them, HOME and the XDG user
// folders point into a temporary folder of the program's own, so that a test run by
// hand never touches the developer's profile, mimeapps.list or desktop entries, and
// tests run side by side never share one; the program speaks Chinese. Child processes
// inherit the folders and the language. Plain C++, so that the core's tests have it too.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Set in the environment of the program and its children: the folder made.
constexpr const char* kMark = "PLUMARO_TEST_HOME";

class PrivateHome {
public:
    PrivateHome()
    {
        // A test program started by another one keeps its parent's folders.
        if (std::getenv(kMark))
            return;
        std::error_code error;
        std::string root = (fs::temp_directory_path(error) / "plumaro-test-XXXXXX").string();
        if (error || !::mkdtemp(root.data())) {
            // Going on would use the developer's own folders.
            std::perror("cannot make a private home for the test");
            std::abort();
        }
        m_root = root;
        m_owner = ::getpid();

        const fs::path home = m_root / "home";
        Set("HOME", home);
        Set("XDG_CONFIG_HOME", home / ".config");
        Set("XDG_DATA_HOME", home / ".local/share");
        Set("XDG_STATE_HOME", home / ".local/state");
        Set("XDG_CACHE_HOME", home / ".cache");
        // mkdtemp made the root for us alone, as a runtime folder must be.
        ::setenv("XDG_RUNTIME_DIR", m_root.c_str(), 1);
        // The tests hold the program to its Chinese texts, which a desktop in another
        // language (or a machine with no locale, as CI's) would turn into English. Only the
        // languages of the user interface are set, not the locale: what formats numbers
        // or sorts names stays the machine's. A test of English asks for it in the profile.
        ::setenv("LANGUAGE", "zh_CN", 1);
        // Windows of a test run by hand stay off the screen unless asked for.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv(kMark, m_root.c_str(), 1);
    }

    ~PrivateHome()
    {
        // Forked children end without taking the folder from their parent.
        if (m_root.empty() || ::getpid() != m_owner)
            return;
        std::error_code error;
        // Tests may leave folders read-only; the owner may change that.
        for (auto entry = fs::recursive_directory_iterator(m_root, error);
             !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            std::error_code ignored;
            if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
                fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add,
                                ignored);
        }
        fs::remove_all(m_root, error);
    }

    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    void Set(const char* name, const fs::path& folder)
    {
        std::error_code error;
        fs::create_directories(folder, error);
        ::setenv(name, folder.c_str(), 1);
    }

    fs::path m_root;
    pid_t m_owner = 0;
};

// Made before the other objects of the program, whose constructors might read them.
PrivateHome privateHome __attribute__((init_priority(101)));

} // namespace
