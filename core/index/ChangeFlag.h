// A "changed since saved" flag that also counts how often it was set, so that what
// keeps a copy of unsaved work (the recovery file) can tell a new change from one it
// has already kept, wherever in the program the change was made.
#pragma once

#include <cstdint>

class ChangeFlag {
public:
    ChangeFlag() = default;
    ChangeFlag(bool set) : m_set(set) {}

    ChangeFlag& operator=(bool set)
    {
        m_set = set;
        if (set)
            ++m_changes;
        return *this;
    }
    operator bool() const { return m_set; }

    // How many times the flag was set, cleared or not in between.
    std::uint64_t Changes() const { return m_changes; }

private:
    bool m_set = false;
    std::uint64_t m_changes = 0;
};
