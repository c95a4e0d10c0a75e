#pragma once
// Reads the members of one object of a JSON manifest (package.json's
// "scripts", deno.json's "tasks") with the line of each key, without
// building a tree. Tolerant of comments and trailing commas; it stops at the
// first byte that fits no shape and keeps what it read until then. Nesting
// is bounded at 63 levels, so hostile input cannot exhaust the stack. Pure;
// any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct JSONMembers {
    struct Member {
        std::string name;
        int line = 0;                      // of the key, from 1
        std::optional<std::string> value;  // when the value is a string
        bool operator==(const Member&) const = default;
    };

    // The members, in file order, of the first top-level member with that
    // key whose value is an object; none when there is no such member.
    static std::optional<std::vector<Member>> members(std::string_view key, std::string_view text);
};

}  // namespace tolvan
