// plumaro-index import: a folder of text and Markdown files as a new notebook.
#include "CodePage.h"
#include "Commands.h"
#include "ToolSupport.h"
#include "exchange/FolderImport.h"
#include "files/FileIo.h"
#include "index/IndexFile.h"
#include "text/CodePageText.h"

#include <QFile>
#include <new>

namespace fs = std::filesystem;

namespace {

// The two conversions ImportFolder is handed, so that names and texts both end up in the code
// page. Text that IsUtf8BeyondAscii accepts loses its byte order mark and is converted; other
// bytes pass through unchanged.
const ImportConverters kConverters{
    [](std::string_view osName) {
        // Copied into a string first, since a string_view need not end in the null that decodeName
        // relies on.
        return ToCodePage(QFile::decodeName(std::string(osName).c_str()));
    },
    [](std::string bytes) {
        return IsUtf8BeyondAscii(bytes) ? CodePageFromUtf8(WithoutByteOrderMark(bytes)) : bytes;
    },
};

} // namespace

int RunImport(const std::vector<std::string>& args)
{
    const std::optional<ToolArguments> parsed = ParseArguments(args, {"--home"});
    if (!parsed)
        return kExitTrouble;
    if (parsed->words.size() != 2) {
        Complain("import needs a folder and the index file to make");
        return kExitTrouble;
    }
    const fs::path folder = parsed->words[0];
    const std::string& index = parsed->words[1];
    std::error_code ignored;
    // With an error code the test gives false instead of throwing, so a missing folder and one
    // that cannot be examined get the same message.
    if (!fs::is_directory(folder, ignored)) {
        Complain(folder.string() + " is not a folder");
        return kExitTrouble;
    }
    DocumentState doc;
    if (!SetHomePrefixOrSay(doc, parsed->home, index))
        return kExitTrouble;
    const NoteStorage storage = NotesOf(doc);
    if (!fs::is_directory(OsPath(storage.NotePath("NoteDAT")), ignored)) {
        Complain("the notes' folder " + ForTerminal(storage.NotePath("NoteDAT")) +
                 " does not exist");
        return kExitTrouble;
    }

    // Taken first, so that nothing is imported for an index that cannot be made.
    try {
        CreateFileExclusively(index);
    } catch (const FileError& error) {
        // The exclusive creation is itself the test for an existing file. PathExists is asked only
        // after it has failed, to choose the wording.
        Complain(PathExists(index) ? index + " exists already: it is not replaced"
                                   : "cannot make " + index + ": " +
                                         std::string(CauseDescription(error.cause())));
        return kExitTrouble;
    }
    // A failure part way takes back everything written: a retry must find no index.
    const auto stop = [&](const std::string& why) {
        // The nodes already in doc are the record of which note files were made; a node without a
        // file name has none to remove.
        for (const CTreeNode* node = doc.m_pHead; node; node = node->m_pNext) {
            if (!node->m_strFile.empty())
                storage.RemoveMade(node->m_strFile);
        }
        // The error is dropped so that the reason for stopping is what gets reported.
        fs::remove(index, ignored);
        Complain("import stopped, nothing kept: " + why);
        return kExitTrouble;
    };
    ImportReport report;
    try {
        report = ImportFolder(folder, doc, storage, kConverters);
        for (const std::string& remark : report.remarks)
            Complain(remark);
        // Stored last, over the file created above, and inside the try so that a failure here
        // removes the imported notes as well.
        StoreIndexFile(doc, index);
    } catch (const FileError& error) {
        return stop(error.path() + ": " + std::string(CauseDescription(error.cause())));
    } catch (const std::bad_alloc&) {
        return stop("out of memory");
    }
    // Unreadable files change the status only; the notebook made from the others is kept.
    return report.unreadable == 0 ? kExitClean : kExitFindings;
}
