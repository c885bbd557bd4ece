#include "CodePage.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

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
    return OsFileName(FromCodePage(codePagePath));
}

std::filesystem::path OsFileName(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return std::filesystem::path(
        std::string(name.constData(), static_cast<std::size_t>(name.size())));
}
