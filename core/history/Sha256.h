// SHA-256 of byte strings, through the system's crypto library: the hash a kept version
// is known by, and that `sha256sum` gives for the same file.
#pragma once

#include <array>
#include <string>
#include <string_view>

using Sha256Digest = std::array<unsigned char, 32>;

// The hash of bytes that may arrive in parts.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(std::string_view bytes);
    // The hash of everything added; the object starts afresh after it.
    Sha256Digest Finish();

private:
    struct evp_md_ctx_st* m_context;
};

Sha256Digest Sha256Of(std::string_view bytes);

// Lower-case hexadecimal, as sha256sum writes it.
std::string HexOf(const Sha256Digest& digest);

inline std::string_view BytesOf(const Sha256Digest& digest)
{
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}
