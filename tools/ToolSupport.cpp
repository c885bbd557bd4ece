#include "ToolSupport.h"

#include "CodePage.h"
#include "FileError.h"
#include "IndexFile.h"
#include "NoteStorage.h"

#include <QChar>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

bool TakesValue(std::string_view option)
{
    return option == "--home" || option == "--format" || option == "-o";
}

// The folder's name in the code page, ending in "/".
std::string FolderPrefix(const fs::path& folder)
{
    std::string prefix = ToCodePage(QFile::decodeName(folder.native().c_str()));
    if (!prefix.ends_with('/'))
        prefix += '/';
    return prefix;
}

fs::path ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return config;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "") / ".config";
}

} // namespace

std::optional<ToolArguments> ParseArguments(const std::vector<std::string>& args,
                                            const std::vector<std::string_view>& allowed)
{
    ToolArguments parsed;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (!options || arg == "-" || !arg.starts_with('-')) {
            parsed.words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        std::optional<std::string> value;
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
            Complain("unknown option " + arg);
            return std::nullopt;
        }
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
        else if (arg == "--json")
            parsed.json = true;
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

std::optional<std::string> FindHomePrefix(const std::optional<std::string>& home,
                                          const fs::path& beside)
{
    if (home) {
        std::error_code ignored;
        if (fs::is_directory(fs::path(*home), ignored))
            return FolderPrefix(fs::path(*home));
        return ToCodePage(QFile::decodeName(home->c_str()));
    }
    const fs::path besideFolder = fs::absolute(beside).parent_path();
    const fs::path places[] = {fs::path(kSettingsFileName), besideFolder / kSettingsFileName,
                               ConfigFolder() / "Plumaro" / kSettingsFileName};
    std::string tried;
    for (const fs::path& place : places) {
        std::error_code ignored;
        if (!fs::exists(place, ignored)) {
            tried += "\n  " + fs::absolute(place).string();
            continue;
        }
        std::string prefix;
        try {
            prefix = ReadHomePrefix(place);
        } catch (const SettingsFileTooLong&) {
            Complain("the settings file " + place.string() + " is longer than " +
                     std::to_string(kSettingsLimit) + " bytes");
            return std::nullopt;
        } catch (const FileError& error) {
            Complain("cannot read the settings file " + place.string() + ": " +
                     std::string(CauseDescription(error.cause())));
            return std::nullopt;
        }
        if (&place != &places[0] && !prefix.starts_with('/'))
            prefix = FolderPrefix(fs::absolute(place).parent_path()) + prefix;
        return prefix;
    }
    Complain("no " + std::string(kSettingsFileName) + " found; looked in:" + tried +
             "\ngive the notebook's home folder with --home");
    return std::nullopt;
}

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

bool WriteOut(std::string_view bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        Complain("cannot write to standard output");
        return false;
    }
    return true;
}

void Complain(const std::string& text)
{
    std::fprintf(stderr, "plumaro-index: %s\n", text.c_str());
}
