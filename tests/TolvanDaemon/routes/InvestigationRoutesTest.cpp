#include "TolvanCore/workspace/Investigation.h"

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::errorMessage;

using testing::RunningBox;
using Door = RunningBox::Door;

Investigation create(RunningBox& box, const std::string& body = R"({"title":"Slow orders"})") {
    auto answer = box.request(Door::Admin, "POST", "/v1/investigations", body);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return decodeJson<Investigation>(answer.body);
}

TEST(InvestigationRoutes, CreateListReadSaveDelete) {
    RunningBox box;
    const Investigation made = create(box);
    EXPECT_EQ(made.project, "default");  // no project named: the first by name

    auto list = box.request(Door::Device, "GET", "/v1/investigations");
    ASSERT_EQ(list.status, 200);
    const auto summaries = decodeJson<std::vector<InvestigationSummary>>(list.body);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].title, "Slow orders");
    EXPECT_EQ(box.request(Door::Device, "GET", "/v1/investigations?project=default").status, 200);

    const std::string path = "/v1/investigations/" + made.id.text();
    auto read = box.request(Door::Agent, "GET", path);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(decodeJson<Investigation>(read.body), made);

    Investigation changed = made;
    changed.title = "Slow orders, found";
    auto saved = box.request(Door::Device, "PUT", path, encodeJson(changed));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const auto stored = decodeJson<Investigation>(saved.body);
    EXPECT_EQ(stored.title, "Slow orders, found");
    EXPECT_EQ(stored.revision.value_or(0), made.revision.value_or(0) + 1);

    // The first save's revision is now stale.
    auto stale = box.request(Door::Device, "PUT", path, encodeJson(changed));
    EXPECT_EQ(stale.status, 409);

    EXPECT_EQ(box.request(Door::Agent, "DELETE", path).status, 403);
    EXPECT_EQ(box.request(Door::Device, "DELETE", path).status, 204);
    EXPECT_EQ(box.request(Door::Device, "GET", path).status, 404);
    EXPECT_EQ(box.request(Door::Device, "DELETE", path).status, 404);
}

TEST(InvestigationRoutes, RefusesBadRequests) {
    RunningBox box;
    const Investigation made = create(box);
    const std::string path = "/v1/investigations/" + made.id.text();
    Investigation other = made;
    other.id = Uuid::random();
    struct Case {
        const char* name;
        const char* method;
        std::string target;
        std::string body;
        int status;
        std::string message;
    } cases[] = {
        {"unknown project in the query", "GET", "/v1/investigations?project=nope", "", 404, "no project nope"},
        {"empty project in the query", "GET", "/v1/investigations?project=", "", 404, ""},
        {"unknown project in the body", "POST", "/v1/investigations", R"({"title":"x","project":"nope"})", 404,
         "no project nope"},
        {"body without a title", "POST", "/v1/investigations", R"({"project":"default"})", 400, ""},
        {"id that is no uuid", "GET", "/v1/investigations/12", "", 400, "invalid id"},
        {"id that is no uuid wins over a mismatch", "PUT", "/v1/investigations/12", encodeJson(other), 400,
         "invalid id"},
        {"id differs from the path", "PUT", path, encodeJson(other), 400, "id in body does not match the path"},
        {"unknown workspace", "GET", "/v1/investigations/" + Uuid::random().text(), "", 404, ""},
        {"not JSON", "PUT", path, "{", 400, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = box.request(Door::Device, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (!c.message.empty()) {
            EXPECT_EQ(errorMessage(answer), c.message);
        }
    }
}

TEST(InvestigationRoutes, RevisionTagAnswers304OnlyForAnExactMatch) {
    RunningBox box;
    const Investigation made = create(box);
    const std::string path = "/v1/investigations/" + made.id.text();
    const std::string tag = "\"rev-" + std::to_string(made.revision.value_or(0)) + "\"";

    auto full = box.request(Door::Device, "GET", path);
    EXPECT_EQ(full.status, 200);
    EXPECT_EQ(full.header("ETag"), tag);
    EXPECT_EQ(full.header("Cache-Control"), "no-store");

    auto same = box.request(Door::Device, "GET", path, {}, "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(same.status, 304);
    EXPECT_EQ(same.header("ETag"), tag);
    EXPECT_EQ(same.header("Cache-Control"), "no-store");
    EXPECT_EQ(same.header("Content-Length"), "0");
    EXPECT_EQ(same.body, "");

    for (const std::string& held : {"W/" + tag, tag + ", \"rev-99\"", std::string("*"), std::string("\"rev-99\"")}) {
        SCOPED_TRACE(held);
        auto answer = box.request(Door::Device, "GET", path, {}, "If-None-Match: " + held + "\r\n");
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("ETag"), tag);
    }
}

// "open" takes the files' edits from other devices, "closed" does not; both
// projects are on disk before the box starts.
void writeSharingProjects(const std::filesystem::path& data) {
    std::vector<Project> projects{
        Project::make("closed", "Closed", {}, {"code"}, {}),
        Project::make("open", "Open", {}, {"docs"}, {}, false, /*remoteFileWrites=*/true),
    };
    writeFileAtomically(data / "projects.json", encodeJson(projects, true));
}

Card fileCard(const Uuid& id, const std::string& root, const std::string& draft) {
    Card card;
    card.id = id;
    card.body.value = CardBody::File{.root = root, .path = "README.md", .draft = FileDraft{.text = draft}};
    return card;
}

std::optional<std::string> draftOf(const Investigation& investigation, const std::string& root) {
    for (const Card& card : investigation.cards) {
        const auto* file = std::get_if<CardBody::File>(&card.body.value);
        if (file && file->root == root) return file->draft ? std::optional(file->draft->text) : std::nullopt;
    }
    return std::nullopt;
}

TEST(InvestigationRoutes, OtherCallersKeepTheStoredDraftsOfRootsWithoutFileEdits) {
    RunningBox box({}, writeSharingProjects);
    Investigation current = create(box, R"({"title":"Docs","project":"open"})");
    const std::string path = "/v1/investigations/" + current.id.text();
    const Uuid codeCard = Uuid::random();
    const Uuid docsCard = Uuid::random();

    struct Step {
        Door door;
        const char* draft;
        std::optional<std::string> code;  // stored draft in the root without file edits
        std::optional<std::string> docs;  // and in the one with
    } steps[] = {
        {Door::Admin, "first", "first", "first"},
        {Door::Device, "second", "first", "second"},
        {Door::Admin, "third", "third", "third"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(testing::doorName(step.door)) + " saves " + step.draft);
        Investigation sent = current;
        sent.cards = {fileCard(codeCard, "code", step.draft), fileCard(docsCard, "docs", step.draft)};
        auto answer = box.request(step.door, "PUT", path, encodeJson(sent));
        ASSERT_EQ(answer.status, 200) << answer.body;
        current = decodeJson<Investigation>(answer.body);
        EXPECT_EQ(draftOf(current, "code"), step.code);
        EXPECT_EQ(draftOf(current, "docs"), step.docs);
    }
}

TEST(RecentRoutes, ReadAndReplaceAProjectsRecentList) {
    RunningBox box;
    auto empty = box.request(Door::Agent, "GET", "/v1/recent");
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body, "[]");

    std::vector<RecentItem> items;
    for (int i = 0; i < 20; ++i) {
        items.push_back({.id = "item-" + std::to_string(i),
                         .kind = RecentItem::Kind::Sql,
                         .title = "query",
                         .openedAt = Timestamp{1'000'000 + i * 1000}});
    }
    auto put = box.request(Door::Device, "PUT", "/v1/recent?project=default", encodeJson(items));
    ASSERT_EQ(put.status, 200) << put.body;
    const auto kept = decodeJson<std::vector<RecentItem>>(put.body);
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_EQ(kept.front().id, "item-19");
    EXPECT_EQ(decodeJson<std::vector<RecentItem>>(box.request(Door::Device, "GET", "/v1/recent").body), kept);

    EXPECT_EQ(box.request(Door::Device, "PUT", "/v1/recent?project=nope", "not json").status, 404);
    EXPECT_EQ(box.request(Door::Device, "GET", "/v1/recent?project=nope").status, 404);
    EXPECT_EQ(box.request(Door::Device, "PUT", "/v1/recent", "{").status, 400);
    EXPECT_EQ(box.request(Door::Agent, "PUT", "/v1/recent", "[]").status, 403);
}

}  // namespace
}  // namespace tolvan
