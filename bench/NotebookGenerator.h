// Realistic notebooks for benchmarks: a tree of up to six levels in document order,
// names of 5 to 20 characters (some Chinese, in GB18030), a note for every third
// node. The same options always give the same notebook.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NotebookOptions {
    std::size_t nodes = 1000;
    std::uint32_t seed = 1;
    int maxDepth = 6;
    int chinesePercent = 30; // share of names written in Chinese characters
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
