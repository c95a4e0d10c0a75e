/*
 * Checks the JSON of a single ShellRecentEntry: two fixed samples and a few inline texts go
 * through encoding and decoding. The optional folder and service are left out when absent, and the
 * other keys are required.
 */
#include "TolvanCore/shell/ShellRecentEntry.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

const Timestamp kRecentAt = *parseTimestamp("2025-05-06T07:08:09.010Z");

TEST(ShellRecentEntryCoding, GoldenAndRoundTrips) {
    const ShellRecentEntry full{"app--fix", "web", "db", "make test", kRecentAt};
    EXPECT_EQ(encodeJson(full), R"({"at":"2025-05-06T07:08:09.010Z","command":"make test","dir":"web",)"
                                R"("root":"app--fix","service":"db"})");
    const ShellRecentEntry bare{"app", std::nullopt, std::nullopt, "ls", kRecentAt};
    EXPECT_EQ(encodeJson(bare), R"({"at":"2025-05-06T07:08:09.010Z","command":"ls","root":"app"})");
    // Empty strings are values, not absence, so they must come back as "" and not as nullopt;
    // blanks around a command survive too.
    for (const auto& e : {full, bare, ShellRecentEntry{"a", "", "", " spaced ", kRecentAt}})
        EXPECT_EQ(decodeJson<ShellRecentEntry>(encodeJson(e)), e);
}

TEST(ShellRecentEntryCoding, NullIsAbsentAndRequiredKeysAreChecked) {
    const auto entry =
        decodeJson<ShellRecentEntry>(R"({"at":"2025-05-06T07:08:09.010Z","command":"ls","dir":null,"root":"app"})");
    EXPECT_EQ(entry.dir, std::nullopt);
    // A null folder is not written back: its key disappears on the next encoding.
    EXPECT_EQ(encodeJson(entry), R"({"at":"2025-05-06T07:08:09.010Z","command":"ls","root":"app"})");
    for (const char* text :
         {R"({"command":"ls","root":"app"})", R"({"at":"2025-05-06T07:08:09.010Z","root":"app"})",
          R"({"at":"2025-05-06T07:08:09.010Z","command":"ls"})", R"({"at":"yesterday","command":"ls","root":"app"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<ShellRecentEntry>(text), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
