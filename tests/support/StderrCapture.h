// What the code in between writes to standard error, for tests of the program's reports.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <unistd.h>

class StderrCapture {
public:
    StderrCapture() : m_saved(::dup(2))
    {
        // Text buffered before the capture goes to the real standard error, not into the file.
        std::fflush(stderr);
        std::FILE* file = std::tmpfile();
        // The copy keeps the temporary file alive after fclose, which would otherwise delete it.
        m_fd = ::dup(::fileno(file));
        std::fclose(file);
        ::dup2(m_fd, 2);
    }
    ~StderrCapture()
    {
        Restore();
        ::close(m_fd);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture for good: later writes go to the real standard error again.
    QString Text()
    {
        Restore();
        QByteArray bytes(1 << 16, '\0');
        // Reads from offset 0, since writing has moved the shared offset to the end; text beyond
        // 65536 bytes is cut off.
        const ssize_t got = ::pread(m_fd, bytes.data(), static_cast<std::size_t>(bytes.size()), 0);
        return QString::fromLocal8Bit(bytes.left(got < 0 ? 0 : got));
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        // Keeps the destructor from restoring a second time after Text().
        m_saved = -1;
    }
    int m_saved = -1;
    int m_fd = -1;
};
