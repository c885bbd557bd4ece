#include "CodePage.h"

#include "text/CodePageText.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kCodePage = "GB18030";
// Byte b of no character is held as the lone surrogate kHeldByte + b. Only bytes from
// 0x80 up can be such a byte, so these are U+DC80 to U+DCFF.
constexpr char16_t kHeldByte = 0xDC00;

QByteArrayView View(std::string_view bytes)
{
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void Append(std::string& bytes, const QByteArray& more)
{
    bytes.append(more.constData(), static_cast<std::size_t>(more.size()));
}

// A low surrogate after a high one is half of a character, not a held byte.
bool IsHeldByte(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= kHeldByte + 0x80 && c <= kHeldByte + 0xFF &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

bool IsAscii(std::string_view bytes)
{
    // Eight bytes at a time: whole notes go through here.
    constexpr std::uint64_t kTopBits = 0x8080808080808080;
    std::size_t pos = 0;
    for (; pos + sizeof(std::uint64_t) <= bytes.size(); pos += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if ((word & kTopBits) != 0)
            return false;
    }
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end(),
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

QString FromCodePage(std::string_view bytes)
{
    QStringDecoder decoder(kCodePage);
    QString text = decoder.decode(View(bytes));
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
    std::string bytes;
    Append(bytes, encoder.encode(text));
    return bytes;
}

std::string CodePageFromUtf8(std::string_view utf8)
{
    return ToCodePage(QString::fromUtf8(View(utf8)));
}

std::optional<std::string> ToCodePageExactly(QStringView text)
{
    // Stateless: a high surrogate at the end is an error, not the start of more text.
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string Utf8FromCodePage(std::string_view bytes)
{
    // Most names and many notes are plain ASCII, which both encodings write alike.
    if (IsAscii(bytes))
        return std::string(bytes);
    const QString text = FromCodePage(bytes);
    // At most three bytes for each UTF-16 unit; a pair of them makes four.
    std::string utf8(static_cast<std::size_t>(text.size()) * 3, '\0');
    char* out = utf8.data();
    // Surrogates that pair up make one character; the decoder gives none alone, but one
    // would be no character.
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

QString NoteTextFromBytes(std::string_view bytes)
{
    // Runs of characters go to the decoder whole; it never sees a byte of no character.
    QStringDecoder decoder(kCodePage);
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t run = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length = CharacterLengthAt(bytes, pos);
        if (length > 0) {
            pos += length;
            continue;
        }
        text += decoder.decode(View(bytes.substr(run, pos - run)));
        text += QChar(static_cast<char16_t>(kHeldByte + static_cast<unsigned char>(bytes[pos])));
        run = ++pos;
    }
    text += decoder.decode(View(bytes.substr(run)));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string NoteBytesFromText(QStringView text, std::string_view lineBreak)
{
    QStringEncoder encoder(kCodePage);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool lineEnd = text[i] == u'\n';
        if (!lineEnd && !IsHeldByte(text, i))
            continue;
        Append(bytes, encoder.encode(text.sliced(run, i - run)));
        if (lineEnd)
            bytes += lineBreak;
        else
            bytes += static_cast<char>(text[i].unicode() - kHeldByte);
        run = i + 1;
    }
    Append(bytes, encoder.encode(text.sliced(run)));
    return bytes;
}

std::string HomePrefixInCodePage(std::string_view prefix)
{
    return IsUtf8BeyondAscii(prefix) ? CodePageFromUtf8(WithoutByteOrderMark(prefix))
                                     : std::string(prefix);
}

std::filesystem::path OsPath(std::string_view codePagePath)
{
    return OsFileName(FromCodePage(codePagePath));
}

std::filesystem::path OsFileName(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return std::filesystem::path(
        std::string(name.constData(), static_cast<std::size_t>(name.size())));
}
