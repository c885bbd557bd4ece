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
// Encodes text, or gives nothing when it holds what is no character (a lone surrogate).
std::optional<std::string> ToCodePageExactly(QStringView text);
// Encodes valid UTF-8 text.
std::string CodePageFromUtf8(std::string_view utf8);

// Code-page bytes as UTF-8, for files other programs read. Whatever is no character
// (a byte no character of the code page starts) becomes U+FFFD.
std::string Utf8FromCodePage(std::string_view bytes);

// A note's bytes as the editor shows them: CR LF pairs and lone LFs become line breaks
// (a lone CR is one to the editor too). Each byte of no character becomes a lone
// surrogate, U+DC00 plus the byte, which no valid text holds.
QString NoteTextFromBytes(std::string_view bytes);
// The editor's text as a note stores it: every line break becomes lineBreak, and each
// lone surrogate NoteTextFromBytes made becomes its byte again.
std::string NoteBytesFromText(QStringView text, std::string_view lineBreak);

// The home prefix a settings file names, in the code page: text a Linux editor wrote in
// UTF-8 (valid, beyond ASCII, a byte-order mark dropped) is converted, anything else is
// code-page bytes already.
std::string HomePrefixInCodePage(std::string_view prefix);

// The name the OS knows a file by, for a path held as code-page bytes.
std::filesystem::path OsPath(std::string_view codePagePath);
// The same for a path held as text.
std::filesystem::path OsFileName(const QString& path);
