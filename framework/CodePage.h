// The one place where code-page bytes (GB18030, a superset of GBK) meet Qt's text.
#pragma once

#include <QString>
#include <QStringView>
#include <filesystem>
#include <string>
#include <string_view>

// Decodes code-page bytes; bytes that are no valid character become U+FFFD.
QString FromCodePage(std::string_view bytes);
// Encodes text; GB18030 holds every Unicode character, so nothing is lost.
std::string ToCodePage(QStringView text);

// A note's bytes as the editor shows them: CR LF pairs become single line breaks.
QString NoteTextFromBytes(std::string_view bytes);
// The editor's text as a note stores it: every line break becomes CR LF.
std::string NoteBytesFromText(QStringView text);

// The name the OS knows a file by, for a path held as code-page bytes.
std::filesystem::path OsPath(std::string_view codePagePath);
// The same for a path held as text.
std::filesystem::path OsFileName(const QString& path);
