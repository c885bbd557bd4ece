#include "NoteStorage.h"

#include "FileIo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoteFolder = "NoteDAT";
constexpr std::string_view kNoteExtension = ".dat";
constexpr std::size_t kNameLength = 8;
// "XXXXXXXX.dat", a note's name inside its folder.
constexpr std::size_t kLeafLength = kNameLength + kNoteExtension.size();

// The name characters in counter order: codes 65 ('A') to 122 ('z') without the
// backslash, which some systems take for a folder separator.
constexpr std::array<char, 57> kAlphabet = [] {
    std::array<char, 57> alphabet{};
    std::size_t i = 0;
    for (char c = 'A'; c <= 'z'; ++c) {
        if (c != '\\')
            alphabet[i++] = c;
    }
    return alphabet;
}();

constexpr std::uint64_t CandidateCount()
{
    std::uint64_t count = 1;
    for (std::size_t i = 0; i < kNameLength; ++i)
        count *= kAlphabet.size();
    return count;
}

// The index-th candidate's name inside the folder; the last character runs fastest.
std::string CandidateLeaf(std::uint64_t index)
{
    std::string leaf(kNameLength, 'A');
    for (std::size_t pos = kNameLength; pos-- > 0;) {
        leaf[pos] = kAlphabet[index % kAlphabet.size()];
        index /= kAlphabet.size();
    }
    leaf += kNoteExtension;
    return leaf;
}

// The counter position of a name inside the folder; none for a name no candidate has.
std::optional<std::uint64_t> IndexOfLeaf(std::string_view leaf)
{
    if (leaf.size() != kLeafLength || !leaf.ends_with(kNoteExtension))
        return std::nullopt;
    std::uint64_t index = 0;
    for (std::size_t pos = 0; pos < kNameLength; ++pos) {
        const char c = leaf[pos];
        if (c < 'A' || c > 'z' || c == '\\')
            return std::nullopt;
        index = index * kAlphabet.size() + static_cast<std::uint64_t>(c - 'A' - (c > '\\' ? 1 : 0));
    }
    return index;
}

bool IsLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}
bool IsDigit(unsigned char b)
{
    return b >= 0x30 && b <= 0x39;
}

// Length of the GB18030 character at pos; a byte that starts no valid character counts
// as one of its own. A character cut off by the end of bytes has length 0.
std::size_t CharacterLength(std::string_view bytes, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t left = bytes.size() - pos;
    if (!IsLeadByte(at(pos)))
        return 1;
    if (left < 2)
        return 0;
    const unsigned char second = at(pos + 1);
    if (IsDigit(second)) {
        if (left < 4)
            return 0;
        return IsLeadByte(at(pos + 2)) && IsDigit(at(pos + 3)) ? 4 : 1;
    }
    const bool trail = (second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE);
    return trail ? 2 : 1;
}

bool NameExists(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

} // namespace

std::string HomePrefixFromBytes(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n'))
        bytes.remove_suffix(1);
    return std::string(bytes);
}

std::string ReadHomePrefix(const fs::path& settingsFile)
{
    FileHead head = ReadFileHead(settingsFile, kSettingsLimit + 1);
    if (head.size > kSettingsLimit)
        throw SettingsFileTooLong(settingsFile.string());
    return HomePrefixFromBytes(head.bytes);
}

bool NotePathLeavesHome(std::string_view homePrefix, std::string_view file)
{
    // "/" and "." are never part of a longer character of the code page.
    const std::size_t folderEnd = homePrefix.rfind('/') + 1; // 0 when there is none
    std::string rest(homePrefix.substr(folderEnd));
    rest += file;
    if (folderEnd == 0 && rest.starts_with('/'))
        return true;
    long depth = 0;
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find('/', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string_view part = std::string_view(rest).substr(start, end - start);
        if (part == "..")
            --depth;
        else if (!part.empty() && part != ".")
            ++depth;
        if (depth < 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::size_t ShownLength(std::string_view bytes, std::size_t limit)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length = CharacterLength(bytes, pos);
        if (length == 0 || pos + length > limit)
            break;
        pos += length;
    }
    return pos;
}

NoteStorage::NoteStorage(const DocumentState& doc, OsPathOf osPath)
    : m_doc(doc), m_osPath(std::move(osPath))
{}

FileError NoteStorage::Named(const FileError& error, std::string_view file) const
{
    return error.WithPath(NotePath(file));
}

std::optional<std::string> NoteStorage::FindFreeFileName() const
{
    std::vector<std::string> names = FindFreeFileNames(1);
    if (names.empty())
        return std::nullopt;
    return std::move(names.front());
}

std::vector<std::string> NoteStorage::FindFreeFileNames(std::size_t count) const
{
    const std::string folder = std::string(kNoteFolder) + "/";
    // The counter positions of the names in use, from the list and from the folder.
    std::vector<std::uint64_t> taken;
    const auto take = [&taken](std::string_view leaf) {
        if (const std::optional<std::uint64_t> index = IndexOfLeaf(leaf))
            taken.push_back(*index);
    };
    for (const CTreeNode* node = m_doc.m_pHead; node; node = node->m_pNext) {
        if (node->m_strFile.starts_with(folder))
            take(std::string_view(node->m_strFile).substr(folder.size()));
    }

    // One listing of the folder. A missing folder holds nothing; creating the note file
    // then fails and says so.
    std::error_code error;
    fs::directory_iterator entry(OsName(kNoteFolder), error);
    const bool missing =
        error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    if (!missing) {
        for (; !error && entry != fs::directory_iterator(); entry.increment(error))
            take(entry->path().filename().native());
        if (error)
            throw FileError::FromErrno(error.value(), NotePath(kNoteFolder));
    }

    std::sort(taken.begin(), taken.end());
    std::vector<std::string> names;
    auto next = taken.cbegin();
    for (std::uint64_t index = 0; index < CandidateCount() && names.size() < count; ++index) {
        while (next != taken.cend() && *next < index)
            ++next;
        if (next != taken.cend() && *next == index)
            continue;
        std::string name = folder + CandidateLeaf(index);
        // A folder that ignores letter case may hold this name under another spelling.
        if (NameExists(OsName(name)))
            continue;
        names.push_back(std::move(name));
    }
    return names;
}

void NoteStorage::CreateEmpty(std::string_view file) const
{
    try {
        CreateFileExclusively(OsName(file));
    } catch (const FileError& error) {
        throw AsCreationError(Named(error, file));
    }
}

NoteHead NoteStorage::ReadHead(std::string_view file) const
{
    FileHead head{};
    try {
        // A few bytes past the limit tell whether a character runs across it.
        head = ReadFileHead(OsName(file), kNoteLimit + 3);
    } catch (const FileError& error) {
        throw Named(error, file);
    }
    head.bytes.resize(ShownLength(head.bytes, kNoteLimit));
    return NoteHead{std::move(head.bytes), head.size};
}

std::string NoteStorage::ReadTail(std::string_view file, std::uint64_t offset) const
{
    const std::string bytes = Read(file);
    return offset < bytes.size() ? bytes.substr(offset) : std::string();
}

std::string NoteStorage::Read(std::string_view file) const
{
    try {
        return ReadWholeFile(OsName(file));
    } catch (const FileError& error) {
        throw Named(error, file);
    }
}

bool NoteStorage::Exists(std::string_view file) const
{
    return PathExists(OsName(file));
}

void NoteStorage::Write(std::string_view file, std::string_view bytes) const
{
    try {
        WriteFileAtomically(OsName(file), bytes);
    } catch (const FileError& error) {
        throw AsCreationError(Named(error, file));
    }
}

void NoteStorage::RemoveMade(std::string_view file) const
{
    std::error_code ignored;
    fs::remove(OsName(file), ignored);
}

bool NoteStorage::Import(const fs::path& source, std::string_view file,
                         const std::function<void()>& onTooLarge) const
{
    FileHead head{};
    try {
        head = ReadFileHead(source, kNoteLimit);
    } catch (const FileError&) {
        return false;
    }
    if (head.size > kNoteLimit && onTooLarge)
        onTooLarge();
    try {
        WriteFileAtomically(OsName(file), head.bytes);
    } catch (const FileError&) {
        return false;
    }
    return true;
}
