// plumaro-index export: the whole notebook as one Markdown, HTML or text document, its
// notes as text or read as Markdown, with the pictures they show.
#include "CodePage.h"
#include "Commands.h"
#include "ToolLanguage.h"
#include "ToolSupport.h"
#include "exchange/ExportTarget.h"
#include "exchange/NotebookExport.h"
#include "files/FileIo.h"
#include "notes/NotePictures.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Ends an export whose output cannot be written.
struct OutputFailed {};

// completeBaseName drops the folder and only the last extension: "books/my.book.nid" gives
// "my.book". The name is decoded from the file system's encoding and returned as UTF-8.
std::string Title(const std::string& indexFile)
{
    return QFileInfo(QFile::decodeName(indexFile.c_str())).completeBaseName().toStdString();
}

// The folder beside the page its pictures are copied to: the page's name with ".images"
// in place of its extension, or the index's without a page.
std::string PicturesFolder(const std::optional<std::string>& output, const std::string& index)
{
    // A bare folder name: "out/page.html" gives "page.images". CopyPictures puts the page's own
    // folder in front of it.
    return Title(output ? *output : index) + ".images";
}

// How the notes go in; false, after saying why, for a combination that cannot be.
bool SetNoteForm(ExportRequest& request, const ToolArguments& parsed)
{
    // Without --notes the request keeps the note form it was made with; only a value that was
    // given is checked.
    if (parsed.notes && *parsed.notes != "text" && *parsed.notes != "markdown") {
        Complain("unknown note form " + *parsed.notes + " (text or markdown)");
        return false;
    }
    // An empty optional compares unequal to any text, so no separate test for a missing option is
    // needed.
    if (parsed.notes == "markdown") {
        if (request.format == ExportFormat::Text) {
            Complain("--notes markdown needs --format markdown or html");
            return false;
        }
        request.notes = NoteForm::Markdown;
        request.fromUtf8 = CodePageFromUtf8;
    }
    // Looks at request.notes, so it has to come after the block that sets it. --embed-images
    // without --notes markdown is refused here, whatever the format.
    if (parsed.embedImages &&
        (request.notes != NoteForm::Markdown || request.format != ExportFormat::Html)) {
        Complain("--embed-images needs --format html and --notes markdown");
        return false;
    }
    request.embedPictures = parsed.embedImages;
    return true;
}

// Copies the pictures the page names into its pictures folder; false after naming each
// one that could not be copied.
bool CopyPictures(const std::vector<std::string>& pictures, const NoteStorage& storage,
                  const std::optional<std::string>& output, const std::string& folder)
{
    // A failure is remembered and the loop goes on, so each picture that fails gets its own
    // message.
    bool copied = true;
    for (const std::string& picture : pictures) {
        // Without -o there is no page for a folder to stand beside. The test is inside the loop so
        // that an export without pictures to standard output brings no complaint.
        if (!output) {
            Complain("picture " + ForTerminal(picture) +
                     " not copied: the page goes to standard output (give -o, or "
                     "--embed-images)");
            copied = false;
            continue;
        }
        // For "out/page.html" this is a path below "out/page.images". For a plain "page.html"
        // parent_path is empty, and the folder lies in the working folder.
        const std::filesystem::path destination =
            std::filesystem::path(*output).parent_path() / folder / OsPath(picture);
        try {
            CopyPicture(storage, picture, destination);
        } catch (const FileError& error) {
            Complain("picture " + ForTerminal(picture) +
                     " not copied: " + std::string(CauseDescription(error.cause())));
            copied = false;
        }
    }
    return copied;
}

} // namespace

// Checks the options, loads the notebook, writes the page, then reports unread notes and copies
// the pictures. Up to the page any failure ends the command with the trouble status; after it,
// what went wrong is reported and gives the findings status.
int RunExport(const std::vector<std::string>& args)
{
    const std::optional<ToolArguments> parsed =
        ParseArguments(args, {"--format", "--home", "-o", "--notes", "--embed-images"});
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
    // Filled by position, so a change to the order of ExportRequest's members has to be followed
    // here.
    ExportRequest request{*format, {}, Utf8FromCodePage};
    request.words = ExportWordsOfEnvironment();
    if (!SetNoteForm(request, *parsed))
        return kExitTrouble;
    const std::string& index = parsed->words.front();
    request.title = Title(index);
    // The same name goes to the page and, after the export, to CopyPictures. The two must agree,
    // or the page would point at pictures that are elsewhere.
    request.picturesFolder = PicturesFolder(parsed->output, index);
    std::vector<std::string> pictures;
    // Only notes down the names while the page is produced; the copying waits until the page is
    // written. The list is held by reference and has to outlive the export.
    request.onPicture = [&pictures](const std::string& file) { pictures.push_back(file); };
    DocumentState doc;
    if (!LoadNotebookOrSay(doc, index, parsed->home))
        return kExitTrouble;

    const NoteStorage storage = NotesOf(doc);
    std::vector<UnreadNote> unread;
    // Shared by both ways out, a file or standard output, and run by just one of them. It fills
    // unread as a side effect, so unread means something only afterwards.
    const auto produce = [&](const ByteSink& sink) {
        unread = ExportNotebook(doc, storage, request, sink);
    };
    if (parsed->output) {
        // Refuses an output that is the index or one of its note files, which the export would
        // replace. It needs the loaded notebook to know the notes and has to come before anything
        // is written.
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
            // The sink returns nothing, so an exception is the way to stop the export at the first
            // piece that cannot be written.
            produce([](std::string_view piece) {
                if (!WriteOut(piece))
                    throw OutputFailed();
            });
        } catch (const OutputFailed&) {
            return kExitTrouble;
        }
    }
    // Notes that could not be read do not stop the export; they are named once the page is out.
    for (const UnreadNote& note : unread)
        Complain("line " + std::to_string(note.line) + ": note file " + ForTerminal(note.file) +
                 " not read: " + std::string(CauseDescription(note.error.cause())));
    // Kept in a variable of its own: placed after the && below, the copying would be skipped
    // whenever a note was unread.
    const bool copied = CopyPictures(pictures, storage, parsed->output, request.picturesFolder);
    return unread.empty() && copied ? kExitClean : kExitFindings;
}
