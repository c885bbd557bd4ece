#include "markdown/PreviewPictures.h"

#include "CodePage.h"
#include "notes/NoteStorage.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr QLatin1StringView kScheme("plumaro-picture:");

// A destination naming a scheme ("http:", "file:", "data:") leads out of the notebook.
bool NamesScheme(const QString& destination)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(destination).hasMatch();
}

// Whether file, with every link on its way followed, is inside folder.
bool StaysInside(const fs::path& file, const fs::path& folder)
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(file, error);
    if (error)
        return false;
    const fs::path realFolder = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path relative = real.lexically_relative(realFolder);
    return !relative.empty() && *relative.begin() != "..";
}

QString LeafOf(const fs::path& file)
{
    return QFile::decodeName(file.filename().c_str());
}

} // namespace

QImage PicturePlaceholder(const QString& text)
{
    const QFont font;
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 24, metrics.height() + 16,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xf4, 0xf4, 0xf4));
    QPainter painter(&image);
    painter.setPen(QColor(0xa0, 0x00, 0x00));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

std::optional<std::string> PreviewPictures::SourceOf(std::string_view home,
                                                     std::string_view destination)
{
    const QString decoded =
        QUrl::fromPercentEncoding(QByteArray(destination.data(), qsizetype(destination.size())));
    if (decoded.isEmpty() || NamesScheme(decoded))
        return std::nullopt;
    const std::string file = ToCodePage(decoded);
    if (NoteLeavesHome(home, file))
        return std::nullopt;
    const std::size_t separator = home.rfind('/');
    const fs::path folder = separator == std::string_view::npos
                                ? fs::current_path()
                                : OsPath(home.substr(0, separator + 1));
    m_sources.emplace_back(OsPath(std::string(home) + file), folder);
    return std::string(kScheme.data(), std::size_t(kScheme.size())) +
           std::to_string(m_sources.size() - 1);
}

QImage PreviewPictures::Picture(const QString& source)
{
    bool number = false;
    const qsizetype index =
        source.startsWith(kScheme) ? source.mid(kScheme.size()).toLongLong(&number) : -1;
    if (!number || index < 0 || index >= qsizetype(m_sources.size()))
        return PicturePlaceholder(QStringLiteral("图片不在笔记本的文件夹中"));
    const auto& [file, folder] = m_sources[std::size_t(index)];
    if (!StaysInside(file, folder))
        return PicturePlaceholder(QStringLiteral("图片不在笔记本的文件夹中：") + LeafOf(file));
    const QFileInfo info(QFile::decodeName(file.c_str()));
    if (!info.isFile())
        return PicturePlaceholder(QStringLiteral("找不到图片：") + LeafOf(file));
    const QString key = info.canonicalFilePath() + u'\n' + QString::number(info.size()) + u'\n' +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const auto kept = m_kept.constFind(key); kept != m_kept.cend())
        return *kept;
    const QImage picture = Read(file);
    if (m_keptBytes + picture.sizeInBytes() > kKeptBytes) {
        m_kept.clear();
        m_keptBytes = 0;
    }
    m_kept.insert(key, picture);
    m_keptBytes += picture.sizeInBytes();
    return picture;
}

QImage PreviewPictures::Read(const fs::path& file)
{
    QImageReader reader(QFile::decodeName(file.c_str()));
    reader.setAllocationLimit(kReadLimitMB);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return PicturePlaceholder(QStringLiteral("不是图片：") + LeafOf(file));
    if (size.width() > kLargestSide || size.height() > kLargestSide)
        reader.setScaledSize(size.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull())
        return PicturePlaceholder((reader.error() == QImageReader::InvalidDataError
                                       ? QStringLiteral("不是图片：")
                                       : QStringLiteral("图片无法显示：")) +
                                  LeafOf(file));
    // A format that reads only at full size is scaled once read.
    if (picture.width() > kLargestSide || picture.height() > kLargestSide)
        picture = picture.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    return picture;
}
