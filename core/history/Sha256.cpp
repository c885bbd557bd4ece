/*
 * Computes SHA-256 through OpenSSL's EVP digest: the constructor readies a context, Add feeds it,
 * and Finish reads the result and readies it again, so that one object can hash one input after
 * another. Sha256Of does all this for bytes already at hand.
 */
#include "history/Sha256.h"

#include <new>
#include <openssl/evp.h>

namespace {

void Check(int result)
{
    // The digest's functions fail only when they cannot find memory.
    if (result != 1)
        throw std::bad_alloc();
}

} // namespace

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    if (!m_context)
        throw std::bad_alloc();
    Check(EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr));
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::Add(std::string_view bytes)
{
    Check(EVP_DigestUpdate(m_context, bytes.data(), bytes.size()));
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest{};
    Check(EVP_DigestFinal_ex(m_context, digest.data(), nullptr));
    Check(EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr));
    return digest;
}

Sha256Digest Sha256Of(std::string_view bytes)
{
    Sha256 hash;
    hash.Add(bytes);
    return hash.Finish();
}

std::string HexOf(const Sha256Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const unsigned char byte : digest) {
        // The high half goes first: 0x3a becomes '3', then 'a'.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}
