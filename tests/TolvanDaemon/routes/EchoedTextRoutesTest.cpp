// An answer that names a text the request sent repeats a short prefix of it
// and its length, never the whole: a megabyte sent comes back as a line.

#include "TolvanDaemon/base/EchoedText.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::errorMessage;
using testing::RunningBox;
using Door = RunningBox::Door;

// Each case puts an oversized text into a different field and spells out the whole expected
// message, so both the cut and the byte count are pinned for each field.
TEST(EchoedTextRoutes, ALongTextOfTheRequestComesBackAsItsPrefixAndLength) {
    RunningBox box;
    const std::filesystem::path work = box.dir / "work";
    std::filesystem::create_directories(work);
    std::ofstream(work / "compose.yaml") << "services:\n  web:\n    image: nginx\n";
    const auto rootBody = nlohmann::json{{"id", "work"}, {"name", "Work"}, {"path", work.string()}, {"isRepo", false}};
    // The root must be saved first, or the folder and service cases would be refused for an
    // unknown root and not for the long text they send.
    ASSERT_EQ(box.request(Door::Admin, "PUT", "/v1/files/roots/work", rootBody.dump()).status, 200);

    const std::string huge(1 << 20, 'a');  // 1 MiB
    const std::string shown = std::string(64, 'a') + "\u2026 (1048576 bytes)";
    // The slash takes the place of one 'a', so the path is still 1048576 bytes long, and its
    // 64-byte prefix is the slash and 63 letters.
    const std::string hugePath = "/" + huge.substr(1);
    const std::string shownPath = "/" + std::string(63, 'a') + "\u2026 (1048576 bytes)";
    struct Case {
        const char* name;
        const char* method;
        std::string target;
        std::string body;
        int status;
        std::string message;
    };
    // The last case is long only as a sum: 4 + 200 + 1 + 100 = 305 bytes. Its prefix is "sub/" and
    // 60 letters, again 64 bytes.
    const Case cases[] = {
        {"a file root's path", "PUT", "/v1/files/roots/other",
         nlohmann::json{{"id", "other"}, {"name", "Other"}, {"path", hugePath}, {"isRepo", false}}.dump(), 400,
         shownPath + " is not a directory"},
        {"a shell run's folder", "POST", "/v1/shell/runs",
         nlohmann::json{{"root", "work"}, {"dir", huge}, {"command", "true"}}.dump(), 404,
         "no folder " + shown + " in the root"},
        {"a shell run's root", "POST", "/v1/shell/runs", nlohmann::json{{"root", huge}, {"command", "true"}}.dump(),
         404, "no root " + shown + " on this box"},
        {"a compose service", "POST", "/v1/compose/action",
         nlohmann::json{{"root", "work"}, {"service", huge}, {"verb", "start"}}.dump(), 400,
         "not a service name: " + shown},
        {"a compose root", "POST", "/v1/compose/action",
         nlohmann::json{{"root", huge}, {"service", "web"}, {"verb", "start"}}.dump(), 404,
         "no root " + shown + " on this box"},
        {"a file to write", "PUT", "/v1/files/work/write",
         nlohmann::json{
             {"create", false}, {"path", "sub/" + huge.substr(0, 200) + "/" + std::string(100, 'b')}, {"text", "x"}}
             .dump(),
         404, "no file sub/" + std::string(60, 'a') + "\u2026 (305 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::HttpAnswer answer = box.request(Door::Admin, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body.substr(0, 300);
        EXPECT_EQ(errorMessage(answer), c.message);
        // The bound covers the whole body, so a second copy of the text beside the message would
        // show too.
        EXPECT_LT(answer.body.size(), 300u);
        // A device is refused or answered alike, never with the text whole.
        const testing::HttpAnswer device = box.request(Door::Device, c.method, c.target, c.body);
        // Only the size is checked, as a device's status and message may differ from the admin's.
        EXPECT_LT(device.body.size(), 300u) << device.body.substr(0, 300);
    }
}

// Up to 256 bytes a text stays whole; from 257 on it is cut to at most 64 bytes, not to 256. The
// count given is that of the text as sent: 63 + 2 + 300 = 365 in the last check, where a cut at
// byte 64 would leave half a letter and so invalid UTF-8.
TEST(EchoedText, ShortTextsWholeLongOnesCutAtACharacterWithTheirLength) {
    EXPECT_EQ(echoed("src/main.c"), "src/main.c");
    // A long path still reads whole.
    EXPECT_EQ(echoed(std::string(256, 'x')), std::string(256, 'x'));
    EXPECT_EQ(echoed(std::string(257, 'x')), std::string(64, 'x') + "\u2026 (257 bytes)");
    // 63 bytes, then a two-byte letter across the 64th: it is left out whole.
    EXPECT_EQ(echoed(std::string(63, 'x') + "\u00e9" + std::string(300, 'y')),
              std::string(63, 'x') + "\u2026 (365 bytes)");
}

}  // namespace
}  // namespace tolvan
