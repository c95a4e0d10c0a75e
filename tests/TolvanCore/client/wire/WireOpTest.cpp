#include "TolvanCore/client/wire/WireOp.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(WireOp, TargetFillsEachParameterAsOneSegment) {
    const struct {
        std::string_view path;
        std::initializer_list<std::string_view> segments;
        std::string target;
    } cases[] = {
        {"/shell/recent", {}, "v1/shell/recent"},
        {"/shell/runs/:id", {"0b7e"}, "v1/shell/runs/0b7e"},
        // A parameter in the middle keeps the rest of the path.
        {"/repos/:id/stage", {"app"}, "v1/repos/app/stage"},
        {"/repos/:id/stashes/:index/pop", {"app", "2"}, "v1/repos/app/stashes/2/pop"},
        // An id cannot reach another route: "/" and dot segments are escaped.
        {"/repos/:id/stage", {"a/b"}, "v1/repos/a%2Fb/stage"},
        {"/repos/:id", {".."}, "v1/repos/%2E%2E"},
        {"/files/:root/read", {"my root"}, "v1/files/my%20root/read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ((WireRoute{"op", "GET", c.path}.target(c.segments)), c.target);
    }
}

TEST(WireOp, TargetRefusesAMismatchedSegmentCount) {
    const WireRoute one{"op", "GET", "/repos/:id/stage"};
    EXPECT_THROW(one.target(), std::logic_error);
    EXPECT_THROW(one.target({"a", "b"}), std::logic_error);
    EXPECT_THROW((WireRoute{"op", "GET", "/shell/recent"}.target({"a"})), std::logic_error);
}

}  // namespace
}  // namespace tolvan
