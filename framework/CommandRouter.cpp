/*
 * Ties actions to command ids through their objectName. The route provider is asked anew for each
 * command and each refresh, so no route is stored. Triggering a bound action runs execute(), which
 * ends by requesting a refresh; requests are gathered by a single-shot timer with no delay, while
 * a bound menu refreshes directly as it opens.
 */
#include "CommandRouter.h"

#include "FileErrorText.h"
#include "Prompts.h"
#include "Resource.h"
#include "StringTable.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>

namespace {

int CommandIdOf(const QAction* action)
{
    return IdOfSymbol(action->objectName().toStdString());
}

void Apply(QAction* action, const CommandState& state)
{
    action->setEnabled(state.enabled);
    // An action made checkable here stays checkable: a later state without a value leaves its
    // check mark as it was.
    if (state.checked) {
        action->setCheckable(true);
        action->setChecked(*state.checked);
    }
    if (state.text)
        action->setText(*state.text);
    if (state.visible)
        action->setVisible(*state.visible);
}

} // namespace

CommandRouter::CommandRouter(Prompts& prompts, RouteProvider route, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_route(std::move(route))
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CommandRouter::refresh);
    // With only a QCoreApplication the cast gives null, and there is no focus or clipboard to
    // follow.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusObjectChanged, this, &CommandRouter::refreshSoon);
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                &CommandRouter::refreshSoon);
    }
}

bool CommandRouter::execute(int id)
{
    bool ran = false;
    try {
        ran = RouteCommand(id, m_route());
    } catch (const FileError& error) {
        m_prompts.message(PromptMessage{
            .text = FileErrorMessageForNote(error),
            .caption = LoadString(IDS_APP_TITLE),
            .buttons = PromptButtons::Ok,
            .icon = PromptIcon::Stop,
            .owner = m_boxOwner,
        });
        ran = true;
    }
    // Requested even when the handler threw, since it may have changed something before it failed.
    refreshSoon();
    return ran;
}

CommandState CommandRouter::state(int id) const
{
    return RouteCommandState(id, m_route());
}

QAction* CommandRouter::createAction(int id, const QString& text, QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(SymbolOfId(id)));
    action->setStatusTip(CommandPrompt(id));
    action->setToolTip(CommandTooltip(id));
    bind(action);
    return action;
}

void CommandRouter::bind(QAction* action)
{
    // The trigger keeps this id, while refresh() and actions() read objectName again, so the name
    // must not change once the action is bound.
    const int id = CommandIdOf(action);
    Q_ASSERT_X(id != ID_SEPARATOR, "CommandRouter::bind", "objectName is no command symbol");
    m_actions.append(action);
    connect(action, &QAction::triggered, this, [this, id] { execute(id); });
}

void CommandRouter::bindMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &CommandRouter::refresh);
}

void CommandRouter::bindToolBar(QToolBar* toolbar)
{
    for (QAction* action : toolbar->actions()) {
        const int id = CommandIdOf(action);
        if (id == ID_SEPARATOR || !CommandTooltip(id).isEmpty())
            continue;
        if (QWidget* button = toolbar->widgetForAction(action))
            button->installEventFilter(this);
    }
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* event)
{
    // Only the buttons of commands without a tooltip are watched.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QObject::eventFilter(watched, event);
}

QList<QAction*> CommandRouter::actions(int id) const
{
    QList<QAction*> found;
    for (const QPointer<QAction>& action : m_actions)
        if (action && CommandIdOf(action) == id)
            found << action;
    return found;
}

void CommandRouter::refresh()
{
    // This refresh also serves a request still waiting on the timer.
    m_refreshTimer.stop();
    // Actions deleted since they were bound have turned into null pointers; they must go before
    // the loop, which dereferences each entry.
    m_actions.removeAll(nullptr);
    const CommandRoute route = m_route();
    for (const QPointer<QAction>& action : std::as_const(m_actions))
        Apply(action, RouteCommandState(CommandIdOf(action), route));
}

void CommandRouter::refreshSoon()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}
