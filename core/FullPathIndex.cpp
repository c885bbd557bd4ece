// Open addressing with linear probing; each slot keeps its full path's hash, and the
// hash of a position is carried on over "/" and the name, so every byte of a node is
// hashed once.
#include "FullPathIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// A hash of a byte sequence that may arrive in pieces; the result depends only on the
// bytes, not on how they were split.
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

using Pieces = std::array<std::string_view, 3>;

Pieces FullPathPieces(const CTreeNode& node)
{
    return {node.m_strPath, "/", node.m_strName};
}

// Compares the concatenations of two lists of pieces without building either.
bool SameBytes(const Pieces& a, const Pieces& b)
{
    auto total = [](const Pieces& pieces) {
        return pieces[0].size() + pieces[1].size() + pieces[2].size();
    };
    if (total(a) != total(b))
        return false;
    std::size_t ia = 0;
    std::size_t ib = 0;
    std::string_view restA = a[0];
    std::string_view restB = b[0];
    for (;;) {
        while (restA.empty() && ia + 1 < a.size())
            restA = a[++ia];
        while (restB.empty() && ib + 1 < b.size())
            restB = b[++ib];
        if (restA.empty() || restB.empty())
            return restA.empty() && restB.empty();
        const std::size_t n = std::min(restA.size(), restB.size());
        if (std::memcmp(restA.data(), restB.data(), n) != 0)
            return false;
        restA.remove_prefix(n);
        restB.remove_prefix(n);
    }
}

} // namespace

bool HasFullPath(const CTreeNode& node, std::string_view path)
{
    return SameBytes(FullPathPieces(node), {path, {}, {}});
}

FullPathIndex::FullPathIndex(std::size_t expectedNodes)
    : m_slots(std::bit_ceil(std::max<std::size_t>(16, expectedNodes * 2)))
{}

CTreeNode* FullPathIndex::FindParentAndAdd(CTreeNode* node)
{
    PieceHash hash;
    hash.Add(node->m_strPath);
    CTreeNode* parent = nullptr;
    // A full path always holds a "/", so an empty position names no node.
    if (!node->m_strPath.empty()) {
        const std::uint64_t positionHash = hash.Value();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = positionHash & mask; m_slots[i].node; i = (i + 1) & mask) {
            if (m_slots[i].hash == positionHash && HasFullPath(*m_slots[i].node, node->m_strPath)) {
                parent = m_slots[i].node;
                break;
            }
        }
    }
    hash.Add('/');
    hash.Add(node->m_strName);
    Add(node, hash.Value());
    return parent;
}

void FullPathIndex::Add(CTreeNode* node, std::uint64_t hash)
{
    if ((m_used + 1) * 2 > m_slots.size())
        Grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    for (; m_slots[i].node; i = (i + 1) & mask) {
        if (m_slots[i].hash == hash &&
            SameBytes(FullPathPieces(*m_slots[i].node), FullPathPieces(*node)))
            return; // the first node of this full path stays
    }
    m_slots[i] = {hash, node};
    ++m_used;
}

void FullPathIndex::Grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.node)
            continue;
        std::size_t i = slot.hash & mask;
        while (m_slots[i].node)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
