// The index bytes kept compact give back exactly what was added, however it was cut.
#include "index/CompactCopy.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Lines in filing order, as an index holds them, with the odd lines an index may hold
// too: no TAB, only CR, a last line without its end, bytes of every value.
std::string IndexLike(std::mt19937& random, std::size_t lines)
{
    std::string bytes;
    std::vector<std::string> branch{""};
    const std::string odd[] = {"\r", "\t\t\t", "no tab at all", std::string(1, '\0'),
                               "\xB1\xCA\t\xBC"};
    for (std::size_t i = 0; i < lines; ++i) {
        // Out of 20 picks, 0 gives an odd line, 1 to 5 go one branch up and 15 to 19 go one branch
        // down after the line is written, so positions both repeat and deepen. The size check
        // keeps the root entry "" in place, so back() has an element to return.
        const unsigned pick = random() % 20;
        if (pick == 0) {
            bytes += odd[random() % std::size(odd)];
        } else {
            if (pick < 6 && branch.size() > 1)
                branch.pop_back();
            const std::string name = "n" + std::to_string(random() % 1000);
            bytes += branch.back() + '\t' + name + '\t' + std::to_string(i) + ".dat";
            if (pick > 14)
                branch.push_back(branch.back() + '/' + name);
        }
        // About one line in 30 ends in LF alone, so a copy that assumed CR LF everywhere would not
        // give the bytes back.
        bytes += random() % 30 ? "\r\n" : "\n";
    }
    return bytes;
}

// Seven bytes in eight stay as drawn from the six in the literal; the eighth is mixed with a
// random value and can become any byte.
std::string RandomBytes(std::mt19937& random, std::size_t size)
{
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>("\t\n\r/ab"[random() % 6] ^ (random() % 8 ? 0 : random()));
    return bytes;
}

TEST(CompactCopyTest, GivesBackEveryByteHoweverAdded)
{
    std::mt19937 random(26);
    const std::vector<std::string> cases{std::string(),
                                         "a",
                                         "\n",
                                         "x\ty\tz",
                                         "a\tb\tc\r\na\tb\tc\r\na/b\tc\td",
                                         IndexLike(random, 200'000),
                                         RandomBytes(random, 3 * CompactCopy::kPiece + 17),
                                         IndexLike(random, 30'000).substr(0, 100'001)};
    for (const std::string& bytes : cases) {
        CompactCopy copy;
        for (std::size_t at = 0; at < bytes.size();) {
            // The length may be 0, so empty appends are tried too, and a long index can arrive in
            // several cuts.
            const std::size_t length =
                std::min<std::size_t>(bytes.size() - at, random() % 3'000'000);
            copy.Append(std::string_view(bytes).substr(at, length));
            at += length;
        }
        // Finish follows the last Append and comes before anything is asked of the copy.
        copy.Finish();
        EXPECT_EQ(copy.size(), bytes.size());
        EXPECT_EQ(copy.Whole(), bytes);
        EXPECT_TRUE(copy.Holds(bytes));
        EXPECT_EQ(CompactCopy(bytes).Whole(), bytes);
        // An empty string has no byte to change, and substr(1) on it would throw.
        if (!bytes.empty()) {
            std::string other = bytes;
            // One flipped bit keeps the length equal, so Holds must compare the content and not
            // just the size.
            other[other.size() / 2] ^= 1;
            EXPECT_FALSE(copy.Holds(other));
            EXPECT_FALSE(copy.Holds(std::string_view(bytes).substr(1)));
        }
    }
}

TEST(CompactCopyTest, AnIndexTakesAFractionOfItsBytes)
{
    std::mt19937 random(1);
    const std::string bytes = IndexLike(random, 100'000);
    const CompactCopy copy(bytes);
    EXPECT_EQ(copy.Whole(), bytes);
    EXPECT_LT(copy.heldBytes(), bytes.size() / 2);
}

} // namespace
