#pragma once
// The title of a group of project scripts in the shell card's picker and in
// its compose-default choice, by the id of the tooling that lists them: the
// title its ecosystem gives, else the id itself. Pure; any thread.

#include <string_view>

#include <QString>

namespace tolvan::ui {

QString scriptGroupTitle(std::string_view ecosystem);

}  // namespace tolvan::ui
