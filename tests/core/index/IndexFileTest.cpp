// Reading and writing the index file: line rules, field rules, round trips.
#include "index/IndexFile.h"

#include "core/NodeListTesting.h"
#include "core/TestNames.h"
#include "index/IndexLoader.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace std::string_literals;

// The bytes are a std::string rather than a C string so that cases can hold NUL; those literals
// need the s suffix to keep what follows it.
struct LineCase {
    const char* intent;
    std::string bytes;
    std::vector<std::string> lines; // each line has no TAB, so it becomes the file field
};

// Without a TAB the whole line becomes the file field, and the position and the name stay empty.
// That lets the line rules be checked through the nodes alone.
std::vector<NodeFields> AsFileFields(const std::vector<std::string>& lines)
{
    std::vector<NodeFields> nodes;
    for (const std::string& line : lines)
        nodes.push_back({"", "", line});
    return nodes;
}

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, SplitsBytesIntoLines)
{
    DocumentState doc;
    LoadIndex(doc, GetParam().bytes);
    EXPECT_EQ(Fields(doc), AsFileFields(GetParam().lines));
}

const std::string k128(128, 'a');
const std::string k256(256, 'b');
const std::string k1000(1000, 'c');

// A CR is dropped, takes the next byte into the line whatever it is, and ends the line. In
// "x\ry\nz\r\n" the CR takes y and gives "xy", the LF then ends an empty line, and z follows. With
// CR LF the LF ends the line as usual and is not kept. Bytes left at the end form a line, but a
// lone CR there does not.
INSTANTIATE_TEST_SUITE_P(
    IndexFile, LineRules,
    ::testing::Values(LineCase{"empty file", "", {}},
                      LineCase{"CR LF ends lines", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"LF alone ends lines", "a\nb\n", {"a", "b"}},
                      LineCase{"CR takes the next byte", "x\ry\nz\r\n", {"xy", "", "z"}},
                      LineCase{"CR before anything", "\rx\n", {"x", ""}},
                      LineCase{"CR CR keeps the second CR", "a\r\rb\n", {"a\r", "b"}},
                      LineCase{"CR CR alone", "\r\r", {"\r"}},
                      LineCase{"CR at the end ends the line", "abc\r", {"abc"}},
                      LineCase{"lone CR is no line", "\r", {}},
                      LineCase{"CR at the end after a line end", "a\n\r", {"a"}},
                      LineCase{"unterminated last line", "a\nlast", {"a", "last"}},
                      LineCase{"unterminated line of 128 bytes", k128, {k128}},
                      LineCase{"unterminated line of 256 bytes", "x\r\n" + k256, {"x", k256}},
                      LineCase{"line of 1000 bytes", k1000 + "\r\n", {k1000}},
                      LineCase{"CR LF CR LF at the end", "a\r\n\r\n", {"a", ""}},
                      LineCase{"empty lines", "\n\n\r\n", {"", "", ""}},
                      LineCase{"NUL inside a line is kept", "a\0b\r\n\0\n"s, {"a\0b"s, "\0"s}},
                      LineCase{"high bytes are plain bytes", "\xd6\xd0\r\n", {"\xd6\xd0"}}),
    NameByIntent());

// The CR takes the first TAB into its line, so "P\t" has one TAB and keeps the whole line as its
// file. The rest, "N\tF", is a line of its own and also has only one TAB.
TEST(IndexFile, TabTakenByCrEndsTheLine)
{
    DocumentState doc;
    LoadIndex(doc, "P\r\tN\tF\r\n");
    EXPECT_EQ(Fields(doc), (std::vector<NodeFields>{{"P", "", "P\t"}, {"N", "", "N\tF"}}));
}

struct FieldCase {
    const char* intent;
    std::string line;
    NodeFields fields;
};

class FieldRules : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldRules, SplitsLineIntoFields)
{
    DocumentState doc;
    // The line end is added here, so the lines of the cases must not hold CR or LF themselves.
    LoadIndex(doc, GetParam().line + "\r\n");
    EXPECT_EQ(Fields(doc), std::vector<NodeFields>{GetParam().fields});
}

// Two separating TABs are needed for three fields; with fewer, the name is empty and the file
// holds the whole line. In "A\x81\tB\tC\tD" the byte 0x81 takes the first TAB, so the position
// runs on to B. In "\xb0\xa1\x81\x81\tN\tF" the four bytes pair up and the TAB is free. Literals
// are split after "\x81" because a following A would be read as part of the hex number.
INSTANTIATE_TEST_SUITE_P(
    IndexFile, FieldRules,
    ::testing::Values(
        FieldCase{"three fields", "P\tN\tF", {"P", "N", "F"}},
        FieldCase{"top level", "\tN\tF", {"", "N", "F"}},
        FieldCase{"three TABs keep the rest", "P\tN\tF\tX", {"P", "N", "F\tX"}},
        FieldCase{"empty name and file", "P\t\t", {"P", "", ""}},
        FieldCase{"one TAB", "P\tN", {"P", "", "P\tN"}},
        FieldCase{"one TAB at the end", "P\t", {"P", "", "P\t"}},
        FieldCase{"no TAB", "X", {"", "", "X"}}, FieldCase{"empty line", "", {"", "", ""}},
        FieldCase{"NUL does not end the fields", "P\0\tN\tF\0G"s, {"P\0"s, "N", "F\0G"s}},
        FieldCase{"Chinese names",
                  "/\xd6\xd0\t\xce\xc4\tNoteDAT/AAAAAAAA.dat",
                  {"/\xd6\xd0", "\xce\xc4", "NoteDAT/AAAAAAAA.dat"}},
        // A TAB right after a lead byte is inside a double-byte character.
        FieldCase{
            "TAB after a lead byte is no separator", "A\x81\tB\tC\tD", {"A\x81\tB", "C", "D"}},
        FieldCase{"lead byte at the end of a field", "\x81\tN\tF", {"\x81\tN", "", "\x81\tN\tF"}},
        FieldCase{"characters of two lead-range bytes before a TAB",
                  "\xb0\xa1\x81\x81\tN\tF",
                  {"\xb0\xa1\x81\x81", "N", "F"}},
        FieldCase{"a lead byte left over before a TAB takes it",
                  "\xb0\xa1\x81\tN\tF\tG",
                  {"\xb0\xa1\x81\tN", "F", "G"}},
        FieldCase{"a trail byte below the lead range",
                  "\x81"
                  "A\x81\tN\tF",
                  {"\x81"
                   "A\x81\tN",
                   "",
                   "\x81"
                   "A\x81\tN\tF"}}),
    NameByIntent());

// The fields as a walk over every byte finds them: a lead byte takes the byte after it.
NodeFields FieldsByteByByte(const std::string& line)
{
    // The search stops at the second TAB, so later ones stay inside the file field.
    std::vector<std::size_t> tabs;
    for (std::size_t i = 0; i < line.size() && tabs.size() < 2; ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would miss the lead range
        // without this cast. A lead byte at the very end moves i past the size, which just ends
        // the loop.
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '\t')
            tabs.push_back(i);
        else if (byte >= 0x81 && byte <= 0xFE)
            ++i;
    }
    // With one TAB the position is what stands before it; with none it is empty. The file is the
    // whole line in both cases.
    if (tabs.size() < 2)
        return {tabs.empty() ? "" : line.substr(0, tabs[0]), "", line};
    // For "P\tN\tF\tX" the TABs are at 1 and 3: the position is one byte from 0, the name one byte
    // from 2, and the file everything from 4, "F\tX".
    return {line.substr(0, tabs[0]), line.substr(tabs[0] + 1, tabs[1] - tabs[0] - 1),
            line.substr(tabs[1] + 1)};
}

// 0x80 and 0xFF are among the bytes because they lie just outside the lead range of 0x81 to 0xFE,
// so an error at either edge would show. CR and LF are left out to keep each string one line.
TEST(IndexFile, FieldsOfAnyBytesAsAWalkOverEveryByteFindsThem)
{
    // Few kinds of bytes, so that TABs follow runs of lead-range bytes of every length.
    const std::string bytes = "\tA\x81\xb0\xfe\x80\xff/";
    std::mt19937 random(7);
    for (int round = 0; round < 5000; ++round) {
        std::string line(std::uniform_int_distribution<std::size_t>(0, 24)(random), ' ');
        for (char& byte : line)
            byte = bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)];
        DocumentState doc;
        LoadIndex(doc, line + "\r\n");
        ASSERT_EQ(Fields(doc), std::vector<NodeFields>{FieldsByteByByte(line)})
            << "round " << round;
    }
}

TEST(IndexFile, AnIndexCutIntoPiecesReadsAsItDoesWhole)
{
    // Line ends of every kind, TABs after lead bytes, and positions that repeat, so that
    // cuts fall inside CR LF, between a CR and the byte it takes, and inside fields.
    const std::vector<std::string> parts = {"\t", "\r", "\n",   "\r\n",
                                            "/A", "B",  "\x81", "\xd6\xd0"};
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int count = std::uniform_int_distribution(0, 40)(random);
        for (int i = 0; i < count; ++i)
            bytes += parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(random)];
        DocumentState whole;
        LoadIndex(whole, bytes);

        IndexLoader loader;
        for (std::size_t at = 0; at < bytes.size();) {
            // A size of 0 adds an empty piece, which must change nothing. At the end substr
            // shortens the piece, and at may step past the size, which ends the loop.
            const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 6)(random);
            loader.Add(std::string_view(bytes).substr(at, size));
            at += size;
        }
        DocumentState pieces;
        // Set so that the check below proves Finish clears it, as LoadIndex does.
        pieces.m_bTreeModified = true;
        loader.Finish(pieces);
        ASSERT_EQ(Fields(pieces), Fields(whole)) << "round " << round;
        ASSERT_FALSE(pieces.m_bTreeModified);
        // The stored bytes are compared as well, so the nodes must also write out the same after
        // being put together from pieces.
        ASSERT_EQ(StoreIndex(pieces), StoreIndex(whole)) << "round " << round;
    }
}

TEST(IndexFile, StoresTheExampleExactly)
{
    DocumentState doc;
    ListOf(doc, {{"", "A", "NoteDAT/AAAAAAAA.dat"},
                 {"/A", "B", ""},
                 {"/A/B", "C", "NoteDAT/AAAAAAAB.dat"}});
    // Position, name and file are parted by TABs. The second node has no file but keeps its second
    // TAB, without which the line would be read as having only one.
    const std::string expected = "\tA\tNoteDAT/AAAAAAAA.dat\r\n"
                                 "/A\tB\t\r\n"
                                 "/A/B\tC\tNoteDAT/AAAAAAAB.dat\r\n";
    EXPECT_EQ(StoreIndex(doc), expected);

    DocumentState loaded;
    LoadIndex(loaded, expected);
    EXPECT_EQ(Fields(loaded), Fields(doc));
}

// There is no header or closing mark, so an empty file and an empty list stand for each other.
TEST(IndexFile, EmptyListIsZeroBytes)
{
    DocumentState doc;
    EXPECT_EQ(StoreIndex(doc), "");
}

TEST(IndexFile, LoadReplacesListAndClearsState)
{
    DocumentState doc;
    ListOf(doc, {{"", "old", ""}});
    // The current node belongs to the list about to be replaced, so it must be null afterwards and
    // not point at a node that has gone.
    doc.m_pCurrent = doc.m_pHead;
    doc.m_bTreeModified = true;
    doc.m_bNoteModified = true;

    LoadIndex(doc, "");
    EXPECT_EQ(doc.m_pHead, nullptr);
    EXPECT_EQ(doc.m_pCurrent, nullptr);
    EXPECT_FALSE(doc.m_bTreeModified);
    EXPECT_TRUE(doc.m_bNoteModified) << "the note flag is not the loader's";
}

TEST(IndexFile, LoadedNodesAreLinkedWithoutItems)
{
    DocumentState doc;
    // The last line has no end and still has to become the third node.
    LoadIndex(doc, "\tA\t\r\n/A\tB\t\r\n/A\tC\t");
    CTreeNode* previous = nullptr;
    int count = 0;
    for (CTreeNode* node = doc.m_pHead; node; node = node->m_pNext, ++count) {
        // The head must have no node before it, and each later node must point back to the one
        // just visited.
        EXPECT_EQ(node->m_pPrev, previous);
        EXPECT_EQ(node->m_hItem, nullptr);
        EXPECT_EQ(node->m_hParent, nullptr);
        previous = node;
    }
    EXPECT_EQ(count, 3);
}

// Random strings of bytes other than TAB, CR and LF; lead bytes are always followed by
// a trail byte, as in text of the code page.
std::string RandomField(std::mt19937& random)
{
    std::string text;
    // This is a lower bound for the size: a pair added at 39 bytes makes 41.
    const int length = std::uniform_int_distribution(0, 40)(random);
    while (static_cast<int>(text.size()) < length) {
        const int byte = std::uniform_int_distribution(0, 255)(random);
        if (byte == '\t' || byte == '\r' || byte == '\n')
            continue;
        text += static_cast<char>(byte);
        // Trail bytes start at 0x40, so they are never TAB, CR or LF. A lead byte left alone at
        // the end of a field would take the TAB that follows when the list is stored, and the
        // fields would shift.
        if (byte >= 0x81 && byte <= 0xFE)
            text += static_cast<char>(std::uniform_int_distribution(0x40, 0xFE)(random));
    }
    return text;
}

TEST(IndexFile, RandomListsSurviveStoreAndLoad)
{
    std::mt19937 random(20240601);
    for (int round = 0; round < 200; ++round) {
        // Zero nodes is among the sizes, so the empty list makes the round trip too.
        std::vector<NodeFields> nodes(std::uniform_int_distribution(0, 30)(random));
        for (NodeFields& node : nodes)
            node = {RandomField(random), RandomField(random), RandomField(random)};
        DocumentState doc;
        ListOf(doc, nodes);
        DocumentState loaded;
        LoadIndex(loaded, StoreIndex(doc));
        ASSERT_EQ(Fields(loaded), nodes) << "round " << round;
    }
}

// The stored form of a list whose file field ends in CR reads back with one more,
// empty node after that node: the CR takes the next CR into the line, and the LF after
// them ends an empty line. Every other list reads back unchanged.
std::vector<NodeFields> ExpectedReread(const std::vector<NodeFields>& nodes)
{
    // A file field "a\r" is stored as "\t\ta\r\r\n": the first CR takes the second and ends the
    // line, and the LF left over gives the empty node.
    std::vector<NodeFields> reread;
    for (const NodeFields& node : nodes) {
        reread.push_back(node);
        if (node.file.ends_with('\r'))
            reread.push_back({});
    }
    return reread;
}

TEST(IndexFile, StoredFormReadsBackAsLoaded)
{
    std::mt19937 random(7);
    // The s suffix keeps the NUL and what follows it. With only seven kinds of bytes, short
    // strings often put CR, LF, TAB and a lead byte next to each other.
    const std::string alphabet = "\t\r\n\0a/\x81"s;
    for (int round = 0; round < 5000; ++round) {
        std::string bytes(std::uniform_int_distribution(0, 24)(random), ' ');
        for (char& c : bytes)
            c = alphabet[std::uniform_int_distribution<std::size_t>(0,
                                                                    alphabet.size() - 1)(random)];
        DocumentState first;
        LoadIndex(first, bytes);
        DocumentState second;
        LoadIndex(second, StoreIndex(first));
        // The second load is held against the fields of the first and not against the bytes, since
        // storing turns every kind of line end into CR LF. The failing input is printed with its
        // unprintable bytes escaped.
        ASSERT_EQ(Fields(second), ExpectedReread(Fields(first))) << ::testing::PrintToString(bytes);
    }
}

} // namespace
