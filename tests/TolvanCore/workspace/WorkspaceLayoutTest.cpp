/*
 * Pins down the JSON form of a workspace layout: a required mode text and an optional split id.
 * Decoding forgives unknown mode names but not wrong types, while the direct name lookup reports
 * an unknown name to its caller.
 */
#include "TolvanCore/workspace/WorkspaceLayout.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Names match by exact case, so "Focus" falls back to Stack just as "grid" and empty text do.
TEST(WorkspaceLayoutCoding, UnknownModeTextsReadAsStack) {
    const struct {
        const char* text;
        WorkspaceLayout::Mode mode;
    } cases[] = {
        {R"({"mode":"focus"})", WorkspaceLayout::Mode::Focus}, {R"({"mode":"stack"})", WorkspaceLayout::Mode::Stack},
        {R"({"mode":"Focus"})", WorkspaceLayout::Mode::Stack}, {R"({"mode":"grid"})", WorkspaceLayout::Mode::Stack},
        {R"({"mode":"split"})", WorkspaceLayout::Mode::Stack}, {R"({"mode":""})", WorkspaceLayout::Mode::Stack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodeJson<WorkspaceLayout>(c.text).mode, c.mode);
    }
}

TEST(WorkspaceLayoutCoding, RefusesWhatIsNotAModeText) {
    // The fallback covers texts only. A number, a null, a missing mode, a malformed split id or a
    // non-object throws.
    for (const char* text : {R"({"mode":1})", R"({"mode":null})", R"({"split":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})",
                             R"({"mode":"focus","split":"nope"})", R"([])"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<WorkspaceLayout>(text), DecodeError);
    }
}

TEST(WorkspaceLayoutCoding, RoundTripsAgainstGoldenText) {
    // The id is parsed from lower case but written in upper case, so the text changes while the
    // value stays equal.
    const WorkspaceLayout split{WorkspaceLayout::Mode::Stack, Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")};
    EXPECT_EQ(encodeJson(split), R"({"mode":"stack","split":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
    const WorkspaceLayout cases[] = {split, {WorkspaceLayout::Mode::Focus, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(decodeJson<WorkspaceLayout>(encodeJson(c)), c);
}

// Unlike decoding, this lookup returns no value for an unknown name, so a caller can tell it from
// a real "stack".
TEST(WorkspaceLayoutMode, StrictConstructorKnowsOnlyTheTwoNames) {
    EXPECT_EQ(WorkspaceLayout::modeNamed("focus"), WorkspaceLayout::Mode::Focus);
    EXPECT_EQ(WorkspaceLayout::modeNamed("stack"), WorkspaceLayout::Mode::Stack);
    EXPECT_FALSE(WorkspaceLayout::modeNamed("Focus"));
    EXPECT_FALSE(WorkspaceLayout::modeNamed(""));
}

}  // namespace
}  // namespace tolvan
