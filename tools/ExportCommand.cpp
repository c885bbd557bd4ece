// plumaro-index export: the whole notebook as one Markdown, HTML or text document.
#include "CodePage.h"
#include "Commands.h"
#include "ToolSupport.h"
#include "exchange/ExportTarget.h"
#include "exchange/NotebookExport.h"
#include "files/FileIo.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Ends an export whose output cannot be written.
struct OutputFailed {};

std::string Title(const std::string& indexFile)
{
    return QFileInfo(QFile::decodeName(indexFile.c_str())).completeBaseName().toStdString();
}

} // namespace

int RunExport(const std::vector<std::string>& args)
{
    const std::optional<ToolArguments> parsed = ParseArguments(args, {"--format", "--home", "-o"});
    if (!parsed)
        return kExitTrouble;
    if (parsed->words.size() != 1 || !parsed->format) {
        Complain("export needs --format markdown|html|text and one index file");
        return kExitTrouble;
    }
    const std::optional<ExportFormat> format = ExportFormatNamed(*parsed->format);
    if (!format) {
        Complain("unknown format " + *parsed->format + " (markdown, html or text)");
        return kExitTrouble;
    }
    const std::string& index = parsed->words.front();
    DocumentState doc;
    if (!LoadNotebookOrSay(doc, index, parsed->home))
        return kExitTrouble;

    const NoteStorage storage = NotesOf(doc);
    const ExportRequest request{*format, Title(index), Utf8FromCodePage};
    std::vector<UnreadNote> unread;
    const auto produce = [&](const ByteSink& sink) {
        unread = ExportNotebook(doc, storage, request, sink);
    };
    if (parsed->output) {
        if (const std::optional<NotebookFile> own =
                NotebookFileAt(*parsed->output, index, doc, storage)) {
            Complain("cannot write " + *parsed->output + ": it is " +
                     (own->line == 0 ? "the index being exported"
                                     : "the note file " + ForTerminal(own->file) + " of line " +
                                           std::to_string(own->line)));
            return kExitTrouble;
        }
        try {
            WriteFileAtomicallyFrom(*parsed->output, produce);
        } catch (const FileError& error) {
            Complain("cannot write " + *parsed->output + ": " +
                     std::string(CauseDescription(error.cause())));
            return kExitTrouble;
        }
    } else {
        try {
            produce([](std::string_view piece) {
                if (!WriteOut(piece))
                    throw OutputFailed();
            });
        } catch (const OutputFailed&) {
            return kExitTrouble;
        }
    }
    for (const UnreadNote& note : unread)
        Complain("line " + std::to_string(note.line) + ": note file " + ForTerminal(note.file) +
                 " not read: " + std::string(CauseDescription(note.error.cause())));
    return unread.empty() ? kExitClean : kExitFindings;
}
