// plumaro-index check: what in a notebook the program would place, show or save
// differently from what its user expects, one line each.
#include "CodePage.h"
#include "Commands.h"
#include "ToolSupport.h"
#include "exchange/NotebookCheck.h"

#include <cstdio>

namespace {

// The quotes show where a name begins and ends, which makes an empty one or a trailing blank
// visible.
std::string Quoted(std::string_view bytes)
{
    return "\"" + ForTerminal(bytes) + "\"";
}

// The sentence for people, without the line number and kind that RunCheck puts before it. What
// finding.other holds depends on the kind: for an orphan the position it waits for, for a case
// collision the other file's name.
std::string Message(const Finding& finding)
{
    // Built for every finding but used only by the kinds that concern two lines: shared note, case
    // collision and duplicate path.
    const std::string earlier = "line " + std::to_string(finding.otherLine);
    // There is no default, so a compiler that warns about unhandled enumerators can point out a
    // kind added later. The empty return after the switch serves values that match no case.
    switch (finding.kind) {
    case FindingKind::Orphan:
        return Quoted(finding.subject) + " is not in the tree: it waits for a node at " +
               Quoted(finding.other);
    case FindingKind::MissingNote:
        return "note file " + Quoted(finding.subject) + " does not exist";
    case FindingKind::SharedNote:
        return "note file " + Quoted(finding.subject) + " is named on " + earlier +
               " too: an edit of one changes both";
    case FindingKind::CaseCollision:
        return "note file " + Quoted(finding.subject) + " and " + Quoted(finding.other) + " on " +
               earlier +
               " differ only in letter case: one replaces the other where case is ignored";
    case FindingKind::FileEndsInCr:
        return "note file field " + Quoted(finding.subject) +
               " ends in CR: a save and open changes this line";
    case FindingKind::NulByte:
        return "the line holds a NUL byte: a save and open changes it";
    case FindingKind::DuplicatePath:
        return Quoted(finding.subject) + " is the full path of " + earlier +
               " too: only that node gets children";
    case FindingKind::LeavesHome:
        return "note path " + Quoted(finding.subject) +
               " leaves the home folder: Plumaro will not write it";
    case FindingKind::NotAFile:
        return "note file " + Quoted(finding.subject) +
               " is not a file but a folder, a device, a pipe or a socket: Plumaro "
               "can neither show nor save it";
    case FindingKind::MissingPicture:
        return "picture " + Quoted(finding.subject) + " shown in the note does not exist";
    case FindingKind::UnusedPicture:
        return "picture " + Quoted(finding.subject) + " is shown in no note";
    }
    return {};
}

// Code-page bytes as a JSON string.
std::string Json(std::string_view bytes)
{
    std::string json = "\"";
    // Conversion comes before escaping. In GBK the second byte of a character can be 0x5C, the
    // backslash, and escaping the raw bytes would split such a character. In UTF-8 the bytes of a
    // longer character are all 0x80 or above, so testing byte by byte is enough.
    for (const char c : Utf8FromCodePage(bytes)) {
        if (c == '"' || c == '\\') {
            (json += '\\') += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// One complete object per finding, ended by a line feed, so a reader can take the report line by
// line. Keys that do not apply are left out rather than written empty.
std::string JsonLine(const Finding& finding)
{
    // An unused picture belongs to no line.
    std::string line =
        finding.line == 0 ? std::string("{") : "{\"line\":" + std::to_string(finding.line) + ",";
    // The kind's name goes in without escaping, so it must hold no quote, backslash or control
    // character.
    line += "\"kind\":\"" + std::string(FindingKindName(finding.kind)) + "\"";
    // For these two kinds the subject is a place in the tree, for the others a file; the key tells
    // the reader which.
    const bool subjectIsPath =
        finding.kind == FindingKind::Orphan || finding.kind == FindingKind::DuplicatePath;
    if (finding.kind != FindingKind::NulByte)
        line += std::string(subjectIsPath ? ",\"path\":" : ",\"file\":") + Json(finding.subject);
    if (finding.kind == FindingKind::Orphan)
        line += ",\"position\":" + Json(finding.other);
    if (finding.kind == FindingKind::CaseCollision)
        line += ",\"other_file\":" + Json(finding.other);
    if (finding.otherLine != 0)
        line += ",\"other_line\":" + std::to_string(finding.otherLine);
    return line + "}\n";
}

} // namespace

// Loads the notebook, gathers the findings and prints them as text or JSON. The status tells three
// results apart: trouble when the check could not be done or written, findings when there is
// something to report, clean otherwise.
int RunCheck(const std::vector<std::string>& args)
{
    const std::optional<ToolArguments> parsed = ParseArguments(args, {"--home", "--json"});
    if (!parsed)
        return kExitTrouble;
    if (parsed->words.size() != 1) {
        Complain("check needs one index file");
        return kExitTrouble;
    }
    const std::string& index = parsed->words.front();
    DocumentState doc;
    if (!LoadNotebookOrSay(doc, index, parsed->home))
        return kExitTrouble;
    const NoteStorage storage = NotesOf(doc);

    const std::vector<Finding> findings =
        CheckNotebook(doc, storage, {Utf8FromCodePage, CodePageFromUtf8});
    // The report is collected whole and written once, after the check has finished. Without
    // findings it stays empty, with --json too: no empty array is printed.
    std::string report;
    for (const Finding& finding : findings) {
        if (parsed->json)
            report += JsonLine(finding);
        else
            report += (finding.line == 0 ? std::string("picture")
                                         : "line " + std::to_string(finding.line)) +
                      ": " + std::string(FindingKindName(finding.kind)) + ": " + Message(finding) +
                      "\n";
    }
    if (!WriteOut(report))
        return kExitTrouble;
    return findings.empty() ? kExitClean : kExitFindings;
}
