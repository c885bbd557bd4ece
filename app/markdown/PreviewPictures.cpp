/*
 * Turns a picture destination written in a note into a source string a page can carry, and later
 * turns that source back into an image. Both directions go through FileOf, so a source is checked
 * against the home prefix again when its picture is asked for. Picture answers at once with a kept
 * image or a placeholder; a file not yet kept is decoded on the pool's thread, and a queued call
 * brings the result back to this object's thread. The hash, the byte count and the set of reads
 * are touched only there, which is why they have no lock.
 */
#include "markdown/PreviewPictures.h"

#include "CodePage.h"
#include "notes/NotePictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QUrl>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr QLatin1StringView kScheme("plumaro-picture:");

// Whether file, with every link on its way followed, is inside folder.
bool StaysInside(const fs::path& file, const fs::path& folder)
{
    std::error_code error;
    // Links are resolved for the part of the path that exists and the rest is only normalised, so
    // a missing file still gets an answer here and is told later as not found.
    const fs::path real = fs::weakly_canonical(file, error);
    if (error)
        return false;
    const fs::path realFolder = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    // From /n/home, the file /n/home/a/b.png gives a/b.png, while /n/other/b.png gives
    // ../other/b.png and is refused. Whole path elements are compared, so /n/homework does not
    // pass as being inside /n/home.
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
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
    // shrunk by one to keep the frame inside the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

namespace {

// The picture's file and the home folder it must stay in, as the OS names them.
struct PictureFile {
    fs::path file;
    fs::path folder;
};

std::optional<PictureFile> FileOf(std::string_view home, std::string_view destination)
{
    const std::optional<std::string> utf8 = PictureFileOf(destination);
    if (!utf8)
        return std::nullopt;
    const std::string file = CodePageFromUtf8(*utf8);
    if (NoteLeavesHome(home, file))
        return std::nullopt;
    // The home is a prefix, not always a folder: "/n/book/idx" has the folder "/n/book/", and a
    // prefix without a slash stands for the current folder.
    const std::size_t separator = home.rfind('/');
    return PictureFile{OsPath(std::string(home) + file),
                       separator == std::string_view::npos ? fs::current_path()
                                                           : OsPath(home.substr(0, separator + 1))};
}

} // namespace

std::optional<std::string> PreviewPictures::SourceOf(std::string_view home,
                                                     std::string_view destination)
{
    // Only whether a file results matters here; its path is worked out afresh in Picture.
    if (!FileOf(home, destination))
        return std::nullopt;
    // The destination itself, so that a page names its pictures whenever it is shown.
    return std::string(kScheme.data(), std::size_t(kScheme.size())) +
           QUrl::toPercentEncoding(
               QString::fromUtf8(destination.data(), qsizetype(destination.size())))
               .toStdString();
}

namespace {

// The picture in file, scaled to fit, or a placeholder that says why not.
QImage ReadPicture(const fs::path& file)
{
    QImageReader reader(QFile::decodeName(file.c_str()));
    reader.setAllocationLimit(PreviewPictures::kReadLimitMB);
    // The size is asked for before read(), so that a large picture can be scaled while it is
    // decoded: 4096 by 1024 becomes 2048 by 512.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return PicturePlaceholder(QCoreApplication::translate("PreviewPictures", "不是图片：") +
                                  LeafOf(file));
    constexpr int kLargest = PreviewPictures::kLargestSide;
    if (size.width() > kLargest || size.height() > kLargest)
        reader.setScaledSize(size.scaled(kLargest, kLargest, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull())
        return PicturePlaceholder(
            (reader.error() == QImageReader::InvalidDataError
                 ? QCoreApplication::translate("PreviewPictures", "不是图片：")
                 : QCoreApplication::translate("PreviewPictures", "图片无法显示：")) +
            LeafOf(file));
    // A format that reads only at full size is scaled once read.
    if (picture.width() > kLargest || picture.height() > kLargest)
        picture = picture.scaled(kLargest, kLargest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace

PreviewPictures::PreviewPictures()
{
    // One picture at a time: each may take up to the reading limit.
    m_reader.setMaxThreadCount(1);
}

PreviewPictures::~PreviewPictures()
{
    // Reads still waiting are discarded and the one under way is waited for, because it uses this
    // object to send its result.
    m_reader.clear();
    m_reader.waitForDone();
}

QImage PreviewPictures::Picture(std::string_view home, const QString& source)
{
    const std::optional<PictureFile> named =
        source.startsWith(kScheme)
            ? FileOf(home,
                     QUrl::fromPercentEncoding(source.mid(kScheme.size()).toLatin1()).toStdString())
            : std::nullopt;
    if (!named)
        return PicturePlaceholder(
            QCoreApplication::translate("PreviewPictures", "图片不在笔记本的文件夹中"));
    const auto& [file, folder] = *named;
    // Links are followed at each call, even for a picture already kept, since what a path leads to
    // can change between renderings.
    if (!StaysInside(file, folder))
        return PicturePlaceholder(
            QCoreApplication::translate("PreviewPictures", "图片不在笔记本的文件夹中：") +
            LeafOf(file));
    const QFileInfo info(QFile::decodeName(file.c_str()));
    if (!info.isFile())
        return PicturePlaceholder(QCoreApplication::translate("PreviewPictures", "找不到图片：") +
                                  LeafOf(file));
    // Size and time are part of the key, so a file changed on disk gets a new key and is read
    // again, while two links to one file share an entry.
    const QString key = info.canonicalFilePath() + u'\n' + QString::number(info.size()) + u'\n' +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const auto kept = m_kept.constFind(key); kept != m_kept.cend())
        return *kept;
    if (!m_reading.contains(key)) {
        m_reading.insert(key);
        m_reader.start([this, file = file, key, source] {
            const QImage picture = ReadPicture(file);
            QMetaObject::invokeMethod(
                this,
                [this, key, source, picture] {
                    // The picture is kept before the signal goes out, so a receiver that asks for
                    // it again gets the image and starts no second read. A placeholder for a
                    // failed read is kept the same way.
                    m_reading.remove(key);
                    Keep(key, picture);
                    emit pictureRead(source);
                },
                Qt::QueuedConnection);
        });
    }
    return PicturePlaceholder(QCoreApplication::translate("PreviewPictures", "正在读取图片：") +
                              LeafOf(file));
}

void PreviewPictures::Keep(const QString& key, const QImage& picture)
{
    // Everything kept is let go at once instead of the oldest first. With 60 MB kept, a 2048 by
    // 2048 picture of 4 bytes a pixel (16 MB) would make 76 MB, so the hash is emptied and then
    // holds 16 MB.
    if (m_keptBytes + picture.sizeInBytes() > kKeptBytes) {
        m_kept.clear();
        m_keptBytes = 0;
    }
    m_kept.insert(key, picture);
    m_keptBytes += picture.sizeInBytes();
}
