// libFuzzer target for importing a user's file: the note gets the file's first bytes up
// to the limit, unchanged, or for UTF-8 text beyond ASCII the start of its conversion,
// cut as late as a character allows; the too-large box comes exactly when there was more.
// A first byte of 1 modulo 8 repeats the rest up to about the limit, one of 2 up to
// about twice the limit, to reach the cuts.
#include "CodePage.h"
#include "FuzzSupport.h"
#include "notes/NoteStorage.h"
#include "text/CodePageText.h"

#include <cstdint>

namespace {

std::filesystem::path Identity(std::string_view path)
{
    return std::filesystem::path(std::string(path));
}

std::string Source(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] % 8 != 1 && data[0] % 8 != 2) || bytes.empty())
        return bytes;
    const std::size_t length = (data[0] % 8) * kNoteLimit - 2 + data[0] % 5;
    std::string repeated;
    while (repeated.size() < length)
        repeated += bytes;
    repeated.resize(length);
    return repeated;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* name = "import";
    const std::string source = Source(data, size);
    const std::filesystem::path sourcePath = ScratchFolder() / "用户文件.txt";
    WriteScratchFile(sourcePath, source);

    DocumentState doc;
    doc.m_strHome = ScratchFolder().string() + "/";
    const NoteStorage storage(doc, Identity);
    const std::string file = "NoteDAT/AAAAAAAA.dat";
    bool toldTooLarge = false;
    Check(storage.Import(
              sourcePath, file, [&toldTooLarge] { toldTooLarge = true; }, CodePageFromUtf8),
          name, "the import failed");
    const std::string note = storage.ReadTail(file, 0);
    Check(note.size() <= kNoteLimit, name, "the note is longer than the limit");

    if (IsUtf8BeyondAscii(source)) {
        const std::string whole = CodePageFromUtf8(WithoutByteOrderMark(source));
        Check(toldTooLarge == (whole.size() > kNoteLimit), name, "wrong too-large box");
        Check(whole.starts_with(note), name, "the note is not the text's first part");
        // Cut before the first character that would not fit, not earlier.
        Check(note.size() == whole.size() ||
                  note.size() + CharacterLengthAt(whole, note.size()) > kNoteLimit,
              name, "the note was cut too early");
    } else if (source.size() <= 2 * kNoteLimit) {
        // Longer files are judged by the part read, which may be UTF-8 where the whole
        // is not.
        Check(toldTooLarge == (source.size() > kNoteLimit), name, "wrong too-large box");
        Check(note == source.substr(0, kNoteLimit), name, "the note is not the file's first part");
    }
    return 0;
}
