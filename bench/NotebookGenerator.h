// Realistic notebooks for benchmarks: a tree of up to six levels in document order,
// names of 5 to 20 characters (some Chinese, in GB18030), a note for every third
// node (or as often as asked). The same options always give the same notebook.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NotebookOptions {
    std::size_t nodes = 1000;
    std::uint32_t seed = 1;
    int maxDepth = 6;
    int chinesePercent = 30;   // share of names written in Chinese characters
    std::size_t noteEvery = 3; // every this many nodes has a note file
};

struct GeneratedNode {
    std::string path; // the parent's full path; empty at the top level
    std::string name;
    std::string file; // "NoteDAT/" + eight characters + ".dat", or empty
};

// The nodes in document order: every parent comes before its children.
std::vector<GeneratedNode> GenerateNotebook(const NotebookOptions& options);

// The index file of those nodes: path TAB name TAB file CR LF per node.
std::string NotebookIndexBytes(const std::vector<GeneratedNode>& nodes);

// A note's text of about the given size, different for every number: lines of words,
// Latin and Chinese, CR LF at the end of each. Among the words, "note" is in every
// note, "meeting" and "会议" in about one line of ten, and "zephyr" in one note of 997.
std::string GeneratedNoteText(std::size_t number, std::size_t bytes);
