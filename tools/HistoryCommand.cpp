// plumaro-index history: the kept versions of a note or an index, one of them whole, and
// the keeping rules applied now.
#include "Commands.h"
#include "Profile.h"
#include "ToolSupport.h"
#include "history/History.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// The time in the user's zone, to the second, for people.
std::string LocalTimeText(HistoryTime time)
{
    const std::tm local = LocalCalendarTime(time);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// ISO 8601 in UTC to the microsecond, for scripts.
std::string UtcTimeText(HistoryTime time)
{
    // Rounded down, not toward zero, so that the fraction printed below is never negative: a time
    // 0.25 s before the epoch becomes second -1 with 750000 microseconds left over.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[48];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Appended at length, which leaves out strftime's terminator, so the fraction overwrites it. A
    // four-digit year takes 19 characters and the fraction 8 more, well within the 48.
    std::snprintf(text + length, sizeof text - length, ".%06lldZ",
                  static_cast<long long>((time - seconds).count()));
    return text;
}

// One line for one version, in either of two forms. The JSON line carries the UTC time and the
// whole hash, the plain one the local time and the first 12 characters of the hash. The "damaged"
// key is written only when true, so a script must read its absence as false.
std::string VersionLine(const HistoryVersion& version, bool json)
{
    if (json)
        return "{\"id\":" + std::to_string(version.id) + ",\"time\":\"" +
               UtcTimeText(version.time) + "\",\"size\":" + std::to_string(version.size) +
               ",\"hash\":\"" + version.hash + "\"" + (version.damaged ? ",\"damaged\":true" : "") +
               "}\n";
    return std::to_string(version.id) + "  " + LocalTimeText(version.time) + "  " +
           std::to_string(version.size) + "  " + version.hash.substr(0, 12) +
           (version.damaged ? "  damaged" : "") + "\n";
}

// Each command calls this after its first operation on the history, and RunHistory's handler calls
// it when an operation throws, so the notice appears on both paths. It goes to standard error and
// leaves the listing or the version on standard output as it was.
void SayIfSetAside(History& history)
{
    if (const std::optional<std::filesystem::path> name = history.TakeSetAside())
        Complain("the history database was damaged: it was set aside as " + name->string() +
                 "; versions kept from now on go into a new one");
}

int ListVersions(History& history, const std::string& file, bool json)
{
    const std::vector<HistoryVersion> versions = history.Versions(file);
    SayIfSetAside(history);
    // Not a failure: the remark goes to standard error, an empty listing is written and the status
    // stays kExitClean. ShowVersion, asked for one version that is not there, returns kExitTrouble
    // instead.
    if (versions.empty())
        Complain("no versions of " + file + " are kept");
    std::string listing;
    for (const HistoryVersion& version : versions)
        listing += VersionLine(version, json);
    return WriteOut(listing) ? kExitClean : kExitTrouble;
}

// Writes one kept version byte for byte, once the number has been parsed and found among the
// versions of the named file.
int ShowVersion(History& history, const std::string& idText, const std::string& file)
{
    VersionId id = 0;
    const char* end = idText.data() + idText.size();
    // The whole text must be the number: for "12x" parsing stops at the "x", which is not end, and
    // the text is refused. Empty text needs its own test, because there the stopping point equals
    // end.
    if (std::from_chars(idText.data(), end, id).ptr != end || idText.empty()) {
        Complain("--show needs the number of a version, not " + idText);
        return kExitTrouble;
    }
    const std::vector<HistoryVersion> versions = history.Versions(file);
    SayIfSetAside(history);
    // Read is given only the id, so this search is what ties the id to the file: the number of a
    // version kept for another file is refused here.
    const auto found =
        std::find_if(versions.begin(), versions.end(),
                     [id](const HistoryVersion& version) { return version.id == id; });
    if (found == versions.end()) {
        Complain("no version " + idText + " of " + file + " is kept");
        return kExitTrouble;
    }
    // Read returns before WriteOut is entered, so when it throws, nothing has gone to standard
    // output. Only a damaged version is answered here, as a finding; every other fault is thrown
    // on to RunHistory, which names the database and returns kExitTrouble.
    try {
        return WriteOut(history.Read(id)) ? kExitClean : kExitTrouble;
    } catch (const HistoryError& error) {
        if (error.fault() != HistoryFault::DamagedVersion)
            throw;
        Complain(std::string(error.what()) + "; nothing of it is written");
        return kExitFindings;
    }
}

int ThinNow(History& history)
{
    const ThinReport report = history.Thin(HistoryNow(), Profile().historyBudget());
    SayIfSetAside(history);
    // The size is rounded to the nearest unit of 2^20 bytes by adding half a unit before the
    // shift: 1572864 bytes plus 524288 is 2097152, shown as 2 MB, while 400000 bytes shows as 0
    // MB.
    const std::string text = "removed " + std::to_string(report.versionsRemoved) + " versions (" +
                             std::to_string(report.versionsOverBudget) + " over the budget) and " +
                             std::to_string(report.piecesRemoved) + " pieces; kept " +
                             std::to_string(report.versionsKept) + " versions of " +
                             std::to_string(report.filesKept) + " files in " +
                             std::to_string((report.databaseBytes + (1 << 19)) >> 20) + " MB\n";
    // Damage met while thinning is only remarked on; the exit status depends on whether the report
    // could be written.
    if (report.contentsDamaged != 0)
        Complain(std::to_string(report.contentsDamaged) +
                 " kept contents lack pieces: their versions are damaged");
    return WriteOut(text) ? kExitClean : kExitTrouble;
}

} // namespace

int RunHistory(const std::vector<std::string>& args)
{
    const std::optional<ToolArguments> parsed =
        ParseArguments(args, {"--json", "--show", "--thin"});
    if (!parsed)
        return kExitTrouble;
    const bool oneFile = parsed->words.size() == 1;
    // With --thin no file and no other option may be given. Without it there must be exactly one
    // file, and --show excludes --json, since a version is written as its bare bytes.
    if (parsed->thin ? !parsed->words.empty() || parsed->show || parsed->json
                     : !oneFile || (parsed->show && parsed->json)) {
        Complain("history needs one file, --show ID and one file, or --thin alone");
        return kExitTrouble;
    }
    // Declared outside the try block because the handler still asks it whether the database was
    // set aside.
    History history(DefaultHistoryPath());
    try {
        if (parsed->thin)
            return ThinNow(history);
        if (parsed->show)
            return ShowVersion(history, *parsed->show, parsed->words.front());
        return ListVersions(history, parsed->words.front(), parsed->json);
    } catch (const HistoryError& error) {
        SayIfSetAside(history);
        Complain("history " + DefaultHistoryPath().string() + ": " + error.what());
        return kExitTrouble;
    }
}
