// libFuzzer target for the settings file reader: any bytes give a home prefix, read from
// the file as from memory, or the too-long error exactly when the file is too long.
#include "FuzzSupport.h"
#include "NoteStorage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string prefix = HomePrefixFromBytes(bytes);
    const char* name = "settings";
    Check(bytes.starts_with(prefix), name, "the prefix is not the start of the file");
    Check(prefix.find('\0') == std::string::npos, name, "the prefix holds a NUL");
    Check(!prefix.ends_with('\r') && !prefix.ends_with('\n'), name, "a line end was kept");

    const std::filesystem::path file = ScratchFolder() / "Plumaro.ini";
    WriteScratchFile(file, bytes);
    try {
        Check(ReadHomePrefix(file) == prefix, name, "the file reads otherwise than its bytes");
        Check(size <= kSettingsLimit, name, "a too long file was read");
    } catch (const SettingsFileTooLong&) {
        Check(size > kSettingsLimit, name, "a short file was refused");
    }
    return 0;
}
