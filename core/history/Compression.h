// zlib's deflate for the bytes the history stores, and the variable-length numbers its
// lists of pieces are written in.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Stored bytes that do not give what they were stored as.
class DamagedBytes : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deflated bytes, or none when they would not be smaller by an eighth at least:
// such bytes (already compressed, or short) are kept as they are.
std::optional<std::string> DeflateIfSmaller(std::string_view bytes);
// Exactly size bytes from deflated ones; DamagedBytes otherwise.
std::string Inflate(std::string_view deflated, std::size_t size);

// Whole numbers 7 bits a byte, low bits first; a small number takes one byte.
void AppendNumber(std::string& out, std::uint64_t number);
// The number at the front of bytes, taken off them; DamagedBytes when there is none.
std::uint64_t TakeLongNumber(std::string_view& bytes);
inline std::uint64_t TakeNumber(std::string_view& bytes)
{
    // Most steps in a list of pieces take one byte.
    if (!bytes.empty() && static_cast<unsigned char>(bytes.front()) < 0x80) {
        const auto number = static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(1);
        return number;
    }
    return TakeLongNumber(bytes);
}
