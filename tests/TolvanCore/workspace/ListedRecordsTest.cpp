// FileRoot and GitRepo: the two small records the box keeps in list files.
#include <gtest/gtest.h>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Members are written in alphabetical order, so isRepo comes before name although it is the last
// field of the initializer.
TEST(FileRoot, RoundTripsAgainstGoldenText) {
    const FileRoot root{"notes", "Notes", "/home/u/notes", false};
    EXPECT_EQ(encodeJson(root), R"({"id":"notes","isRepo":false,"name":"Notes","path":"/home/u/notes"})");
    for (const FileRoot& r : {root, FileRoot{"web", "Web", "/src/web", true}, FileRoot{}}) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(decodeJson<FileRoot>(encodeJson(r)), r);
    }
    // A missing isRepo is an error and is not read as false.
    EXPECT_THROW(decodeJson<FileRoot>(R"({"id":"a","name":"A","path":"/a"})"), DecodeError);
}

TEST(GitRepo, RoundTripsAgainstGoldenText) {
    const GitRepo trusted{"web", "Web", "/src/web", true, "abc123"};
    EXPECT_EQ(encodeJson(trusted),
              R"({"id":"web","name":"Web","path":"/src/web","trustLocalDrivers":true,"trustedDrivers":"abc123"})");
    // An empty optional writes no member at all, not a null.
    const GitRepo plain{"web", "Web", "/src/web", std::nullopt, std::nullopt};
    EXPECT_EQ(encodeJson(plain), R"({"id":"web","name":"Web","path":"/src/web"})");
    for (const GitRepo& r : {trusted, plain}) {
        SCOPED_TRACE(encodeJson(r));
        EXPECT_EQ(decodeJson<GitRepo>(encodeJson(r)), r);
    }
    // Reading is more lenient than writing: null counts as missing and the unknown member x is
    // ignored. The expected value needs its parentheses, or the macro would split it at the
    // commas.
    EXPECT_EQ(decodeJson<GitRepo>(R"({"id":"w","name":"W","path":"/w","trustedDrivers":null,"x":1})"),
              (GitRepo{"w", "W", "/w", std::nullopt, std::nullopt}));
    // Only the trust members may be left out; path is required.
    EXPECT_THROW(decodeJson<GitRepo>(R"({"id":"w","name":"W"})"), DecodeError);
}

}  // namespace
}  // namespace tolvan
