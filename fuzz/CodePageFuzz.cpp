// libFuzzer target for the code page: valid text survives encoding and decoding, valid
// GB18030 bytes survive decoding and encoding, and any bytes survive the editor's text,
// with their line ends, also when a character is typed between two parts of them.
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

// The line break a note of these bytes is written back with, when its line ends are all
// alike: CR LF, or LF alone. Empty when they are mixed or a CR stands alone.
std::string_view UniformLineBreak(std::string_view bytes)
{
    bool crLf = false;
    bool lf = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return {};
        if (bytes[i] == '\n')
            (i > 0 && bytes[i - 1] == '\r' ? crLf : lf) = true;
    }
    if (crLf && lf)
        return {};
    return lf ? "\n" : "\r\n";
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

    if (IsValidCodePage(bytes))
        Check(ToCodePage(FromCodePage(bytes)) == bytes, name,
              "bytes changed through the code page");

    const std::string_view lineBreak = UniformLineBreak(bytes);
    if (lineBreak.empty())
        return 0;
    Check(NoteBytesFromText(NoteTextFromBytes(bytes), lineBreak) == bytes, name,
          "a note changed through the editor's text");
    // A character typed anywhere leaves every byte around it as it was. The split falls
    // anywhere, inside a character too, but not between CR and LF.
    std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    if (split > 0 && split < size && bytes[split - 1] == '\r')
        --split;
    const QString edited = NoteTextFromBytes(bytes.substr(0, split)) + QStringLiteral("字") +
                           NoteTextFromBytes(bytes.substr(split));
    Check(NoteBytesFromText(edited, lineBreak) ==
              std::string(bytes.substr(0, split)) + "\xD7\xD6" + std::string(bytes.substr(split)),
          name, "a typed character changed other bytes");
    return 0;
}
