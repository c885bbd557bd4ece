#include "text/CopyTextMerge.h"

#include "text/LineDiff.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A last line without its line end would differ from the same line with one.
std::string Ended(std::string_view text)
{
    std::string ended(text);
    if (!ended.empty() && !ended.ends_with('\n'))
        ended += kLineEnd;
    return ended;
}

} // namespace

std::string MergeCopyText(std::string_view current, std::string_view copy,
                          std::string_view beginMark, std::string_view endMark)
{
    const std::string ours = Ended(current);
    const std::string theirs = Ended(copy);
    std::string merged;
    merged.reserve(ours.size() + theirs.size());
    bool inCopyRun = false;
    for (const DiffLine& line : DiffLines(ours, theirs)) {
        const bool copyOnly = line.change == LineChange::Added;
        if (copyOnly != inCopyRun) {
            merged.append(copyOnly ? beginMark : endMark).append(kLineEnd);
            inCopyRun = copyOnly;
        }
        merged.append(line.line);
    }
    if (inCopyRun)
        merged.append(endMark).append(kLineEnd);
    // The text ends as the current one does.
    if (!current.empty() && !current.ends_with('\n') && merged.ends_with(kLineEnd))
        merged.resize(merged.size() - kLineEnd.size());
    return merged;
}
