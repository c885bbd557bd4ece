// A hash of a byte sequence that may arrive in pieces, so that a full path's hash is its
// position's hash carried on over "/" and the name.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

// The result depends only on the bytes, not on how they were split.
class PieceHash {
public:
    void Add(std::string_view bytes)
    {
        m_length += bytes.size();
        std::size_t i = 0;
        while (m_filled != 0 && i < bytes.size())
            AddByte(bytes[i++]);
        for (; i + 8 <= bytes.size(); i += 8)
            Mix(LoadWord(bytes.data() + i));
        while (i < bytes.size())
            AddByte(bytes[i++]);
    }
    void Add(char byte)
    {
        ++m_length;
        AddByte(byte);
    }
    std::uint64_t Value() const
    {
        PieceHash last = *this;
        if (last.m_filled != 0)
            last.Mix(last.m_word);
        std::uint64_t h = last.m_state ^ m_length;
        // The finaliser of MurmurHash3: every input bit reaches every output bit.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return h;
    }

private:
    static std::uint64_t LoadWord(const char* p)
    {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        return word;
    }
    void AddByte(char byte)
    {
        m_word |= std::uint64_t(static_cast<unsigned char>(byte)) << (8 * m_filled);
        if (++m_filled == 8)
            Mix(m_word);
    }
    void Mix(std::uint64_t word)
    {
        m_state = std::rotl((m_state ^ word) * 0x9E3779B97F4A7C15ULL, 31);
        m_word = 0;
        m_filled = 0;
    }

    std::uint64_t m_state = 0x243F6A8885A308D3ULL;
    std::uint64_t m_word = 0;
    unsigned m_filled = 0;
    std::uint64_t m_length = 0;
};
