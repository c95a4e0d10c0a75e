/*
 * Builds the command list by expanding a shared row file through two macros, one of which puts its
 * rows in the App scope, and then indexes copies of the commands by id.
 */
#include "TolvanCore/workspace/KeyCommands.h"

namespace tolvan {

const std::vector<KeyCommand>& KeyCommands::all() {
    static const std::vector<KeyCommand> commands = [] {
        return std::vector<KeyCommand>{
#define TOLVAN_KEY_COMMAND(id, title, group, scope, key) {id, title, group, KeyScope::scope},
#define TOLVAN_WINDOW_COMMAND(id, title, group, key, menu, section, look, run) {id, title, group, KeyScope::App},
#include "TolvanCore/workspace/KeyCommandRows.inc"
#undef TOLVAN_KEY_COMMAND
#undef TOLVAN_WINDOW_COMMAND
        };
    }();
    return commands;
}

const std::map<std::string, KeyCommand, std::less<>>& KeyCommands::byID() {
    static const std::map<std::string, KeyCommand, std::less<>> map = [] {
        std::map<std::string, KeyCommand, std::less<>> out;
        // When an id repeats, emplace keeps the earlier command, in line with catalogue order.
        for (const KeyCommand& c : all()) out.emplace(c.id, c);
        return out;
    }();
    return map;
}

}  // namespace tolvan
