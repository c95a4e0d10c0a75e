/*
 * Runs a table of host states through HTMLEngineHost::blocker, where an empty optional means that
 * the engine may start.
 */
#include "TolvanUI/models/readers/HTMLEngineHost.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(HTMLEngineHost, TheEngineStartsOnlyWhereItsSandboxCanOrTheUserTurnedItOff) {
    const struct Case {
        const char* name;
        // Four positional flags, in the order the cases show: helper present, running as root,
        // sandbox turned off, user namespaces available. Swapping two still compiles and silently
        // changes a case.
        HTMLEngineHost host;
        bool starts;
    } cases[] = {
        {"an ordinary user with namespaces", {true, false, false, true}, true},
        {"root", {true, true, false, true}, false},
        {"root with the sandbox turned off", {true, true, true, true}, true},
        {"no user namespaces", {true, false, false, false}, false},
        {"no user namespaces, sandbox off", {true, false, true, false}, true},
        {"no helper, whatever the sandbox", {false, false, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!HTMLEngineHost::blocker(c.host).has_value(), c.starts);
    }
}

}  // namespace
}  // namespace tolvan::ui
