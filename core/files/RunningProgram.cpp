/*
 * Names a process by host, boot, process id and start time, and compares such a record with the
 * system as it is now. ThisProgram fills a record for the calling process from gethostname and
 * /proc. IsRunning makes a fresh one to compare host and boot, and then looks up the start time of
 * the recorded process id.
 */
#include "files/RunningProgram.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Field 22 of /proc/PID/stat, after the command name in brackets (which may hold
// anything, brackets and spaces included).
std::uint64_t StartTicksOf(std::int64_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << in.rdbuf();
    const std::string stat = text.str();
    // The last bracket ends the name even when that is "a) b". The field right after it is number
    // 3, so the count below starts there.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 22)
            return std::strtoull(field.c_str(), nullptr, 10);
    }
    return 0;
}

} // namespace

RunningProgram ThisProgram()
{
    RunningProgram self;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        self.host = host;
    self.bootId = FirstLine("/proc/sys/kernel/random/boot_id");
    self.pid = ::getpid();
    self.startTicks = StartTicksOf(self.pid);
    return self;
}

bool IsRunning(const RunningProgram& program)
{
    const auto self = ThisProgram();
    if (program.bootId != self.bootId || program.host != self.host)
        return false;
    return program.pid > 0 && StartTicksOf(program.pid) == program.startTicks;
}
