#pragma once

#include <functional>
#include <unordered_map>

// The program's commands by id (command_ids.h): the accelerator and media
// keys, the player window's buttons and menu, MPRIS2 and the arrow keys of
// the number entry all run them here. Each owner registers its handlers
// where it is made, so the order in which the owners are made does not
// matter. User-interface thread only.
class CommandTable {
public:
    // `handler` runs for `command` from now on, in place of any before it.
    void Register(int command, std::function<void()> handler);
    // The same for a command that carries a value (a seek's milliseconds).
    void RegisterWithValue(int command, std::function<void(int value)> handler);

    // Runs the handler of `command` with `value`; false when it has none.
    bool Run(int command, int value = 0) const;
    bool Has(int command) const;
    // Drops every handler (and what it keeps alive): later commands do nothing.
    void Clear();

private:
    std::unordered_map<int, std::function<void(int)>> handlers_;
};
