/*
 * Turns sessions into lines of text and back. The first line is a header naming the kind and
 * version, and each further line is a key with its escaped fields. Writing goes through AppendLine
 * and AppendField; reading goes through ReadLines, which checks the header, and ParseLine, which
 * splits before it unescapes. The readers take a line only when its key and number of fields fit,
 * so unknown lines do no harm.
 */
#include "session/SessionRecord.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kNotebookHeader = "plumaro-notebook-session 1";
constexpr std::string_view kWindowHeader = "plumaro-window-session 1";

// Fields are separated by spaces and lines end with LF: both are escaped, as are the
// backslash and CR, so names and paths of any bytes come back as they were.
void AppendField(std::string& out, std::string_view field)
{
    // The space is written even for an empty field, so that ParseLine finds the field again. The
    // name "a b" becomes a\sb after its space.
    out += ' ';
    for (const char c : field) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ' ':
            out += "\\s";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// A line of the key and its fields, after the lines before.
template <typename... Fields>
void AppendLine(std::string& out, std::string_view key, const Fields&... fields)
{
    // The line feed comes before the key, so the last line stays open until the writer adds one
    // more.
    out += '\n';
    out += key;
    (AppendField(out, fields), ...);
}

// Undoes AppendField for one field. A backslash at the very end or before an unknown letter gives
// none, which makes ParseLine give up the whole line.
std::optional<std::string> Unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::int64_t> Number(std::string_view field)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be a number from 0 up: "12x", "-1", an empty field and a value too
    // large for 64 bits all give none.
    if (error != std::errc() || end != field.data() + field.size() || value < 0)
        return std::nullopt;
    return value;
}

// A line's key and its fields, unescaped; none when a field cannot be read.
struct Line {
    // Points into the text that was parsed and is valid only as long as that text; the fields are
    // copies, since unescaping changes them.
    std::string_view key;
    std::vector<std::string> fields;
};

std::optional<Line> ParseLine(std::string_view text)
{
    Line line;
    std::size_t space = text.find(' ');
    // Without a space the whole line is the key and there are no fields, as substr stops at the
    // end of the text.
    line.key = text.substr(0, space);
    while (space != std::string_view::npos) {
        const std::size_t start = space + 1;
        space = text.find(' ', start);
        // Splitting on plain spaces is right only because those inside a field are escaped: "note
        // a\sb 5 0" gives the key note and the fields "a b", "5" and "0". For the last field space
        // is npos, and substr takes what is left.
        std::optional<std::string> field = Unescape(text.substr(start, space - start));
        if (!field)
            return std::nullopt;
        line.fields.push_back(std::move(*field));
    }
    return line;
}

// Calls take(line) for every readable line after the header; false when the header
// is not header.
template <typename Take> bool ReadLines(std::string_view bytes, std::string_view header, Take take)
{
    std::size_t start = 0;
    bool first = true;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size(); // a last line without its end: written by someone else
        const std::string_view text = bytes.substr(start, end - start);
        // After a last line without a line feed this is one past the size, which ends the loop.
        start = end + 1;
        if (first) {
            if (text != header)
                return false;
            first = false;
        } else if (const std::optional<Line> line = ParseLine(text)) {
            take(*line);
        }
    }
    // Still true when there were no bytes at all, so an empty file is refused like one with a
    // wrong header.
    return !first;
}

} // namespace

void NotebookSession::Remember(NotePlace place)
{
    const auto same = std::find_if(notes.begin(), notes.end(),
                                   [&](const NotePlace& kept) { return kept.file == place.file; });
    // The old place goes before the new one is put in front, so a file is held once at most and
    // the order stays newest first.
    if (same != notes.end())
        notes.erase(same);
    notes.insert(notes.begin(), std::move(place));
    // With 200 places kept, a new file makes 201 and the one shown longest ago falls off the end.
    if (notes.size() > kMaxNotes)
        notes.resize(kMaxNotes);
}

const NotePlace* NotebookSession::PlaceOf(std::string_view file) const
{
    const auto found = std::find_if(notes.begin(), notes.end(),
                                    [&](const NotePlace& kept) { return kept.file == file; });
    // Points into notes, so it is valid only until notes is next changed.
    return found != notes.end() ? &*found : nullptr;
}

std::string WriteNotebookSession(const NotebookSession& session)
{
    std::string out(kNotebookHeader);
    AppendLine(out, "index", session.index);
    AppendLine(out, "current", session.current);
    AppendLine(out, "tree-scroll", std::to_string(session.treeScroll));
    for (const std::string& path : session.expanded)
        AppendLine(out, "expanded", path);
    // Written in the order kept, newest first, which the reader relies on when it stops at the
    // limit.
    for (const NotePlace& place : session.notes)
        AppendLine(out, "note", place.file, std::to_string(place.cursor),
                   std::to_string(place.scroll));
    out += '\n';
    return out;
}

std::optional<NotebookSession> ReadNotebookSession(std::string_view bytes)
{
    NotebookSession session;
    const bool ours = ReadLines(bytes, kNotebookHeader, [&](const Line& line) {
        const std::vector<std::string>& fields = line.fields;
        if (line.key == "index" && fields.size() == 1) {
            session.index = fields[0];
        } else if (line.key == "current" && fields.size() == 1) {
            session.current = fields[0];
        } else if (line.key == "tree-scroll" && fields.size() == 1) {
            // An unreadable scroll falls back to 0 and the rest of the session is still used.
            session.treeScroll = Number(fields[0]).value_or(0);
        } else if (line.key == "expanded" && fields.size() == 1) {
            session.expanded.push_back(fields[0]);
        } else if (line.key == "note" && fields.size() == 3 &&
                   session.notes.size() < NotebookSession::kMaxNotes) {
            const std::optional<std::int64_t> cursor = Number(fields[1]);
            const std::optional<std::int64_t> scroll = Number(fields[2]);
            // Of several lines for one file the first wins, being the one shown last.
            if (cursor && scroll && !session.PlaceOf(fields[0]))
                session.notes.push_back(NotePlace{fields[0], *cursor, *scroll});
        }
    });
    // The index is the one line that must be there, since it ties the session to its notebook.
    if (!ours || session.index.empty())
        return std::nullopt;
    return session;
}

std::string WriteWindowSession(const WindowSession& session)
{
    // Both values go through the same escaping, so they may hold arbitrary bytes.
    std::string out(kWindowHeader);
    AppendLine(out, "geometry", session.geometry);
    AppendLine(out, "splitter", session.splitter);
    out += '\n';
    return out;
}

std::optional<WindowSession> ReadWindowSession(std::string_view bytes)
{
    WindowSession session;
    // The header alone is enough here: a missing line leaves its string empty, and of repeated
    // lines the last wins.
    const bool ours = ReadLines(bytes, kWindowHeader, [&](const Line& line) {
        if (line.key == "geometry" && line.fields.size() == 1)
            session.geometry = line.fields[0];
        else if (line.key == "splitter" && line.fields.size() == 1)
            session.splitter = line.fields[0];
    });
    if (!ours)
        return std::nullopt;
    return session;
}
