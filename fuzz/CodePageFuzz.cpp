// libFuzzer target for the code page: valid text survives encoding and decoding, valid
// GB18030 bytes survive decoding and encoding, and so do notes with CR LF line ends.
#include "CodePage.h"
#include "FuzzSupport.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <cstdint>

namespace {

bool IsValidCodePage(std::string_view bytes)
{
    // The decoder holds an unfinished character at the end back without an error; a line
    // end, which follows no lead byte in a character, makes it one.
    const std::string completed = std::string(bytes) + '\n';
    QStringDecoder decoder("GB18030");
    const QString decoded =
        decoder(QByteArrayView(completed.data(), static_cast<qsizetype>(completed.size())));
    return !decoder.hasError() && !decoded.isNull();
}

// Every CR is followed by LF and every LF follows a CR.
bool HasOnlyCrLfLineEnds(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* name = "code page";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Any bytes taken as UTF-8 are valid text (bad sequences become U+FFFD).
    const QString text =
        QString::fromUtf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    Check(FromCodePage(ToCodePage(text)) == text, name, "text changed through the code page");

    if (!IsValidCodePage(bytes))
        return 0;
    Check(ToCodePage(FromCodePage(bytes)) == bytes, name, "bytes changed through the code page");
    if (HasOnlyCrLfLineEnds(bytes))
        Check(NoteBytesFromText(NoteTextFromBytes(bytes)) == bytes, name,
              "a note changed through the editor's text");
    return 0;
}
