/*
 * Calls the storage routes of a running box over HTTP: the report, the two clean-ups and the
 * storage rules. Each test starts a box of its own, and the door changes from call to call, so the
 * statuses also show who may do what.
 */
#include <gtest/gtest.h>

#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/json/RecordCoding.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::RunningBox;
using Door = RunningBox::Door;

TEST(StorageRoutes, ReportAndCleanUpAnswerTheirRecords) {
    RunningBox box;
    auto report = box.request(Door::Agent, "GET", "/v1/storage");
    ASSERT_EQ(report.status, 200) << report.body;
    EXPECT_NO_THROW(decodeJson<StorageReport>(report.body));

    // Neither clean-up reads its body.
    auto cleaned = box.request(Door::Device, "POST", "/v1/storage/clean-disk", "not json");
    ASSERT_EQ(cleaned.status, 200) << cleaned.body;
    // The disk answer must equal a default record, while the memory answer below need only decode.
    EXPECT_EQ(decodeJson<DiskCleaned>(cleaned.body), DiskCleaned{});
    auto freed = box.request(Door::Admin, "POST", "/v1/storage/free-memory", "not json");
    ASSERT_EQ(freed.status, 200) << freed.body;
    EXPECT_NO_THROW(decodeJson<MemoryFreed>(freed.body));

    // The agent read the report above, yet the clean-up that answered the device with 200 is
    // refused to it.
    EXPECT_EQ(box.request(Door::Agent, "POST", "/v1/storage/clean-disk").status, 403);
}

TEST(StorageRoutes, RulesAreCheckedBeforeAnythingIsKept) {
    RunningBox box;
    struct Case {
        const char* body;
        int status;
        const char* message;
    } cases[] = {
        {R"({"cacheDays":0})", 400, "keep caches at least a day"},
        {R"({"closedProjectMinutes":0,"cacheDays":3})", 400, "keep closed projects at least a minute"},
        {R"({"cacheDays":"many"})", 400, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto answer = box.request(Door::Device, "PUT", "/v1/storage/rules", c.body);
        EXPECT_EQ(answer.status, c.status);
        // A null message leaves the wording open and checks the status alone, as for the text
        // given where a number belongs.
        if (c.message) {
            EXPECT_EQ(parseJson(answer.body)["error"]["message"], c.message);
        }
    }
}

}  // namespace
}  // namespace tolvan
