/*
 * Walks the route in order, first for a command's state and then for its handler. RouteCommand
 * asks RouteCommandState first, so a disabled command reaches no handler.
 */
#include "CommandTarget.h"

bool CommandTarget::updateCommand(int /*id*/, CommandState& /*state*/)
{
    return false;
}

void CommandMap::onCommand(int id, Handler handler)
{
    m_handlers[id] = std::move(handler);
}

void CommandMap::onUpdate(int id, UpdateHandler update)
{
    m_updates[id] = std::move(update);
}

bool CommandMap::handlesCommand(int id) const
{
    return m_handlers.contains(id);
}

void CommandMap::runCommand(int id)
{
    // Copied, so that a handler may replace its own entry while it runs.
    const Handler handler = m_handlers.at(id);
    handler();
}

bool CommandMap::updateCommand(int id, CommandState& state)
{
    const auto update = m_updates.find(id);
    if (update == m_updates.end())
        return false;
    update->second(state);
    return true;
}

CommandState RouteCommandState(int id, const CommandRoute& route)
{
    for (CommandTarget* target : route) {
        if (!target)
            continue;
        // Made anew for each target, so that nothing an update handler wrote before returning
        // false carries over to the next one.
        CommandState state;
        if (target->updateCommand(id, state))
            return state;
        if (target->handlesCommand(id))
            return state;
    }
    CommandState unhandled;
    unhandled.enabled = false;
    return unhandled;
}

bool RouteCommand(int id, const CommandRoute& route)
{
    if (!RouteCommandState(id, route).enabled)
        return false;
    // The target that enabled the command may have only an update handler; the command then runs
    // on a later target.
    for (CommandTarget* target : route) {
        if (target && target->handlesCommand(id)) {
            target->runCommand(id);
            return true;
        }
    }
    return false;
}
