// The sync tools' conflict copies of the shown note: a bar above the editor while there
// is one, whose buttons compare the two, put the copy's text or both texts merged into
// the editor as an edit (the user saves, or not), or move the copy to the desktop's
// trash. Nothing is written here.
#pragma once

#include "ConflictCopyWatcher.h"
#include "Prompts.h"

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <optional>
#include <string>

class CPlumaroDoc;
class CPlumaroView;
class NoteCopyBar;

class NoteCopyOffer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteCopyOffer)

public:
    NoteCopyOffer(CPlumaroDoc& document, CPlumaroView& editor, Prompts& prompts,
                  QObject* parent = nullptr);

    NoteCopyBar* bar() const { return m_bar; }
    // The notes' folder is being looked through for copies.
    bool looking() const { return m_watcher.looking(); }
    // The copy the bar offers; none while it is hidden.
    const std::optional<std::filesystem::path>& copy() const { return m_copy; }

    void OnCompare();
    void OnUseCopy();
    void OnMerge();
    void OnTrash();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the bar for the shown note's first copy, or hides it.
    void Update();
    void PlaceBar();
    // The copy's bytes with CR LF line ends; none when it cannot be read (said in a box).
    std::optional<std::string> ReadCopy();
    void Tell(const QString& text);

    CPlumaroDoc& m_document;
    CPlumaroView& m_editor;
    Prompts& m_prompts;
    NoteCopyBar* m_bar = nullptr;
    ConflictCopyWatcher m_watcher;
    std::optional<std::filesystem::path> m_copy;
};
