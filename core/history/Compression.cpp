/*
 * Packs and unpacks byte strings through zlib, and writes whole numbers in groups of seven bits,
 * the high bit of a byte telling that more follow. Running out of memory is thrown as bad_alloc,
 * apart from DamagedBytes, so that it is not taken for damage.
 */
#include "history/Compression.h"

#include <new>
#include <zlib.h>

std::optional<std::string> DeflateIfSmaller(std::string_view bytes)
{
    if (bytes.size() < 64)
        return std::nullopt;
    std::string deflated(compressBound(bytes.size()), '\0');
    uLongf length = deflated.size();
    // The fastest level: on pieces of a few KB the others save a point or two of the
    // size for a quarter more time.
    const int result =
        compress2(reinterpret_cast<Bytef*>(deflated.data()), &length,
                  reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), Z_BEST_SPEED);
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    // For 1000 bytes the limit is 1000 - 125 = 875; 876 deflated bytes are refused.
    if (result != Z_OK || length > bytes.size() - bytes.size() / 8)
        return std::nullopt;
    deflated.resize(length);
    return deflated;
}

std::string Inflate(std::string_view deflated, std::size_t size)
{
    std::string bytes(size, '\0');
    uLongf length = size;
    uLong taken = deflated.size();
    const int result = uncompress2(reinterpret_cast<Bytef*>(bytes.data()), &length,
                                   reinterpret_cast<const Bytef*>(deflated.data()), &taken);
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    // Bytes left over after the deflated stream count as damage too.
    if (result != Z_OK || length != size || taken != deflated.size())
        throw DamagedBytes("deflated bytes do not inflate to their size");
    return bytes;
}

void AppendNumber(std::string& out, std::uint64_t number)
{
    // 300 becomes 0xAC 0x02: its low seven bits, 0x2C, with the high bit set, then 300 >> 7 = 2.
    while (number >= 0x80) {
        out += static_cast<char>((number & 0x7f) | 0x80);
        number >>= 7;
    }
    out += static_cast<char>(number);
}

std::uint64_t TakeLongNumber(std::string_view& bytes)
{
    std::uint64_t number = 0;
    // Ten bytes at most, the last at shift 63; a longer run without an end throws as well.
    for (unsigned shift = 0; shift < 64 && !bytes.empty(); shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(1);
        number |= std::uint64_t(byte & 0x7f) << shift;
        if (byte < 0x80)
            return number;
    }
    throw DamagedBytes("a number is cut short");
}
