// libFuzzer target for the settings file reader: any bytes give a home prefix that is
// the start of the file, without NUL or line end. The file itself is read by
// ReadFileHead, which the bad-input test covers.
#include "FuzzSupport.h"
#include "notes/NoteStorage.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string prefix = HomePrefixFromBytes(bytes);
    const char* name = "settings";
    Check(bytes.starts_with(prefix), name, "the prefix is not the start of the file");
    Check(prefix.find('\0') == std::string::npos, name, "the prefix holds a NUL");
    Check(!prefix.ends_with('\r') && !prefix.ends_with('\n'), name, "a line end was kept");
    return 0;
}
