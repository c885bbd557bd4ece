// libFuzzer target for importing a user's file: the note gets the file's first bytes up
// to the limit, unchanged, and the too-large box comes exactly when the file is longer.
// A first byte of 1 modulo 8 repeats the rest up to about the limit, to reach the cut.
#include "FuzzSupport.h"
#include "NoteStorage.h"

#include <cstdint>

namespace {

std::filesystem::path Identity(std::string_view path)
{
    return std::filesystem::path(std::string(path));
}

std::string Source(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 8 != 1 || bytes.empty())
        return bytes;
    const std::size_t length = kNoteLimit - 2 + data[0] % 5;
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
    Check(storage.Import(sourcePath, file, [&toldTooLarge] { toldTooLarge = true; }), name,
          "the import failed");
    Check(toldTooLarge == (source.size() > kNoteLimit), name, "wrong too-large box");
    Check(storage.ReadTail(file, 0) == source.substr(0, kNoteLimit), name,
          "the note is not the file's first part");
    return 0;
}
