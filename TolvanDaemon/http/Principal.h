#pragma once
// Who is asking: a paired device (by its key), the admin socket's own user, or
// a coding agent on the agent socket. Set once per request by the listener's
// authenticating middleware; a plain value.

#include <cstddef>
#include <functional>
#include <string>

namespace tolvan {

struct Principal {
    enum class Kind { Device, Admin, Agent };

    Kind kind = Kind::Admin;
    std::string id;    // device only
    std::string name;  // device only

    static Principal device(std::string id, std::string name) { return {Kind::Device, std::move(id), std::move(name)}; }
    static Principal admin() { return {Kind::Admin, {}, {}}; }
    static Principal agent() { return {Kind::Agent, {}, {}}; }

    bool isDevice() const { return kind == Kind::Device; }
    bool operator==(const Principal&) const = default;
};

}  // namespace tolvan

template <>
struct std::hash<tolvan::Principal> {
    std::size_t operator()(const tolvan::Principal& p) const noexcept;
};
