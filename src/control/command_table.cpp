/*
 * Keeps one handler per command id. A value-less handler is wrapped to take and ignore the value,
 * so Run calls every handler the same way.
 */
#include "control/command_table.h"

void CommandTable::Register(int command, std::function<void()> handler)
{
    // An empty handler unregisters the command instead of storing something that cannot be called.
    if (!handler) {
        handlers_.erase(command);
        return;
    }
    handlers_[command] = [handler = std::move(handler)](int) { handler(); };
}

void CommandTable::RegisterWithValue(int command, std::function<void(int)> handler)
{
    if (!handler) {
        handlers_.erase(command);
        return;
    }
    handlers_[command] = std::move(handler);
}

bool CommandTable::Run(int command, int value) const
{
    const auto found = handlers_.find(command);
    if (found == handlers_.end())
        return false;
    // A copy: the handler may replace itself or clear the table.
    const std::function<void(int)> handler = found->second;
    // The handler runs from the copy, so erasing or replacing the map entry meanwhile is harmless.
    handler(value);
    return true;
}

bool CommandTable::Has(int command) const
{
    return handlers_.count(command) != 0;
}

void CommandTable::Clear()
{
    handlers_.clear();
}
