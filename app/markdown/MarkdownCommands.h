// The commands of a note read as Markdown: 查看 › 预览 beside the editor, and 编辑 ›
// 插入图片....
#pragma once

#include "CommandTarget.h"
#include "markdown/PictureInserter.h"

#include <QObject>

class CLeftView;
class CPlumaroDoc;
class FrameStatusBar;
class NotePreview;
class Prompts;
class QPlainTextEdit;
class QSplitter;

class MarkdownCommands : public QObject, public CommandMap {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownCommands)

public:
    // The preview is put into the splitter, after the editor.
    MarkdownCommands(CPlumaroDoc& doc, QPlainTextEdit& editor, CLeftView& tree, QSplitter& splitter,
                     Prompts& prompts);
    ~MarkdownCommands() override;

    NotePreview& preview() const { return *m_preview; }
    PictureInserter& pictures() { return m_pictures; }
    // Where going to a link no node has is told.
    void setStatusBar(FrameStatusBar* statusBar) { m_statusBar = statusBar; }

private:
    void GoToNode(const QString& path);

    CPlumaroDoc& m_doc;
    CLeftView& m_tree;
    NotePreview* m_preview = nullptr;
    PictureInserter m_pictures;
    FrameStatusBar* m_statusBar = nullptr;
};
