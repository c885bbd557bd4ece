// The two panes on one document in a shown window, in a notebook folder of their own,
// for benchmarks of what the user sees.
#pragma once

#include "LeftView.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

// A notebook folder made current (the document reads Plumaro.ini from it), a document,
// and the two panes in a shown window.
class PaneBench {
public:
    explicit PaneBench(Prompts& prompts) : m_previous(QDir::currentPath()), m_prompts(prompts)
    {
        QDir().mkpath(m_dir.path() + "/NoteDAT");
        QDir::setCurrent(m_dir.path());
        QFile settings(m_dir.path() + "/Plumaro.ini");
        if (settings.open(QIODevice::WriteOnly))
            settings.write(QFile::encodeName(m_dir.path() + '/'));
        settings.close();
        m_doc = std::make_unique<CPlumaroDoc>(m_prompts);
        auto* layout = new QHBoxLayout(&m_window);
        m_pane = new CLeftView(*m_doc, m_prompts);
        m_editor = new CPlumaroView(*m_doc);
        layout->addWidget(m_pane);
        layout->addWidget(m_editor);
        m_window.resize(800, 600);
        m_window.show();
        QApplication::processEvents();
    }
    ~PaneBench() { QDir::setCurrent(m_previous); }
    PaneBench(const PaneBench&) = delete;
    PaneBench& operator=(const PaneBench&) = delete;

    CPlumaroDoc& doc() { return *m_doc; }
    CLeftView& pane() { return *m_pane; }

    // The initial update of both panes, then one paint of each, as after an open.
    void Show()
    {
        m_pane->OnInitialUpdate();
        m_editor->OnInitialUpdate();
        Paint();
    }
    void Paint()
    {
        m_pane->viewport()->repaint();
        m_editor->viewport()->repaint();
    }
    void WriteNote(const std::string& file, const std::string& bytes)
    {
        QFile note(m_dir.path() + '/' + QString::fromStdString(file));
        if (note.open(QIODevice::WriteOnly))
            note.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    Prompts& m_prompts;
    std::unique_ptr<CPlumaroDoc> m_doc;
    QWidget m_window;
    CLeftView* m_pane = nullptr;
    CPlumaroView* m_editor = nullptr;
};
