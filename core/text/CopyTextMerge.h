// A note and a sync tool's conflict copy of it in one text, for the user to finish: no
// line of either is lost, and what only the copy has is marked.
#pragma once

#include <string>
#include <string_view>

// Every line of current in its order, and each run of lines only copy has, where it
// stands against current, between a line beginMark and a line endMark. Both texts'
// lines end in CR LF (a last one may have none), as the marks' lines do.
std::string MergeCopyText(std::string_view current, std::string_view copy,
                          std::string_view beginMark, std::string_view endMark);
