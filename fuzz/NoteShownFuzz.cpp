// libFuzzer target for the note shown: the head of a note is cut before the first NUL,
// within the limit and never inside a GB18030 character. The input's first byte picks a
// small limit, so that cuts land everywhere in short inputs too.
#include "FuzzSupport.h"
#include "notes/NoteStorage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* name = "note shown";
    const std::size_t limit = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::size_t cut = ShownLength(bytes, limit);
    Check(cut <= limit && cut <= bytes.size(), name, "cut beyond the limit");
    Check(bytes.substr(0, cut).find('\0') == std::string_view::npos, name, "a NUL is shown");
    // The cut is a character boundary: with the cut as the limit, the walk stops there.
    Check(ShownLength(bytes, cut) == cut, name, "cut inside a character");
    // More room never shows less.
    Check(ShownLength(bytes, limit + 4) >= cut, name, "a larger limit shows less");
    return 0;
}
