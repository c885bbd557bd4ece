/*
 * Builds notebook data in memory from seeded random draws. GenerateNotebook walks the tree once in
 * document order, and NotebookIndexBytes turns its nodes into index lines; GeneratedNoteText makes
 * a note's text on its own, seeded by the note's number. One generator is passed by reference
 * through the helpers, so the order of draws is part of the result: an added, dropped or moved
 * draw changes what follows it.
 */
#include "NotebookGenerator.h"

#include <random>

namespace {

// Level-1 Chinese characters of GB2312 (lead 0xB0 to 0xD6, trail 0xA1 to 0xFE): two
// bytes each, all assigned, the same bytes in GB18030.
void AppendChinese(std::string& text, std::mt19937& random)
{
    text += static_cast<char>(std::uniform_int_distribution(0xB0, 0xD6)(random));
    text += static_cast<char>(std::uniform_int_distribution(0xA1, 0xFE)(random));
}

std::string RandomName(std::mt19937& random, bool chinese)
{
    // Holds no tab, CR or LF, which NotebookIndexBytes relies on because it writes names
    // unescaped.
    static const char kLatin[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_";
    const int length = std::uniform_int_distribution(5, 20)(random);
    std::string name;
    for (int i = 0; i < length; ++i) {
        if (chinese)
            AppendChinese(name, random);
        else
            name +=
                kLatin[std::uniform_int_distribution<std::size_t>(0, sizeof kLatin - 2)(random)];
    }
    return name;
}

// Distinct note names: the node's number written in eight letters.
std::string NoteFileName(std::size_t number)
{
    // Base 26 filled from the right, 'A' being zero: 27 gives "AAAAAABB". Names stay distinct
    // below 26^8.
    std::string letters(8, 'A');
    for (int i = 7; i >= 0 && number != 0; --i, number /= 26)
        letters[static_cast<std::size_t>(i)] = static_cast<char>('A' + number % 26);
    return "NoteDAT/" + letters + ".dat";
}

} // namespace

std::vector<GeneratedNode> GenerateNotebook(const NotebookOptions& options)
{
    std::mt19937 random(options.seed);
    std::vector<GeneratedNode> nodes;
    nodes.reserve(options.nodes);
    // Full paths of the last node at each level along the current branch.
    std::vector<std::string> branch;
    for (std::size_t i = 0; i < options.nodes; ++i) {
        // Go one level deeper, stay, or climb back some levels, as a user filing notes.
        const int current = static_cast<int>(branch.size());
        // Below 35 goes deeper unless already at maxDepth, 75 and up picks a level from 1 to the
        // current one, and the rest stays.
        const int step = std::uniform_int_distribution(0, 99)(random);
        int depth = current;
        if (step < 35 && current < options.maxDepth)
            depth = current + 1;
        else if (step >= 75)
            depth = std::uniform_int_distribution(1, std::max(current, 1))(random);
        // The first node has an empty branch, so a draw of "stay" would leave it at depth 0.
        depth = std::max(depth, 1);

        GeneratedNode node;
        // Depth is at most one more than the branch's size, so the parent's entry at depth - 2
        // exists.
        node.path = depth > 1 ? branch[static_cast<std::size_t>(depth - 2)] : std::string();
        node.name = RandomName(random, std::uniform_int_distribution(0, 99)(random) <
                                           options.chinesePercent);
        // noteEvery must not be zero; with 3, nodes 0, 3, 6 and so on get a file.
        if (i % options.noteEvery == 0)
            node.file = NoteFileName(i);
        // Drops the deeper levels left behind, or adds a slot for a new one, before this node's
        // path fills the last.
        branch.resize(static_cast<std::size_t>(depth));
        branch.back() = node.path + "/" + node.name;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::string NotebookIndexBytes(const std::vector<GeneratedNode>& nodes)
{
    std::string bytes;
    for (const GeneratedNode& node : nodes)
        bytes += node.path + '\t' + node.name + '\t' + node.file + "\r\n";
    return bytes;
}

std::string GeneratedNoteText(std::size_t number, std::size_t bytes)
{
    static const char* const kWords[] = {
        "note", "the",   "of",   "and",    "to",     "a",       "in",     "for",    "is",
        "on",   "that",  "with", "plan",   "list",   "todo",    "call",   "email",  "draft",
        "idea", "book",  "read", "write",  "review", "budget",  "trip",   "code",   "test",
        "week", "month", "year", "Monday", "Friday", "project", "report", "Plumaro"};
    constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
    // The odd multiplier keeps seeds distinct for numbers below 2^32.
    std::mt19937 random(static_cast<std::uint32_t>(number * 2654435761u + 17));
    // A rare word, once in one note of about a thousand.
    std::string text = number % 997 == 0 ? "zephyr " : "";
    std::size_t lineStart = 0;
    while (text.size() < bytes) {
        const int pick = std::uniform_int_distribution(0, 999)(random);
        if (pick < 12)
            text += "meeting";
        else if (pick < 24)
            text += "\xBB\xE1\xD2\xE9"; // 会议
        else if (pick < 300)
            for (int i = 0; i < 2; ++i)
                AppendChinese(text, random);
        else
            text += kWords[std::uniform_int_distribution<std::size_t>(0, kWordCount - 1)(random)];
        // Counted in bytes and checked only after a whole word, so no two-byte character is split
        // and lines run slightly past 60.
        if (text.size() - lineStart > 60) {
            text += "\r\n";
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    // Short texts may not have drawn the word, so it is added even if that exceeds the size asked
    // for.
    if (text.find("note") == std::string::npos)
        text += "note\r\n";
    return text;
}
