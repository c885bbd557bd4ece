// plumaro-index: notebooks for scripts and version control. "canon" writes what the
// program would store after loading a file, "tree" shows the tree as its pane would;
// "export", "import" and "check" take notes out, bring a folder in and find damage;
// "history" lists and brings back the versions kept of a file.
#include "Commands.h"
#include "ToolLanguage.h"
#include "ToolSupport.h"
#include "index/IndexFile.h"
#include "tree/TreeListing.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Goes to standard output when asked for and to standard error after a wrong call. The exit
// statuses it promises are the kExit constants in ToolSupport.h, so the two must change together.
const char* const kUsage =
    "Usage: plumaro-index canon FILE.nid\n"
    "       plumaro-index tree FILE.nid\n"
    "       plumaro-index export --format markdown|html|text [--notes text|markdown]\n"
    "                            [--embed-images] [--home PREFIX] [-o OUT] FILE.nid\n"
    "       plumaro-index import [--home PREFIX] FOLDER OUT.nid\n"
    "       plumaro-index check [--home PREFIX] [--json] FILE.nid\n"
    "       plumaro-index history [--json] FILE\n"
    "       plumaro-index history --show ID FILE\n"
    "       plumaro-index history --thin\n"
    "\n"
    "  canon   write to standard output the index as Plumaro stores it after loading\n"
    "          FILE (byte for byte)\n"
    "  tree    show the tree as Plumaro's tree pane shows it, in UTF-8, then the nodes\n"
    "          it cannot place\n"
    "  export  the whole notebook, notes included, as one UTF-8 document (standard\n"
    "          output, or OUT); exit status 1 when a note could not be read\n"
    "  import  a folder of .txt and .md files as a new notebook: subfolders become\n"
    "          parent nodes, files nodes with their text as notes (new note files);\n"
    "          OUT must not exist; links are left out, and so are files and folders\n"
    "          that cannot be read, with exit status 1\n"
    "  check   one line per problem found in the notebook, with its index line;\n"
    "          --json gives JSON lines; exit status 1 when anything was found\n"
    "  history the kept versions of a note or an index file, newest first: id, time,\n"
    "          size and SHA-256 (--json: JSON lines); --show ID writes one to standard\n"
    "          output (exit status 1 for a damaged one); --thin applies the keeping\n"
    "          rules now\n"
    "\n"
    "Note files are found as Plumaro finds them: Plumaro.ini in the current folder,\n"
    "beside the index, or in $XDG_CONFIG_HOME/Plumaro/. --home PREFIX gives the home\n"
    "prefix instead. Exit status 2: bad arguments, or a file or folder that cannot be used.\n";

// Builds the whole listing before anything is written. Names pass through ForTerminal, which also
// keeps a line feed inside a name from breaking the one-node-per-line layout.
std::string TreeText(DocumentState& doc)
{
    const TreeListing listing = ListTree(doc);
    std::string text;
    for (const ListedNode& entry : listing.shown) {
        // Two spaces for each level: depth 0 starts at the margin, depth 3 after six spaces.
        text += std::string(2 * static_cast<std::size_t>(entry.depth), ' ');
        text += ForTerminal(entry.node->m_strName);
        text += '\n';
    }
    // The heading, in the language of the environment, appears only when there are orphans. Each
    // orphan is given by index line and full path, since it has no place in the tree to show where
    // it belongs.
    if (!listing.orphans.empty())
        text += "\n" + ExportWordsOfEnvironment().orphans + ":\n";
    for (const ListedNode& orphan : listing.orphans)
        text += "  line " + std::to_string(orphan.line) + ": " +
                ForTerminal(FullPath(*orphan.node)) + "\n";
    return text;
}

// Serves the two commands that need the index alone, so no home prefix is set and no notes are
// read. The arguments do not go through ParseArguments: one starting with a dash is taken as the
// file name.
int RunListing(std::string_view command, const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs(kUsage, stderr);
        return kExitTrouble;
    }
    DocumentState doc;
    if (!LoadIndexOrSay(doc, args.front()))
        return kExitTrouble;
    // The index is written as raw bytes in the form StoreIndex gives, while the tree is text made
    // for a terminal. Any command but "canon" gets the tree, so main must pass only these two
    // names.
    const bool written = command == "canon" ? WriteOut(StoreIndex(doc)) : WriteOut(TreeText(doc));
    return written ? kExitClean : kExitTrouble;
}

} // namespace

// Picks the command by its name and returns that command's exit status as the program's. Each
// command parses the arguments after its name itself.
int main(int argc, char** argv)
{
    // An empty name when there is no argument matches no command, so a bare call ends at the usage
    // text below.
    const std::string_view command = argc >= 2 ? argv[1] : "";
    if (argc == 2 && (command == "--help" || command == "-h")) {
        std::fputs(kUsage, stdout);
        return kExitClean;
    }
    // Skips the program and command names without passing the end of argv: with argc 1 both
    // pointers are argv + 1 and the list is empty, with argc 4 it holds the last two arguments.
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    // Caught, so that what a command has begun is undone on the way out (a temporary
    // file removed) rather than left by an abort.
    try {
        if (command == "canon" || command == "tree")
            return RunListing(command, args);
        if (command == "export")
            return RunExport(args);
        if (command == "import")
            return RunImport(args);
        if (command == "check")
            return RunCheck(args);
        if (command == "history")
            return RunHistory(args);
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
        return kExitTrouble;
    }
    // Reached for a missing or unknown command, and also for --help followed by anything, since
    // the help test above wants it to be the only argument.
    std::fputs(kUsage, stderr);
    return kExitTrouble;
}
