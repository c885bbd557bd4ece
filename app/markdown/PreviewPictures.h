// The pictures a note's preview shows: only files inside the notebook's home folder
// (never one a path or a link leads out of it to, never one from the network), read
// scaled so that no picture and not all of them together hold more than a set memory.
// A picture is read on a thread of its own, one at a time; until it is, a placeholder
// says so.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class PreviewPictures : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPictures)

public:
    PreviewPictures();
    ~PreviewPictures() override;

    // A picture is read at most this wide and high; a larger one is scaled down.
    static constexpr int kLargestSide = 2048;
    // What reading one picture may take before it is scaled, and what the pictures
    // kept between renderings may hold together.
    static constexpr int kReadLimitMB = 256;
    static constexpr qsizetype kKeptBytes = 64 * 1024 * 1024;

    // The source a page is to name a picture by (destination as the note writes it,
    // UTF-8) relative to the home prefix (code-page bytes); none for a picture outside
    // the home folder or from elsewhere.
    static std::optional<std::string> SourceOf(std::string_view home, std::string_view destination);

    // The picture a source names below the home prefix: read, scaled, or a placeholder
    // that says why not. One not read yet is a placeholder until pictureRead(source).
    QImage Picture(std::string_view home, const QString& source);

signals:
    void pictureRead(const QString& source);

private:
    void Keep(const QString& key, const QImage& picture);

    QHash<QString, QImage> m_kept;
    qsizetype m_keptBytes = 0;
    // The files being read, by the key they are kept by.
    QSet<QString> m_reading;
    // Last, so that it waits for its reading before the rest goes.
    QThreadPool m_reader;
};

// The text of a placeholder drawn in place of a picture.
QImage PicturePlaceholder(const QString& text);
