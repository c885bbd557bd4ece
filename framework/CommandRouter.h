// Connects the window's actions to the command route: triggering an action offers its
// command along the route, and the route's state enables, checks and labels the actions
// before a menu opens and once the program is idle after a change.
#pragma once

#include "CommandTarget.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class Prompts;

class CommandRouter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandRouter)

public:
    // The route as it stands when a command is given: active pane, its document, the
    // frame, the application.
    using RouteProvider = std::function<CommandRoute()>;

    // File errors escaping a command are reported through prompts.
    CommandRouter(Prompts& prompts, RouteProvider route, QObject* parent = nullptr);

    // The window the error boxes are modal to.
    void setBoxOwner(QWidget* owner) { m_boxOwner = owner; }

    // Offers the command along the current route. A FileError escaping its handler is
    // shown as the stop box (caption "Plumaro", the cause's text with the file's name)
    // and the command counts as handled. Returns whether a handler ran.
    bool execute(int id);
    // The command's state on the current route.
    CommandState state(int id) const;

    // A new action for a command: its objectName is the command's symbol ("ID_NODE_NEW"),
    // its status tip the command's prompt, its tooltip the command's tooltip; it is bound.
    QAction* createAction(int id, const QString& text, QObject* parent);
    // Binds an action whose objectName is a command symbol: triggering it executes the
    // command, and refresh() sets its state.
    void bind(QAction* action);
    // Refreshes the actions each time just before the menu opens.
    void bindMenu(QMenu* menu);
    // Call once the toolbar is filled: the buttons of commands without a tooltip show
    // none, where Qt would show the action's text.
    void bindToolBar(QToolBar* toolbar);
    // The bound actions of a command, in the order they were bound.
    QList<QAction*> actions(int id) const;

    // Applies the current route's state to every bound action.
    void refresh();
    // Refreshes once the event loop is idle; several requests before then refresh once.
    // Call it after anything that changes the route or a state: the active pane, the
    // selection, the undo state. Focus and clipboard changes request it by themselves.
    void refreshSoon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompts& m_prompts;
    RouteProvider m_route;
    QPointer<QWidget> m_boxOwner;
    QList<QPointer<QAction>> m_actions;
    QTimer m_refreshTimer;
};
