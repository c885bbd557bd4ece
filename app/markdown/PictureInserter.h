// Putting pictures into the current note: a picture pasted, dropped or chosen is saved
// into the notebook's picture folder under a free name, and a Markdown picture naming
// it is typed at the cursor, as an edit the user saves or takes back.
#pragma once

#include <QString>
#include <QStringList>

class CPlumaroDoc;
class Prompts;
class QImage;
class QMimeData;
class QPlainTextEdit;

class PictureInserter {
public:
    PictureInserter(CPlumaroDoc& doc, QPlainTextEdit& editor, Prompts& prompts);

    // Whether the current note can take a picture.
    bool CanInsert() const;
    // Whether data holds a picture to insert: an image without text, or local picture
    // files only.
    static bool HoldsPictures(const QMimeData* data);
    // The local files of data, when each one is a picture file; else empty.
    static QStringList PictureFiles(const QMimeData* data);

    // 插入图片...: asks for a file and inserts it.
    void ChooseAndInsert();
    // Inserts the data's picture or picture files; false when it holds none.
    bool InsertFrom(const QMimeData* data);
    // Saves the file, in its own format, and inserts it; false, after saying why, when
    // it is no picture or cannot be saved.
    bool InsertFile(const QString& path);
    // Saves the image as PNG and inserts it.
    bool InsertImage(const QImage& image);

private:
    bool Insert(const std::string& extension, const std::string& bytes);
    void Refuse(const QString& text);

    CPlumaroDoc& m_doc;
    QPlainTextEdit& m_editor;
    Prompts& m_prompts;
};
