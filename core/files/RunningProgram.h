// A running program as files written by it name it (a recovery file, the mark of an open
// index): enough to tell later whether it still runs on this computer, even after its
// process id was given to another program.
#pragma once

#include <cstdint>
#include <string>

struct RunningProgram {
    std::string host;
    std::string bootId; // the kernel's id of the boot it ran in
    std::int64_t pid = 0;
    std::uint64_t startTicks = 0; // the process's start, in clock ticks after boot
    bool operator==(const RunningProgram&) const = default;
};

// This program.
RunningProgram ThisProgram();
// Whether the program still runs on this computer: the same boot, and a process of that
// id that started at the same moment.
bool IsRunning(const RunningProgram& program);
