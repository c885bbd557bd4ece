// A notebook for one test: a fresh folder made the current one, holding Plumaro.ini
// and a home folder with NoteDAT in it. Restores the previous current folder after.
#pragma once

#include "CodePage.h"
#include "index/DocumentState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <string>

class NotebookFolder {
public:
    // homeName may hold any characters; Plumaro.ini names it in the code page.
    explicit NotebookFolder(const QString& homeName = QStringLiteral("home"))
        : m_previous(QDir::currentPath())
    {
        m_home = m_dir.path() + u'/' + homeName + u'/';
        QDir().mkpath(m_home + QStringLiteral("NoteDAT"));
        QDir::setCurrent(m_dir.path());
        writeSettings(ToCodePage(m_home));
    }
    ~NotebookFolder() { QDir::setCurrent(m_previous); }
    NotebookFolder(const NotebookFolder&) = delete;
    NotebookFolder& operator=(const NotebookFolder&) = delete;

    QString path() const { return m_dir.path(); }
    // The home prefix as shown and as the document holds it.
    QString home() const { return m_home; }
    std::string homeBytes() const { return ToCodePage(m_home); }

    void writeSettings(const std::string& bytes) const
    {
        write(m_dir.path() + "/Plumaro.ini", bytes);
    }
    void removeSettings() const { QFile::remove(m_dir.path() + "/Plumaro.ini"); }

    // A note file by its name relative to the home prefix.
    QString notePath(const std::string& file) const { return m_home + FromCodePage(file); }
    void writeNote(const std::string& file, const std::string& bytes) const
    {
        write(notePath(file), bytes);
    }
    std::string readNote(const std::string& file) const
    {
        QFile note(notePath(file));
        if (!note.open(QIODevice::ReadOnly))
            return "<unreadable>";
        const QByteArray bytes = note.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    static void write(const QString& path, const std::string& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    QString m_home;
};

// Appends a top-level node to the document's list and returns it.
inline CTreeNode* AddNode(DocumentState& doc, const std::string& name, const std::string& file)
{
    CTreeNode* node = doc.NewNode();
    node->m_strName = name;
    node->m_strFile = file;
    CTreeNode** link = &doc.m_pHead;
    CTreeNode* last = nullptr;
    while (*link) {
        last = *link;
        link = &last->m_pNext;
    }
    node->m_pPrev = last;
    *link = node;
    return node;
}
