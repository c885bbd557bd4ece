/*
 * Keeps the record of who has an index open as a small text file: a fixed first line, then one
 * key=value line per field. EncodeMark and DecodeMark turn the record into those bytes and back,
 * and the functions below them read, write and remove the file that MarkFileOf names. Reading
 * turns a file error or a malformed mark into none, while writing lets its errors through.
 */
#include "sharing/IndexMark.h"

#include "files/FileError.h"
#include "files/FileIo.h"

#include <charconv>
#include <map>
#include <unistd.h>

namespace {

// The line end belongs to the check: a first line "plumaro-open 10" does not match.
constexpr std::string_view kFirstLine = "plumaro-open 1\n";

// The whole text must be the number: "12x", an empty text, a leading space and a value too large
// for the type all give none.
template <typename Number> std::optional<Number> NumberOf(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::filesystem::path MarkFileOf(const std::filesystem::path& index)
{
    // For "notes/a.idx" this gives "notes/.a.idx.plumaro-open".
    return index.parent_path() / ("." + index.filename().string() + ".plumaro-open");
}

std::string EncodeMark(const IndexMark& mark)
{
    std::string out(kFirstLine);
    const auto put = [&out](std::string_view key, const std::string& value) {
        out.append(key).append("=").append(value).push_back('\n');
    };
    put("user", mark.user);
    put("host", mark.program.host);
    put("boot-id", mark.program.bootId);
    put("pid", std::to_string(mark.program.pid));
    put("start-ticks", std::to_string(mark.program.startTicks));
    put("window", mark.window);
    put("since", std::to_string(mark.since));
    put("raise-at", mark.raiseAt);
    return out;
}

std::optional<IndexMark> DecodeMark(std::string_view bytes)
{
    if (!bytes.starts_with(kFirstLine))
        return std::nullopt;
    bytes.remove_prefix(kFirstLine.size());
    std::map<std::string, std::string, std::less<>> fields;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const auto equals = bytes.find('=');
        // A last line without its line end means a cut file. The second test also catches a line
        // with no "=", where the one found belongs to a later line or is npos.
        if (end == std::string_view::npos || equals > end)
            return std::nullopt;
        // The first "=" splits the line, so a value may contain more of them. A repeated key keeps
        // its last value, and unknown keys are ignored.
        fields[std::string(bytes.substr(0, equals))] =
            std::string(bytes.substr(equals + 1, end - equals - 1));
        bytes.remove_prefix(end + 1);
    }
    const auto field = [&fields](std::string_view key) -> const std::string* {
        const auto at = fields.find(key);
        return at == fields.end() ? nullptr : &at->second;
    };
    IndexMark mark;
    const std::string* user = field("user");
    const std::string* host = field("host");
    const std::string* bootId = field("boot-id");
    const std::string* window = field("window");
    const std::string* raiseAt = field("raise-at");
    const auto pid = field("pid") ? NumberOf<std::int64_t>(*field("pid")) : std::nullopt;
    const auto ticks =
        field("start-ticks") ? NumberOf<std::uint64_t>(*field("start-ticks")) : std::nullopt;
    const auto since = field("since") ? NumberOf<std::int64_t>(*field("since")) : std::nullopt;
    // Tests presence, not content: an empty raise-at passes, a missing one does not.
    if (!user || !host || !bootId || !window || !raiseAt || !pid || !ticks || !since)
        return std::nullopt;
    mark.user = *user;
    mark.program = RunningProgram{*host, *bootId, *pid, *ticks};
    mark.window = *window;
    mark.since = *since;
    mark.raiseAt = *raiseAt;
    return mark;
}

std::optional<IndexMark> ReadMark(const std::filesystem::path& index)
{
    try {
        return DecodeMark(ReadWholeFile(MarkFileOf(index)));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void WriteMark(const std::filesystem::path& index, const IndexMark& mark)
{
    // Not waited for on the disk: after a crash of the system the boot id tells the mark
    // as left behind, whatever it holds.
    WriteFileAtomicallyUnsynced(MarkFileOf(index), EncodeMark(mark));
}

void RemoveMark(const std::filesystem::path& index, const IndexMark& mark)
{
    // A missing or malformed mark reads as none, which equals no mark, so nothing is unlinked
    // then. A failed unlink goes unreported.
    if (ReadMark(index) == mark)
        ::unlink(MarkFileOf(index).c_str());
}
