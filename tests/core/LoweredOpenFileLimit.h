// The soft limit of open files lowered for one test, and put back after it.
#pragma once

#include <sys/resource.h>

class LoweredOpenFileLimit {
public:
    explicit LoweredOpenFileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_before);
        rlimit lowered = m_before;
        lowered.rlim_cur = soft;
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~LoweredOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_before); }
    LoweredOpenFileLimit(const LoweredOpenFileLimit&) = delete;
    LoweredOpenFileLimit& operator=(const LoweredOpenFileLimit&) = delete;

    bool lowered() const { return m_lowered; }
    rlim_t hard() const { return m_before.rlim_max; }

private:
    rlimit m_before{};
    bool m_lowered = false;
};
