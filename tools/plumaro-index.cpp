// plumaro-index: the index file for scripts and version control. "canon" writes what
// the program would store after loading a file; "tree" shows the tree as its pane would.
#include "CodePage.h"
#include "FileError.h"
#include "IndexFile.h"
#include "TreeBuilder.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitTrouble = 2;

const char* const kUsage = "Usage: plumaro-index canon FILE\n"
                           "       plumaro-index tree FILE\n"
                           "\n"
                           "  canon  write to standard output the index as Plumaro stores it\n"
                           "         after loading FILE (byte for byte)\n"
                           "  tree   show the tree as Plumaro's tree pane shows it, in UTF-8,\n"
                           "         then the nodes it cannot place\n";

// A tree control that keeps its items so they can be listed in display order.
class ListingTreeControl : public TreeControl {
public:
    void DeleteAllItems() override { m_items.assign(1, {}); }
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent) override
    {
        const std::size_t index = m_items.size();
        m_items.push_back({text, {}});
        m_items[IndexOf(parent)].children.push_back(index);
        return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(index));
    }

    // Visits every item depth first, each item's children in insertion order.
    template <class Visit> void ForEach(Visit&& visit) const
    {
        // An explicit stack: a deep tree must not exhaust the call stack.
        std::vector<std::pair<std::size_t, int>> pending;
        for (auto child = m_items[0].children.rbegin(); child != m_items[0].children.rend();
             ++child)
            pending.push_back({*child, 0});
        while (!pending.empty()) {
            const auto [index, depth] = pending.back();
            pending.pop_back();
            visit(m_items[index].text, depth);
            const auto& children = m_items[index].children;
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.push_back({*child, depth + 1});
        }
    }

private:
    struct Item {
        std::string text;
        std::vector<std::size_t> children;
    };
    // The top level is item 0, which the null handle stands for.
    static std::size_t IndexOf(HTREEITEM item) { return reinterpret_cast<std::uintptr_t>(item); }

    std::vector<Item> m_items{1};
};

// Code-page bytes as UTF-8 for a terminal; control characters are shown as \xHH so that
// a name cannot move the cursor or change the terminal's state.
std::string ForTerminal(std::string_view bytes)
{
    const QString text = FromCodePage(bytes);
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown.toStdString();
}

std::string CauseText(FileErrorCause cause)
{
    switch (cause) {
    case FileErrorCause::FileNotFound:
        return "no such file";
    case FileErrorCause::BadPath:
        return "invalid path";
    case FileErrorCause::TooManyOpenFiles:
        return "too many open files";
    case FileErrorCause::AccessDenied:
        return "access denied";
    case FileErrorCause::InvalidFile:
        return "invalid file handle";
    case FileErrorCause::DirectoryFull:
        return "folder full";
    case FileErrorCause::HardIO:
        return "input/output error";
    case FileErrorCause::SharingViolation:
        return "file in use";
    case FileErrorCause::LockViolation:
        return "file locked";
    case FileErrorCause::DiskFull:
        return "disk full";
    case FileErrorCause::EndOfFile:
        return "read beyond the end";
    case FileErrorCause::Generic:
        break;
    }
    return "unknown error";
}

bool WriteOut(std::string_view bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        std::fputs("plumaro-index: cannot write to standard output\n", stderr);
        return false;
    }
    return true;
}

std::string TreeListing(DocumentState& doc)
{
    ListingTreeControl control;
    BuildTree(doc, control);
    std::string listing;
    control.ForEach([&](const std::string& name, int depth) {
        listing += std::string(2 * static_cast<std::size_t>(depth), ' ');
        listing += ForTerminal(name);
        listing += '\n';
    });
    std::string orphans;
    std::size_t line = 1;
    for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext, ++line) {
        if (!node->m_hItem)
            orphans +=
                "  line " + std::to_string(line) + ": " + ForTerminal(FullPath(*node)) + "\n";
    }
    if (!orphans.empty())
        listing += "\nOrphans (not shown in the tree):\n" + orphans;
    return listing;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string_view command = argc == 3 ? argv[1] : "";
    if (command != "canon" && command != "tree") {
        std::fputs(kUsage, stderr);
        return kExitTrouble;
    }
    const char* file = argv[2];
    DocumentState doc;
    try {
        LoadIndexFile(doc, file);
    } catch (const FileError& error) {
        std::fprintf(stderr, "plumaro-index: cannot read %s: %s\n", file,
                     CauseText(error.cause()).c_str());
        return kExitTrouble;
    }
    const bool written =
        command == "canon" ? WriteOut(StoreIndex(doc)) : WriteOut(TreeListing(doc));
    return written ? 0 : kExitTrouble;
}
