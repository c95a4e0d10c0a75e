#include "TolvanCore/shell/ShellApprovals.h"

#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/json/DecodeError.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/shell/ShellRunRequest.h"

namespace tolvan {
namespace {

std::string target(const char* dir = nullptr, const char* service = nullptr) {
    return ShellRunRequest::target("app", dir ? std::optional<std::string>(dir) : std::nullopt,
                                   service ? std::optional<std::string>(service) : std::nullopt);
}

TEST(ShellApprovals, KeysTellTargetsApartButNotSurroundingBlanks) {
    EXPECT_EQ(ShellApprovals::key(target(), "make test"), ShellApprovals::key(target(), "  make test\n"));
    EXPECT_NE(ShellApprovals::key(target("web"), "make test"), ShellApprovals::key(target(), "make test"));
    EXPECT_NE(ShellApprovals::key(target(nullptr, "db"), "make test"), ShellApprovals::key(target(), "make test"));
    EXPECT_NE(ShellApprovals::key(target("web"), "make test"), ShellApprovals::key(target(nullptr, "db"), "make test"));
    EXPECT_EQ(ShellApprovals::key("app/web", "ls"), std::string("app/web\0ls", 10));
}

TEST(ShellApprovals, KeepsEachKeyOnceNewestLastUpToTheLimit) {
    ShellApprovals approvals;
    approvals.approve(target(), "ls");
    approvals.approve(target(), "pwd");
    approvals.approve(target(), " ls ");
    EXPECT_EQ(approvals.keys,
              (std::vector<std::string>{ShellApprovals::key(target(), "pwd"), ShellApprovals::key(target(), "ls")}));

    ShellApprovals full;
    for (int i = 0; i < 201; ++i) full.approve(target(), "echo " + std::to_string(i));
    ASSERT_EQ(full.keys.size(), ShellApprovals::kLimit);
    EXPECT_FALSE(full.contains(target(), "echo 0"));
    EXPECT_TRUE(full.contains(target(), "echo 1"));
    EXPECT_TRUE(full.contains(target(), "echo 200"));
}

TEST(ShellApprovals, NeverApprovesNulsOrOversizedKeys) {
    ShellApprovals approvals;
    const std::string withNul("ls\0rm", 5);
    approvals.approve(target(), withNul);
    EXPECT_TRUE(approvals.keys.empty());
    approvals.keys.push_back(ShellApprovals::key(target(), withNul));  // as if stored by hand
    EXPECT_FALSE(approvals.contains(target(), withNul));

    // The key limit is the target, the NUL and the command together.
    ShellApprovals sized;
    const std::string t = target();
    const std::string fits(ShellApprovals::kMaxKeyBytes - t.size() - 1, 'x');
    sized.approve(t, fits);
    sized.approve(t, fits + "x");
    EXPECT_TRUE(sized.contains(t, fits));
    EXPECT_FALSE(sized.contains(t, fits + "x"));
}

TEST(ShellTrust, SyncKeepsTrustOnlyForTheSameTargetAndCommand) {
    const struct Case {
        const char* name;
        std::string newTarget;
        const char* newCommand;
        bool trusted;
    } cases[] = {
        {"a changed command", target(), "ls -la", false},
        {"a trailing space", target(), "ls ", true},
        {"another folder", target("web"), "ls", false},
        {"another service", target(nullptr, "db"), "ls", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellTrust trust;
        trust.typed();
        trust.synced(target(), "ls", c.newTarget, c.newCommand);
        EXPECT_EQ(trust.typedHere, c.trusted);
    }
}

TEST(ShellTrust, ConfirmationUnlessTypedHereOrApproved) {
    ShellApprovals approvals;
    approvals.approve(target(), "make");
    ShellTrust synced;  // a card read from a stored body
    EXPECT_TRUE(synced.needsConfirmation(target(), "make test", approvals));
    EXPECT_FALSE(synced.needsConfirmation(target(), "make", approvals));
    EXPECT_TRUE(synced.needsConfirmation(target("web"), "make", approvals));
    synced.approve(target(), "make test", approvals);
    EXPECT_TRUE(synced.typedHere);
    EXPECT_TRUE(approvals.contains(target(), "make test"));
    EXPECT_FALSE(synced.needsConfirmation(target("web"), "rm -rf /", approvals));  // typed here now
}

TEST(ShellApprovalsCoding, KeysAreRequired) {
    EXPECT_EQ(decodeJson<ShellApprovals>(R"({"keys":[]})"), ShellApprovals{});
    EXPECT_THROW(decodeJson<ShellApprovals>("{}"), DecodeError);
    ShellApprovals approvals;
    approvals.approve("app/web", "ls");
    EXPECT_EQ(encodeJson(approvals, false), R"({"keys":["app/web\u0000ls"]})");
    EXPECT_EQ(decodeJson<ShellApprovals>(encodeJson(approvals, false)), approvals);
}

}  // namespace
}  // namespace tolvan
