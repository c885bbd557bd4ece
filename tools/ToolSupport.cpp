/*
 * Carries the steps the commands have in common, from argument list to output. A command parses
 * its arguments, then loads an index or starts with an empty document, sets the home prefix in it
 * and obtains the note storage from it. The functions that can fail explain themselves through
 * Complain and return false or nothing, so a caller needs only to return its exit status. Results
 * go to standard output and complaints to standard error, which keeps piped output free of
 * messages.
 */
#include "ToolSupport.h"

#include "CodePage.h"
#include "DesktopRegistration.h"
#include "SettingsFile.h"
#include "files/FileError.h"
#include "index/IndexFile.h"
#include "notes/NoteStorage.h"

#include <QChar>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace fs = std::filesystem;

namespace {

// An option named here takes the next argument as its value when none is joined by "=". A new
// option with a value must be added here as well as to the assignments in ParseArguments.
bool TakesValue(std::string_view option)
{
    return option == "--home" || option == "--format" || option == "-o" || option == "--show" ||
           option == "--notes";
}

// The folder's name in the code page, ending in "/".
std::string FolderPrefix(const fs::path& folder)
{
    std::string prefix = ToCodePage(QFile::decodeName(folder.native().c_str()));
    if (!prefix.ends_with('/'))
        prefix += '/';
    return prefix;
}

} // namespace

std::optional<ToolArguments> ParseArguments(const std::vector<std::string>& args,
                                            const std::vector<std::string_view>& allowed)
{
    ToolArguments parsed;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A lone "-" is a word, and so is everything after "--", which lets a file name begin with
        // a dash.
        if (!options || arg == "-" || !arg.starts_with('-')) {
            parsed.words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        std::optional<std::string> value;
        // Only long options are split, at the first "=", so a value may itself contain one:
        // "--home=/a=b" gives "--home" and "/a=b". "-o=x" stays whole and is refused below as
        // unknown.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        // Compared after the value has been cut off, because allowed holds bare names.
        if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
            Complain("unknown option " + arg);
            return std::nullopt;
        }
        // "--home=" has a value, an empty one, and so does not take the next argument. Without "="
        // the next argument is taken whatever it looks like, even when it starts with a dash.
        if (TakesValue(arg) && !value) {
            if (i + 1 == args.size()) {
                Complain("option " + arg + " needs a value");
                return std::nullopt;
            }
            value = args[++i];
        }
        if (arg == "--home")
            parsed.home = value;
        else if (arg == "--format")
            parsed.format = value;
        else if (arg == "-o")
            parsed.output = value;
        else if (arg == "--show")
            parsed.show = value;
        else if (arg == "--json")
            parsed.json = true;
        else if (arg == "--thin")
            parsed.thin = true;
        else if (arg == "--notes")
            parsed.notes = value;
        else if (arg == "--embed-images")
            parsed.embedImages = true;
    }
    return parsed;
}

bool LoadIndexOrSay(DocumentState& doc, const std::string& file)
{
    try {
        LoadIndexFile(doc, fs::path(file));
    } catch (const FileError& error) {
        Complain("cannot read " + file + ": " + std::string(CauseDescription(error.cause())));
        return false;
    }
    return true;
}

namespace {

// An explicit home wins and the settings file is then not looked for. Returns nothing only after
// the reason has been given.
std::optional<std::string> FindHomePrefix(const std::optional<std::string>& home,
                                          const fs::path& beside)
{
    if (home) {
        std::error_code ignored;
        if (fs::is_directory(fs::path(*home), ignored))
            return FolderPrefix(fs::path(*home));
        // A prefix that names no existing folder is used as given, without a "/" added.
        return ToCodePage(QFile::decodeName(home->c_str()));
    }
    // The program's own search, as if the index had been named on its command line.
    const SettingsSearch search = FindSettingsFile(QFile::decodeName(beside.c_str()),
                                                   DesktopFolders::FromEnvironment().configHome);
    if (!search.found) {
        std::string looked;
        for (const QString& file : search.looked)
            looked += "\n  " + file.toStdString();
        Complain("no " + std::string(kSettingsFileName) + " found; looked in:" + looked +
                 "\ngive the notebook's home folder with --home");
        return std::nullopt;
    }
    const QString& file = search.found->path;
    try {
        return search.found->HomePrefix(HomePrefixInCodePage(ReadHomePrefix(OsFileName(file))));
    } catch (const SettingsFileTooLong&) {
        Complain("the settings file " + file.toStdString() + " is longer than " +
                 std::to_string(kSettingsLimit) + " bytes");
    } catch (const FileError& error) {
        Complain("cannot read the settings file " + file.toStdString() + ": " +
                 std::string(CauseDescription(error.cause())));
    }
    return std::nullopt;
}

} // namespace

bool SetHomePrefixOrSay(DocumentState& doc, const std::optional<std::string>& home,
                        const fs::path& beside)
{
    // Kept apart from doc until it is known to exist, so a failed search leaves doc's prefix as it
    // was.
    std::optional<std::string> prefix = FindHomePrefix(home, beside);
    if (!prefix)
        return false;
    doc.m_strHome = std::move(*prefix);
    return true;
}

bool LoadNotebookOrSay(DocumentState& doc, const std::string& index,
                       const std::optional<std::string>& home)
{
    // The prefix is looked for only once the index has loaded, so a single cause is reported.
    return LoadIndexOrSay(doc, index) && SetHomePrefixOrSay(doc, home, index);
}

NoteStorage NotesOf(const DocumentState& doc)
{
    return NoteStorage(doc, [](std::string_view path) { return OsPath(path); });
}

std::string ForTerminal(std::string_view bytes)
{
    const QString text = FromCodePage(bytes);
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Tested on decoded characters, not on code-page bytes, so that a byte inside a multibyte
        // character is not taken for a control. An escape character is shown as \x1B and a line
        // feed as \x0A, padded to two digits.
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown.toStdString();
}

bool WriteOut(std::string_view bytes)
{
    // The flush is part of the test: fwrite may only fill the buffer, and a full disk or closed
    // pipe would then show up after success had been reported.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        Complain("cannot write to standard output");
        return false;
    }
    return true;
}

void Complain(const std::string& text)
{
    // The text is an argument, not the format, so a "%" in a file name is printed as it stands.
    std::fprintf(stderr, "plumaro-index: %s\n", text.c_str());
}
