#pragma once
// A user's command planned to run inside a running compose service: the
// docker program with its arguments, folder and environment, and the
// readable line shown for it. Plain value; never on the wire.

#include <map>
#include <string>
#include <vector>

namespace tolvan {

struct ComposePlan {
    std::string docker;                  // the program to start
    std::vector<std::string> arguments;  // after the program
    std::string directory;               // the compose project's folder
    std::map<std::string, std::string> environment;
    std::string display;  // "docker compose exec -T ... sh -lc '...'"
    std::string service;

    bool operator==(const ComposePlan&) const = default;
};

}  // namespace tolvan
