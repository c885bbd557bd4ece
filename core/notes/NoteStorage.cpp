#include "notes/NoteStorage.h"

#include "files/BatchWrite.h"
#include "files/FileIo.h"
#include "history/FileSave.h"
#include "text/CodePageText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoteExtension = ".dat";
constexpr std::size_t kNameLength = 8;
// "XXXXXXXX.dat", a note's name inside its folder.
constexpr std::size_t kLeafLength = kNameLength + kNoteExtension.size();

// The name characters in counter order: codes 65 ('A') to 96 ('`') without the
// backslash, which some systems take for a folder separator. Names are compared as a
// file system that ignores letter case compares them, so the small letters would only
// give names taken already: each has its capital spelling earlier in counter order.
constexpr std::array<char, 31> kAlphabet = [] {
    std::array<char, 31> alphabet{};
    std::size_t i = 0;
    for (char c = 'A'; c <= '`'; ++c) {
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

char CapitalOf(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether text starts with prefix, ignoring the case of ASCII letters.
bool StartsWithAnyCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return CapitalOf(a) == CapitalOf(b); });
}

// The counter position of the candidate a name inside the folder matches in any letter
// case; none when it matches no candidate.
std::optional<std::uint64_t> IndexOfLeaf(std::string_view leaf)
{
    if (leaf.size() != kLeafLength || !StartsWithAnyCase(leaf.substr(kNameLength), kNoteExtension))
        return std::nullopt;
    std::uint64_t index = 0;
    for (std::size_t pos = 0; pos < kNameLength; ++pos) {
        const char c = CapitalOf(leaf[pos]);
        if (c < 'A' || c > '`' || c == '\\')
            return std::nullopt;
        index = index * kAlphabet.size() + static_cast<std::uint64_t>(c - 'A' - (c > '\\' ? 1 : 0));
    }
    return index;
}

bool NameExists(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// Creating a file fails with "not found" only when a folder on its way is missing.
FileError AsCreationError(const FileError& error)
{
    if (error.cause() != FileErrorCause::FileNotFound)
        return error;
    return FileError(FileErrorCause::BadPath, error.path());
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

bool NoteLeavesHome(std::string_view home, std::string_view file)
{
    // The home folder ends at the prefix's last separator; the rest of the prefix is
    // glued to the note's name.
    const std::size_t separator = home.rfind('/');
    const bool currentFolder = separator == std::string_view::npos;
    const std::string rest =
        std::string(home.substr(currentFolder ? 0 : separator + 1)) + std::string(file);
    if (currentFolder && rest.starts_with('/'))
        return true;
    std::size_t depth = 0;
    for (std::size_t at = 0; at <= rest.size();) {
        std::size_t end = rest.find('/', at);
        if (end == std::string::npos)
            end = rest.size();
        const std::string_view part = std::string_view(rest).substr(at, end - at);
        at = end + 1;
        if (part == "..") {
            if (depth == 0)
                return true;
            --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return false;
}

std::size_t ShownLength(std::string_view bytes, std::size_t limit)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::size_t shown = CharacterBoundaryWithin(bytes, limit);
    // A CR shown without its LF would come back from the editor as a line break of its own.
    if (shown > 0 && shown < bytes.size() && bytes[shown - 1] == '\r' && bytes[shown] == '\n')
        --shown;
    return shown;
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
        if (StartsWithAnyCase(node->m_strFile, folder))
            take(std::string_view(node->m_strFile).substr(folder.size()));
    }

    // One listing of the folder. A folder that is missing, or that may not be listed,
    // leaves the names to be tried one by one below; creating the note file then says
    // what is wrong.
    std::error_code error;
    for (fs::directory_iterator entry(OsName(kNoteFolder), error);
         !error && entry != fs::directory_iterator(); entry.increment(error))
        take(entry->path().filename().native());

    std::sort(taken.begin(), taken.end());
    std::vector<std::string> names;
    auto next = taken.cbegin();
    for (std::uint64_t index = 0; index < CandidateCount() && names.size() < count; ++index) {
        while (next != taken.cend() && *next < index)
            ++next;
        if (next != taken.cend() && *next == index)
            continue;
        std::string name = folder + CandidateLeaf(index);
        // Made since the listing, or in a folder that could not be listed.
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
    } catch (const FileOpenError& error) {
        throw error.WithPath(NotePath(file));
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

PathKind NoteStorage::KindOf(std::string_view file) const
{
    return KindOfPath(OsName(file));
}

std::optional<std::vector<NoteFolderEntry>> NoteStorage::NoteFolderEntries() const
{
    DIR* folder = ::opendir(OsName(kNoteFolder).c_str());
    if (!folder)
        return std::nullopt;
    std::vector<NoteFolderEntry> names;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::optional<PathKind> kind;
        if (entry->d_type == DT_REG)
            kind = PathKind::File;
        else if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            kind = PathKind::NotAFile;
        names.push_back({std::string(name), kind});
    }
    const bool complete = errno == 0;
    ::closedir(folder);
    if (!complete)
        return std::nullopt;
    return names;
}

void NoteStorage::Write(std::string_view file, std::string_view bytes) const
{
    if (NoteLeavesHome(m_doc.m_strHome, file))
        throw FileError(FileErrorCause::AccessDenied, NotePath(file));
    const fs::path name = OsName(file);
    WitnessedSave save(m_takeSave, name);
    try {
        WriteFileAtomically(name, bytes);
    } catch (const FileError& error) {
        throw Named(error, file);
    }
    save.Written(bytes);
}

std::vector<std::optional<FileError>> NoteStorage::WriteAll(std::span<const NoteToWrite> notes,
                                                            WorkProgress* progress) const
{
    std::vector<std::optional<FileError>> errors(notes.size());
    std::vector<FileToWrite> files;
    std::vector<std::size_t> batched; // the note of each file
    std::vector<std::optional<WitnessedSave>> saves;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (NoteLeavesHome(m_doc.m_strHome, notes[i].file)) {
            errors[i] = FileError(FileErrorCause::AccessDenied, NotePath(notes[i].file));
            if (progress)
                progress->Advance();
            continue;
        }
        files.push_back({OsName(notes[i].file), notes[i].bytes});
        batched.push_back(i);
        saves.emplace_back(std::in_place, m_takeSave, files.back().path);
    }
    const std::vector<std::optional<FileError>> written = WriteFilesAtomically(files, progress);
    for (std::size_t j = 0; j < files.size(); ++j) {
        const std::size_t i = batched[j];
        if (written[j])
            errors[i] = Named(*written[j], notes[i].file);
        else
            saves[j]->Written(notes[i].bytes);
    }
    return errors;
}

void NoteStorage::RemoveMade(std::string_view file) const
{
    std::error_code ignored;
    fs::remove(OsName(file), ignored);
}

bool NoteStorage::Import(const fs::path& source, std::string_view file,
                         const std::function<void()>& onTooLarge,
                         const CodePageOfUtf8& fromUtf8) const
{
    FileHead head{};
    try {
        // Enough UTF-8 for more than the limit in the code page, which takes at least two
        // bytes for every three.
        head = ReadFileHead(source, 2 * kNoteLimit);
    } catch (const FileError&) {
        return false;
    }
    std::string bytes = std::move(head.bytes);
    const bool readWhole = head.size == bytes.size();
    bool tooLarge = head.size > kNoteLimit;
    const std::string_view text =
        readWhole ? std::string_view(bytes) : WithoutCutUtf8Character(bytes);
    if (IsUtf8BeyondAscii(text)) {
        std::string converted = fromUtf8(WithoutByteOrderMark(text));
        tooLarge = !readWhole || converted.size() > kNoteLimit;
        converted.resize(CharacterBoundaryWithin(converted, kNoteLimit));
        bytes = std::move(converted);
    } else {
        bytes.resize(std::min(bytes.size(), kNoteLimit));
    }
    // Written first, so that a note that cannot be written brings no box about the size.
    const fs::path name = OsName(file);
    WitnessedSave save(m_takeSave, name);
    try {
        WriteFileAtomically(name, bytes);
    } catch (const FileError&) {
        return false;
    }
    save.Written(bytes);
    if (tooLarge && onTooLarge)
        onTooLarge();
    return true;
}
