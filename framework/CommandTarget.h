// Commands travel along a route of targets (active pane, its document, the frame, the
// application). The first target that handles a command runs it, and the same route
// decides whether the command is enabled: the first target that handles the command or
// has an update handler for it says so.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// What the route says about a command's menu items and buttons.
struct CommandState {
    bool enabled = true;
    std::optional<bool> checked; // no value: not a check item
    std::optional<QString> text; // no value: the text stays as it is
    std::optional<bool> visible; // no value: the visibility stays as it is

    bool operator==(const CommandState&) const = default;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Whether this target has a handler for the command.
    virtual bool handlesCommand(int id) const = 0;
    // Runs a command this target handles.
    virtual void runCommand(int id) = 0;
    // The update handler: fills in the state and returns true, or returns false when this
    // target has none for the command (a command it handles is then enabled).
    virtual bool updateCommand(int id, CommandState& state);
};

// A target whose handlers are entered one by one, the way a class lists its commands.
class CommandMap : public CommandTarget {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CommandState&)>;

    void onCommand(int id, Handler handler);
    void onUpdate(int id, UpdateHandler update);

    bool handlesCommand(int id) const override;
    void runCommand(int id) override;
    bool updateCommand(int id, CommandState& state) override;

private:
    std::unordered_map<int, Handler> m_handlers;
    std::unordered_map<int, UpdateHandler> m_updates;
};

// The targets a command is offered to, in order; null entries (no active pane, no
// document) are passed over.
using CommandRoute = std::vector<CommandTarget*>;

// The state of a command on this route; disabled when nobody on it handles the command.
CommandState RouteCommandState(int id, const CommandRoute& route);
// Runs the command on the first target that handles it, unless the route says it is
// disabled. Returns whether a handler ran.
bool RouteCommand(int id, const CommandRoute& route);
