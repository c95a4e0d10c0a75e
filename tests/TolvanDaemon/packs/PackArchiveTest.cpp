/*
 * Feeds raw byte strings to PackArchive::readTar and compares the text of the DaemonError it
 * throws, or "no error", with what each case expects.
 */
#include "TolvanDaemon/packs/PackArchive.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {
namespace {

std::string readFailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaemonError& e) {
        return e.message();
    }
    return "no error";
}

TEST(PackArchive, ReadsOnlyWellFormedArchives) {
    const struct {
        std::string bytes;
        std::string error;  // empty: reads with no members
    } cases[] = {
        {std::string(100, 'x'), ""},
        {std::string(512, '\0'), ""},
        {std::string(1024, 'x'), "not a tar archive (header at 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The inner EXPECT_TRUE is reached only when readTar returns, so the garbage case is
        // judged by its message alone.
        EXPECT_EQ(readFailureOf([&] { EXPECT_TRUE(PackArchive::readTar(c.bytes).empty()); }),
                  c.error.empty() ? "no error" : c.error);
    }
}

}  // namespace
}  // namespace tolvan
