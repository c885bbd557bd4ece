// Offers nodes while a link is typed: after "[[" on the line, the nodes whose name or full
// path holds what follows it; choosing one writes its full path and the closing "]]".
#pragma once

#include "links/NodePathTable.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class CPlumaroView;
class QCompleter;
class QPlainTextEdit;
class QStringListModel;

class LinkCompleter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkCompleter)

public:
    // At most this many nodes are offered at a time.
    static constexpr std::size_t kOffered = 50;

    using Paths = std::function<const NodePathTable&()>;
    LinkCompleter(CPlumaroView& editor, Paths paths);
    ~LinkCompleter() override;

    bool isOpen() const;
    QCompleter& completer() { return *m_completer; }
    // The full paths offered for what follows "[[" (the code page's text).
    QStringList offers(const QString& typed);

private:
    void Update();
    void Choose(const QString& path);
    // Where the "[[" of the link being typed before the caret starts; none when the caret
    // is in no unclosed link.
    std::optional<int> OpenLinkStart() const;

    QPlainTextEdit& m_editor;
    Paths m_paths;
    QStringListModel* m_model = nullptr;
    QCompleter* m_completer = nullptr;
    bool m_choosing = false;
};
