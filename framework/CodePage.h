// The one place where code-page bytes (GB18030, a superset of GBK) meet Qt's text.
#pragma once

#include <QString>
#include <QStringView>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Decodes code-page bytes; bytes that are no valid character become U+FFFD.
QString FromCodePage(std::string_view bytes);
// Encodes text; GB18030 holds every Unicode character, so nothing is lost.
std::string ToCodePage(QStringView text);

// Code-page bytes as UTF-8, for files other programs read. Whatever is no character
// (a byte no character of the code page starts) becomes U+FFFD.
std::string Utf8FromCodePage(std::string_view bytes);
// Text a Linux program wrote: when the bytes are valid UTF-8 and not plain ASCII, the
// text in the code page, without a byte-order mark; otherwise none.
std::optional<std::string> CodePageFromUtf8(std::string_view bytes);

// A note's bytes as the editor shows them: CR LF pairs become single line breaks.
QString NoteTextFromBytes(std::string_view bytes);
// The editor's text as a note stores it: every line break becomes CR LF.
std::string NoteBytesFromText(QStringView text);

// The name the OS knows a file by, for a path held as code-page bytes.
std::filesystem::path OsPath(std::string_view codePagePath);
