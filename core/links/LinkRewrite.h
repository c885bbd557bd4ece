// Keeping links right when a node's full path changes (a rename, a move): the links of a
// note that name the node, or a node below it, rewritten to its new full path, and not
// one other byte of the note touched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether a link's path names the node of fullPath or one below it.
bool NamesNodeOrBelow(std::string_view linkPath, std::string_view fullPath);

// How many links of the note name the node of fullPath or one below it.
std::size_t CountLinksTo(std::string_view note, std::string_view fullPath);

struct RewrittenNote {
    std::string bytes;
    std::size_t links = 0; // rewritten
};
// The note with each of those links naming the same node below newPath instead.
RewrittenNote RewriteLinks(std::string_view note, std::string_view oldPath,
                           std::string_view newPath);
