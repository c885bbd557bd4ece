/*
 * Turns a recovery record into one self-checking byte string and back. The form is a magic line,
 * then fields that each give their value's length, then a CRC-32 line over everything before it.
 * Decoding checks the magic, the checksum line and the checksum before it splits the fields, and
 * then takes them out of a map by name, so their order does not matter. Whatever does not fit ends
 * in RecoveryFileDamaged, never in a half-filled record. TreeDigest builds the size and checksum
 * of a tree text handed over in pieces.
 */
#include "recovery/RecoveryFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <zlib.h>

namespace {

constexpr std::string_view kMagic = "PLUMARO-RECOVERY 1\n";
constexpr std::string_view kChecksumKey = "crc32 ";

// Passing an earlier result as crc continues that run: the checksum of "ab" equals that of "b"
// started from the checksum of "a".
std::uint32_t Checksum(std::string_view bytes, uLong crc = crc32(0L, Z_NULL, 0))
{
    // zlib takes lengths as uInt: feed large texts in parts.
    while (!bytes.empty()) {
        const auto part = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), part);
        bytes.remove_prefix(part);
    }
    return static_cast<std::uint32_t>(crc);
}

// The length goes ahead of the value, so a value may hold line ends, NULs or text that looks like
// another field. Key "pid" with value "1234" becomes "pid 4\n1234\n". The key itself must hold
// neither a space nor a line end, as SplitFields ends it at the first space.
void Put(std::string& out, std::string_view key, std::string_view value)
{
    out.append(key);
    out.push_back(' ');
    out.append(std::to_string(value.size()));
    out.push_back('\n');
    out.append(value);
    out.push_back('\n');
}

// Five numbers with single spaces between them, in the order ParseStamp reads them back.
std::string StampText(const FileStamp& stamp)
{
    return std::to_string(stamp.device) + ' ' + std::to_string(stamp.inode) + ' ' +
           std::to_string(stamp.size) + ' ' + std::to_string(stamp.modifiedNs) + ' ' +
           std::to_string(stamp.changedNs);
}

[[noreturn]] void Damaged(const char* why)
{
    throw RecoveryFileDamaged(why);
}

// Takes a number off the front of text and leaves the rest for the caller. Blanks before it, a
// plus sign and a value too large for Number are all refused; a minus sign passes only for signed
// types.
template <typename Number> Number ParseNumber(std::string_view& text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        Damaged("a number is not readable");
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// Refuses anything left after the number, so "12x" is damaged rather than 12.
template <typename Number> Number WholeNumber(std::string_view text)
{
    const auto value = ParseNumber<Number>(text);
    if (!text.empty())
        Damaged("a number is not readable");
    return value;
}

FileStamp ParseStamp(std::string_view text)
{
    FileStamp stamp;
    const auto space = [&text] {
        if (text.empty() || text.front() != ' ')
            Damaged("a file's stamp is not readable");
        text.remove_prefix(1);
    };
    stamp.device = ParseNumber<std::uint64_t>(text);
    space();
    stamp.inode = ParseNumber<std::uint64_t>(text);
    space();
    stamp.size = ParseNumber<std::uint64_t>(text);
    space();
    stamp.modifiedNs = ParseNumber<std::int64_t>(text);
    space();
    stamp.changedNs = ParseNumber<std::int64_t>(text);
    if (!text.empty())
        Damaged("a file's stamp is not readable");
    return stamp;
}

// The fields between the magic line and the checksum, each once.
std::map<std::string, std::string_view, std::less<>> SplitFields(std::string_view body)
{
    std::map<std::string, std::string_view, std::less<>> fields;
    while (!body.empty()) {
        const auto space = body.find(' ');
        const auto lineEnd = body.find('\n');
        if (space == std::string_view::npos || lineEnd == std::string_view::npos || space > lineEnd)
            Damaged("a field is not readable");
        const std::string key(body.substr(0, space));
        const auto length = WholeNumber<std::size_t>(body.substr(space + 1, lineEnd - space - 1));
        body.remove_prefix(lineEnd + 1);
        // The value must be followed by its line end, so length has to be below what is left, not
        // merely equal to it. This test also comes first to keep body[length] within bounds.
        if (length >= body.size() || body[length] != '\n')
            Damaged("the file is cut short");
        if (!fields.emplace(key, body.substr(0, length)).second)
            Damaged("a field comes twice");
        body.remove_prefix(length + 1);
    }
    return fields;
}

} // namespace

std::string EncodeRecovery(const RecoveryRecord& record)
{
    std::string out(kMagic);
    Put(out, "host", record.writer.host);
    Put(out, "boot-id", record.writer.bootId);
    Put(out, "pid", std::to_string(record.writer.pid));
    Put(out, "start-ticks", std::to_string(record.writer.startTicks));
    Put(out, "written-at", std::to_string(record.writtenAt));
    Put(out, "index-path", record.indexPath);
    // An optional part that is absent is written as no field at all, which decoding reads back as
    // none.
    if (record.indexLoaded)
        Put(out, "index-stamp", StampText(*record.indexLoaded));
    if (record.tree)
        Put(out, "tree",
            std::to_string(record.tree->size) + ' ' + std::to_string(record.tree->checksum));
    Put(out, "current-node", std::to_string(record.currentNode));
    if (record.note) {
        Put(out, "note-node", std::to_string(record.note->node));
        Put(out, "note-file", record.note->file);
        if (record.note->fileLoaded)
            Put(out, "note-stamp", StampText(*record.note->fileLoaded));
        Put(out, "note-text", record.note->text);
    }
    // Eight digits and the closing NUL. The zero padding keeps the checksum line at a fixed
    // length, which decoding relies on.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", Checksum(out));
    out.append(kChecksumKey).append(hex, 8).push_back('\n');
    return out;
}

void TreeDigest::Add(std::string_view piece)
{
    size += piece.size();
    checksum = Checksum(piece, checksum);
}

RecoveryRecord DecodeRecovery(std::string_view bytes)
{
    // Looked at before the checksum, so that a file starting "PLUMARO-RECOVERY 2" is reported as
    // another version's and not as damaged content.
    if (!bytes.starts_with(kMagic)) {
        if (bytes.starts_with("PLUMARO-RECOVERY "))
            Damaged("it was written by another version");
        Damaged("it is not a recovery file");
    }
    // The last occurrence is the one wanted, as a note's text may hold "crc32 " too. The line must
    // then be exactly 6 + 8 + 1 = 15 bytes and end the file.
    const auto checksumAt = bytes.rfind(kChecksumKey);
    constexpr std::size_t kChecksumLine = kChecksumKey.size() + 8 + 1;
    if (checksumAt == std::string_view::npos || checksumAt < kMagic.size() ||
        bytes.size() - checksumAt != kChecksumLine || bytes.back() != '\n')
        Damaged("the file is cut short");
    std::uint32_t stored = 0;
    const auto hex = bytes.substr(checksumAt + kChecksumKey.size(), 8);
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), stored, 16);
    // from_chars would take capital digits as well, but EncodeRecovery writes only small ones.
    const bool lowerHex = std::all_of(hex.begin(), hex.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    if (!lowerHex || error != std::errc() || end != hex.data() + hex.size())
        Damaged("the checksum is not readable");
    if (stored != Checksum(bytes.substr(0, checksumAt)))
        Damaged("its content does not match its checksum");

    auto fields = SplitFields(bytes.substr(kMagic.size(), checksumAt - kMagic.size()));
    // Each field is erased as it is taken, so what remains at the end was not expected. That also
    // catches a "note-file" or "note-text" without its "note-node".
    const auto take = [&fields](std::string_view key) -> std::optional<std::string_view> {
        const auto at = fields.find(key);
        if (at == fields.end())
            return std::nullopt;
        const auto value = at->second;
        fields.erase(at);
        return value;
    };
    const auto need = [&take](std::string_view key) {
        const auto value = take(key);
        if (!value)
            Damaged("a field is missing");
        return *value;
    };

    RecoveryRecord record;
    record.writer.host = need("host");
    record.writer.bootId = need("boot-id");
    record.writer.pid = WholeNumber<std::int64_t>(need("pid"));
    record.writer.startTicks = WholeNumber<std::uint64_t>(need("start-ticks"));
    record.writtenAt = WholeNumber<std::int64_t>(need("written-at"));
    record.indexPath = need("index-path");
    if (const auto id = take("index-stamp"))
        record.indexLoaded = ParseStamp(*id);
    // Size, one space, checksum: ParseNumber moves digest past the size, and WholeNumber then
    // insists that the checksum is all that is left.
    if (auto digest = take("tree")) {
        TreeDigest tree;
        tree.size = ParseNumber<std::uint64_t>(*digest);
        if (digest->empty() || digest->front() != ' ')
            Damaged("a field is not readable");
        digest->remove_prefix(1);
        tree.checksum = WholeNumber<std::uint32_t>(*digest);
        record.tree = tree;
    }
    record.currentNode = WholeNumber<std::int64_t>(need("current-node"));
    if (const auto node = take("note-node")) {
        RecoveryRecord::Note note;
        note.node = WholeNumber<std::int64_t>(*node);
        note.file = need("note-file");
        if (const auto id = take("note-stamp"))
            note.fileLoaded = ParseStamp(*id);
        note.text = need("note-text");
        record.note = std::move(note);
    }
    if (!fields.empty())
        Damaged("it holds a field this version does not know");
    return record;
}
