/*
 * Takes a picture from a file dialog, pasted or dropped data, or a path, checks it, stores its
 * bytes and types a link to it in the editor. File and clipboard routes differ only in how they
 * get an extension and bytes; both end in Insert, which saves before it types, so a failed save
 * leaves the text alone. Failures are reported through one message box over the editor.
 */
#include "markdown/PictureInserter.h"

#include "DroppedFiles.h"
#include "FileErrorText.h"
#include "PlumaroDoc.h"
#include "Prompts.h"
#include "StringTable.h"
#include "notes/NotePictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPlainTextEdit>

namespace {

QString ChooseCaption()
{
    return QCoreApplication::translate("PictureInserter", "插入图片");
}

QString PictureFilter()
{
    return QCoreApplication::translate("PictureInserter",
                                       "图片 (*.png *.jpg *.jpeg *.gif *.svg *.webp)");
}

// An SVG file is text: Qt reads it only with its SVG module, which is not always there.
bool LooksLikeSvg(const QByteArray& bytes)
{
    // Trimming lets leading blank lines pass the prefix tests; the search finds a tag that follows
    // a comment or doctype within the first 1024 bytes.
    const QByteArray head = bytes.left(1024).trimmed();
    return head.startsWith("<?xml") || head.startsWith("<svg") || head.contains("<svg");
}

} // namespace

PictureInserter::PictureInserter(CPlumaroDoc& doc, QPlainTextEdit& editor, Prompts& prompts)
    : m_doc(doc), m_editor(editor), m_prompts(prompts)
{}

bool PictureInserter::CanInsert() const
{
    return m_doc.m_pCurrent && !m_doc.m_pCurrent->m_strFile.empty() && !m_editor.isReadOnly();
}

// One file of another kind empties the whole list, so a mixed drop is never inserted in part.
QStringList PictureInserter::PictureFiles(const QMimeData* data)
{
    const QStringList files = LocalFiles(data);
    for (const QString& file : files) {
        if (!PictureExtensionOf(QFile::encodeName(file).toStdString()))
            return {};
    }
    return files;
}

bool PictureInserter::HoldsPictures(const QMimeData* data)
{
    // An image that comes with text does not count, which leaves such data to be handled as text,
    // unless it also names picture files only.
    return data && ((data->hasImage() && !data->hasText()) || !PictureFiles(data).isEmpty());
}

void PictureInserter::ChooseAndInsert()
{
    if (!CanInsert())
        return;
    const std::optional<QString> file =
        m_prompts.openFileName({ChooseCaption(), {PictureFilter()}, {}, {}, &m_editor});
    if (file)
        InsertFile(*file);
}

// True means the data was taken, even if a file was then refused: the loop stops at the first
// refusal, and links already typed stay.
bool PictureInserter::InsertFrom(const QMimeData* data)
{
    if (!CanInsert() || !HoldsPictures(data))
        return false;
    const QStringList files = PictureFiles(data);
    // HoldsPictures has passed, so without files there must be an image.
    if (files.isEmpty())
        return InsertImage(qvariant_cast<QImage>(data->imageData()));
    for (const QString& file : files) {
        if (!InsertFile(file))
            break;
    }
    return true;
}

bool PictureInserter::InsertFile(const QString& path)
{
    const std::optional<std::string> extension =
        PictureExtensionOf(QFile::encodeName(QFileInfo(path).fileName()).toStdString());
    QFile file(path);
    if (!extension || !file.open(QIODevice::ReadOnly)) {
        Refuse(QCoreApplication::translate("PictureInserter", "无法读取图片文件“%1”。").arg(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The extension only picks the test; the content decides. The buffer gives the reader no file
    // name, so a text file renamed to .png is refused.
    const bool picture = *extension == "svg" ? LooksLikeSvg(bytes) : [&] {
        QBuffer buffer;
        buffer.setData(bytes);
        return QImageReader(&buffer).canRead();
    }();
    if (!picture) {
        Refuse(QCoreApplication::translate("PictureInserter", "“%1”不是图片，未插入。").arg(path));
        return false;
    }
    return Insert(*extension, bytes.toStdString());
}

bool PictureInserter::InsertImage(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        Refuse(
            QCoreApplication::translate("PictureInserter", "剪贴板上的图片无法存为 PNG，未插入。"));
        return false;
    }
    return Insert("png", png.toStdString());
}

bool PictureInserter::Insert(const std::string& extension, const std::string& bytes)
{
    std::string name;
    try {
        name = SavePicture(m_doc.Storage(), extension, bytes);
    } catch (const FileError& error) {
        Refuse(FileErrorMessageForNote(error));
        return false;
    }
    // Replaces any selection, and undo takes back this text only. A name of a.png gives
    // ![](a.png).
    m_editor.textCursor().insertText(QStringLiteral("![](%1)").arg(QString::fromStdString(name)));
    return true;
}

void PictureInserter::Refuse(const QString& text)
{
    m_prompts.message({text, DocumentString(DocumentField::WindowTitle), PromptButtons::Ok,
                       PromptIcon::Exclamation, &m_editor});
}
