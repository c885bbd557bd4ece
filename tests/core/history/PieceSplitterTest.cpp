// Cutting content into pieces: between lines, within bounds, and the same around an edit.
#include "history/PieceSplitter.h"

#include "core/history/HistoryFixture.h"
#include "history/Compression.h"
#include "history/PieceList.h"

#include <numeric>
#include <set>

namespace {

// Turns the lengths into the pieces themselves by taking each off the front in turn. The lengths
// must be in order and must not add up to more than the bytes left.
std::vector<std::string> Pieces(std::string_view bytes)
{
    std::vector<std::string> pieces;
    for (const std::size_t length : PieceLengths(bytes)) {
        pieces.emplace_back(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return pieces;
}

TEST(PieceSplitter, CutsTextBetweenLinesWithinBounds)
{
    const std::string text = NumberedText(200000);
    const std::vector<std::size_t> lengths = PieceLengths(text);
    EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end(), std::size_t(0)), text.size());
    // A lower bound on the count, so that a splitter which cuts too seldom fails even if its
    // pieces are otherwise valid.
    EXPECT_GT(lengths.size(), 200000 / (kMinPieceSize + 2 * kMeanPieceGrowth));
    std::size_t offset = 0;
    // The last piece is left out: it is whatever remains, so it may be shorter than the minimum.
    // Writing i + 1 on the left avoids wrapping below zero if there were no lengths.
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i) {
        EXPECT_GE(lengths[i], kMinPieceSize);
        offset += lengths[i];
        EXPECT_EQ(text[offset - 1], '\n') << "piece " << i;
    }
    EXPECT_TRUE(PieceLengths("").empty());
    EXPECT_EQ(PieceLengths("short"), std::vector<std::size_t>{5});
}

TEST(PieceSplitter, BytesThatNeverCutAreCutAtTheLongestPiece)
{
    // Five pieces of the longest size and the 7 bytes left over make six.
    const std::vector<std::size_t> lengths = PieceLengths(std::string(5 * kMaxPieceSize + 7, 'a'));
    ASSERT_EQ(lengths.size(), 6u);
    EXPECT_EQ(lengths.front(), kMaxPieceSize);
    EXPECT_EQ(lengths.back(), 7u);
    // Lines too long to wait for: cut all the same, within bounds.
    for (const std::size_t length : PieceLengths(RandomBytes(300000, 2) + std::string(100000, 'x')))
        EXPECT_LE(length, kMaxPieceSize);
}

TEST(PieceSplitter, AnEditLeavesThePiecesAroundItAsTheyWere)
{
    const std::string text = NumberedText(100000);
    const std::vector<std::string> before = Pieces(text);
    // Bytes in front shift every later offset, so cuts have to follow the content and not the
    // position. The line taken out goes from byte 50000 to the next line break, so what stands
    // before it on that line runs into the next one.
    struct Edit {
        const char* what;
        std::string text;
    } edits[] = {
        {"a line changed", NumberedText(100000, 800, "a much longer line than it was before")},
        {"bytes put in front", "new first line\r\n" + text},
        {"a line taken out", text.substr(0, 50000) + text.substr(text.find('\n', 50000) + 1)},
        {"binary bytes", RandomBytes(1000, 3) + text},
    };
    for (const Edit& edit : edits) {
        const std::vector<std::string> after = Pieces(edit.text);
        // Pieces are compared by their bytes, wherever they stand: one counts as changed only if
        // the old text had no piece like it.
        const std::set<std::string> old(before.begin(), before.end());
        const auto changed =
            std::count_if(after.begin(), after.end(),
                          [&](const std::string& piece) { return !old.contains(piece); });
        EXPECT_LE(changed, 2) << edit.what;
    }
}

TEST(PieceSplitter, AnEditInALongLineLeavesTheRestOfItAsItWas)
{
    std::string line = RandomBytes(200000, 4);
    // Maps the random bytes to a to z, so the line has no break inside. The cast to unsigned keeps
    // the remainder from going negative: byte 0xFF gives 255 % 26 = 21, the letter v.
    for (char& byte : line)
        byte = static_cast<char>('a' + static_cast<unsigned char>(byte) % 26);
    const std::string text = NumberedText(20000) + line + "\r\n" + NumberedText(20000);
    std::string edited = text;
    // About the middle of the long line. The '!' is no letter a to z, so the byte surely changes,
    // while the length stays the same.
    edited[20000 + 100000] = '!';
    const std::vector<std::string> before = Pieces(text);
    const std::set<std::string> old(before.begin(), before.end());
    const std::vector<std::string> after = Pieces(edited);
    // Over twice as many pieces as cuts at the longest size would give the line, so most cuts must
    // come from its content.
    EXPECT_GT(after.size(), 200000 / kMaxPieceSize * 2);
    EXPECT_LE(std::count_if(after.begin(), after.end(),
                            [&](const std::string& piece) { return !old.contains(piece); }),
              2);
}

TEST(PieceList, EncodesIdsInFewBytesAndRefusesDamage)
{
    std::vector<PieceId> ids(3000);
    std::iota(ids.begin(), ids.end(), PieceId(1000000));
    // Breaks the run of consecutive ids in the middle, with a step down and one back up.
    ids[1500] = 7;
    const std::string stored = EncodePieceList(ids);
    // 3000 ids in under 100 bytes, so a run must cost far less than a byte an id.
    EXPECT_LT(stored.size(), 100u);
    EXPECT_EQ(DecodePieceList(stored), ids);
    // An empty list has an encoding of its own; a string of no bytes is refused below.
    EXPECT_EQ(DecodePieceList(EncodePieceList({})), std::vector<PieceId>{});
    EXPECT_EQ(DecodePieceList(EncodePieceList({5, 3})), (std::vector<PieceId>{5, 3}));

    // Half the list and one byte too many are both refused, so a decode has to use up the stored
    // bytes exactly.
    for (const std::string& damaged :
         {std::string(), stored.substr(0, stored.size() / 2), stored + "x", std::string("\xff", 1),
          std::string("\x04\x05\x01", 3)})
        EXPECT_THROW(DecodePieceList(damaged), DamagedBytes) << testing::PrintToString(damaged);
}

} // namespace
