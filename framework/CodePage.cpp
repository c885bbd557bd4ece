#include "CodePage.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace {
constexpr const char* kCodePage = "GB18030";
}

QString FromCodePage(std::string_view bytes)
{
    QStringDecoder decoder(kCodePage);
    QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A character cut short at the end is held back by the decoder, waiting for more
    // bytes. A line end, which no character continues with, makes it give that
    // character up as U+FFFD; the line end itself is taken off again.
    text += decoder.decode(QByteArrayView("\n", 1));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

std::string ToCodePage(QStringView text)
{
    QStringEncoder encoder(kCodePage);
    QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Writes code as UTF-8 at out and returns the position after it.
char* PutUtf8(char* out, char32_t code)
{
    const auto put = [&out](char32_t byte) { *out++ = static_cast<char>(byte); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
    return out;
}

} // namespace

std::string Utf8FromCodePage(std::string_view bytes)
{
    // Most names and many notes are plain ASCII, which both encodings write alike.
    if (IsAscii(bytes))
        return std::string(bytes);
    const QString text = FromCodePage(bytes);
    // At most three bytes for each UTF-16 unit; a pair of them makes four.
    std::string utf8(static_cast<std::size_t>(text.size()) * 3, '\0');
    char* out = utf8.data();
    // Surrogates that pair up make one character; one alone stands for a byte that
    // was no character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode()))
            out = PutUtf8(out, QChar::surrogateToUcs4(unit, text[++i].unicode()));
        else if (QChar::isSurrogate(unit))
            out = PutUtf8(out, QChar::ReplacementCharacter);
        else
            out = PutUtf8(out, unit);
    }
    utf8.resize(static_cast<std::size_t>(out - utf8.data()));
    return utf8;
}

std::optional<std::string> CodePageFromUtf8(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    // The decoder drops a byte-order mark at the start.
    return ToCodePage(text);
}

QString NoteTextFromBytes(std::string_view bytes)
{
    QString text = FromCodePage(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string NoteBytesFromText(QStringView text)
{
    QString stored = text.toString();
    stored.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return ToCodePage(stored);
}

std::filesystem::path OsPath(std::string_view codePagePath)
{
    QByteArray name = QFile::encodeName(FromCodePage(codePagePath));
    return std::filesystem::path(
        std::string(name.constData(), static_cast<std::size_t>(name.size())));
}
