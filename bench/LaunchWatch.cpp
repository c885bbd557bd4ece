// Times a program's start from outside: from the moment it is started to its first window
// mapped on the X server (with --map) and the process idle, the way a user sees it. Idle
// is the last moment any of the program's threads ran before none of them ran for the
// quiet time (or its end, if it ends by itself). The program is then killed and its
// resource use read from the system.
//
//   bench_launch_watch [--map] [--quiet MS] PROGRAM ARGUMENTS...
//
// Prints key=value lines: mapped_ms (with --map), idle_ms, cpu_ms, user_ms, sys_ms,
// rss_mb (peak resident memory) and faults (minor page faults). Exits 1 when the program
// could not be started or ended before mapping a window.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Nanoseconds all threads of the process have run, from the scheduler's own figures.
std::uint64_t RunNanoseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (!folder)
        return 0;
    std::uint64_t total = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        std::uint64_t ran = 0;
        if (stat >> ran)
            total += ran;
    }
    ::closedir(folder);
    return total;
}

// True once a window has been mapped on the screen whose root the connection watches.
bool MapSeen(xcb_connection_t* connection)
{
    bool seen = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
            seen = true;
        std::free(event);
    }
    return seen;
}

xcb_connection_t* WatchMaps()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    return connection;
}

} // namespace

int main(int argc, char* argv[])
{
    bool map = false;
    double quietMs = 100;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "--map") == 0)
            map = true;
        else if (std::strcmp(argv[first], "--quiet") == 0 && first + 1 < argc)
            quietMs = std::atof(argv[++first]);
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--map] [--quiet MS] PROGRAM ARGUMENTS...\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = map ? WatchMaps() : nullptr;
    if (map && !connection) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }

    const Clock::time_point started = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp(argv[first], argv + first);
        std::_Exit(127);
    }
    if (pid < 0)
        return 1;

    Clock::time_point mapped{};
    bool isMapped = !map;
    std::uint64_t lastRun = 0;
    Clock::time_point lastChange = started;
    int status = 0;
    rusage usage{};
    bool ended = false;
    for (;;) {
        const bool exited = ::wait4(pid, &status, WNOHANG, &usage) == pid;
        const Clock::time_point now = Clock::now();
        if (!isMapped && MapSeen(connection)) {
            isMapped = true;
            mapped = now;
        }
        if (exited) {
            ended = true;
            lastChange = now;
            break;
        }
        const std::uint64_t ran = RunNanoseconds(pid);
        if (ran != lastRun) {
            lastRun = ran;
            lastChange = now;
        } else if (isMapped && MillisecondsBetween(lastChange, now) >= quietMs) {
            break;
        }
        ::usleep(500);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &status, 0, &usage);
    }
    if (!isMapped) {
        std::fprintf(stderr, "the program ended before mapping a window\n");
        return 1;
    }
    auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec * 1e-3; };
    if (map)
        std::printf("mapped_ms=%.1f\n", MillisecondsBetween(started, mapped));
    std::printf("idle_ms=%.1f\ncpu_ms=%.1f\nuser_ms=%.1f\nsys_ms=%.1f\nrss_mb=%.1f\nfaults=%ld\n",
                MillisecondsBetween(started, lastChange), ms(usage.ru_utime) + ms(usage.ru_stime),
                ms(usage.ru_utime), ms(usage.ru_stime), usage.ru_maxrss / 1024.0, usage.ru_minflt);
    if (connection)
        xcb_disconnect(connection);
    return 0;
}
