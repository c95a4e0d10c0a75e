#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/database/HistoryStore.h"
#include "TolvanDaemon/database/SnippetStore.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/routes/Routes.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::errorMessage;

using testing::RunningBox;
using Door = RunningBox::Door;

// A box whose history routes run over a store of `entries` entries, the
// oldest first: entry i runs "select i" on connection "c<i % 2>".
struct HistoryBox {
    explicit HistoryBox(int entries)
        : box([this](Daemon::Listener, RouteGroup& v1, const DaemonServices& services) {
              if (!history) history = std::make_shared<HistoryStore>(services.dataDir / "history-test");
              registerHistoryRoutes(v1, history);
          }) {
        for (int i = 0; i < entries; ++i) {
            history->record({.connection = "c" + std::to_string(i % 2),
                             .sql = "select " + std::to_string(i),
                             .startedAt = Timestamp{i}});
        }
    }

    std::vector<HistoryEntry> list(const std::string& query) {
        auto answer = box.request(Door::Agent, "GET", "/v1/history" + query);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return decodeJson<std::vector<HistoryEntry>>(answer.body);
    }

    std::shared_ptr<HistoryStore> history;
    RunningBox box;
};

TEST(HistoryRoutes, ListBoundsAndFilters) {
    HistoryBox box(5010);
    struct Case {
        const char* query;
        std::size_t count;
        const char* newest;
    } cases[] = {
        {"", 200, "select 5009"},
        {"?limit=abc", 200, "select 5009"},
        {"?limit=12x", 200, "select 5009"},
        {"?limit=0", 1, "select 5009"},
        {"?limit=-3", 1, "select 5009"},
        {"?limit=7", 7, "select 5009"},
        {"?limit=100000", 5000, "select 5009"},
        {"?connection=&limit=3", 3, "select 5009"},
        {"?connection=c0&limit=3", 3, "select 5008"},
        {"?q=select%2050&limit=100", 21, "select 5009"},  // 50, 500-509, 5000-5009
        {"?q=%20%20&limit=2", 2, "select 5009"},          // a blank text filters nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto entries = box.list(c.query);
        ASSERT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries.front().sql, c.newest);
    }
}

TEST(HistoryRoutes, DeleteAndClear) {
    HistoryBox box(4);
    const auto newest = box.list("?limit=1").front();

    struct Case {
        const char* name;
        std::string target;
        int status;
        const char* message;
        std::size_t left;
    } cases[] = {
        {"an id that is no UUID", "/v1/history/nope", 400, "invalid id", 4},
        {"an unknown entry", "/v1/history/6F9619FF-8B86-D011-B42D-00C04FC964FF", 404,
         "no history entry 6F9619FF-8B86-D011-B42D-00C04FC964FF", 4},
        {"one entry", "/v1/history/" + newest.id.text(), 204, nullptr, 3},
        {"one connection", "/v1/history?connection=c1", 204, nullptr, 2},
        {"an empty connection clears all", "/v1/history?connection=", 204, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = box.box.request(Door::Device, "DELETE", c.target);
        EXPECT_EQ(answer.status, c.status);
        if (c.message) {
            EXPECT_EQ(errorMessage(answer), c.message);
        } else {
            EXPECT_EQ(answer.body, "");
        }
        EXPECT_EQ(box.list("").size(), c.left);
    }
    // Only reads reach the store from the agent socket.
    EXPECT_EQ(box.box.request(Door::Agent, "DELETE", "/v1/history").status, 403);
}

TEST(HistoryRoutes, SnippetsAreListedSavedAndRendered) {
    RunningBox box;
    for (const char* name : {"gamma", "Beta", "alpha"}) {
        const Snippet snippet{.id = Snippet::slug(name), .name = name, .sql = "select 1"};
        auto saved = box.request(Door::Device, "PUT", "/v1/snippets/" + snippet.id, encodeJson(snippet));
        ASSERT_EQ(saved.status, 200) << saved.body;
        EXPECT_EQ(decodeJson<Snippet>(saved.body), snippet);
    }
    auto listed = box.request(Door::Agent, "GET", "/v1/snippets");
    ASSERT_EQ(listed.status, 200);
    std::vector<std::string> names;
    for (const Snippet& s : decodeJson<std::vector<Snippet>>(listed.body)) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "gamma"}));

    struct Case {
        const char* name;
        Door door;
        const char* method;
        const char* target;
        std::string body;
        int status;
        std::string answer;  // the error message, or the body's JSON
    } cases[] = {
        {"read one", Door::Agent, "GET", "/v1/snippets/beta", "", 200,
         R"({"id":"beta","name":"Beta","sql":"select 1"})"},
        {"read an unknown one", Door::Agent, "GET", "/v1/snippets/nope", "", 404, "no snippet nope"},
        {"path and body disagree", Door::Device, "PUT", "/v1/snippets/alpha",
         R"({"id":"beta","name":"B","sql":"select 2"})", 400, "id in body does not match the path"},
        {"an id that is no slug", Door::Device, "PUT", "/v1/snippets/Bad%20Id",
         R"({"id":"Bad Id","name":"B","sql":"select 2"})", 400, "snippet id must be a slug: a-z, 0-9 and -"},
        {"no sql", Door::Device, "PUT", "/v1/snippets/empty", R"({"id":"empty","name":"E","sql":"  "})", 400,
         "the snippet has no sql"},
        {"a body that is no snippet", Door::Device, "PUT", "/v1/snippets/x", R"({"id":"x"})", 400, ""},
        {"render without a kind", Door::Device, "POST", "/v1/snippets/render",
         R"({"sql":"select {{a}}, {{b}}","values":{"a":"1","b":"x"}})", 200,
         R"({"params":["1","x"],"sql":"select $1, $2"})"},
        {"render for sqlite", Door::Admin, "POST", "/v1/snippets/render",
         R"({"sql":"select {{a}}","values":{"a":"1"},"kind":"sqlite"})", 200, R"({"params":["1"],"sql":"select ?1"})"},
        {"render for an unknown kind", Door::Device, "POST", "/v1/snippets/render",
         R"({"sql":"select {{a}}","values":{"a":"1"},"kind":"oracle"})", 200, R"({"params":["1"],"sql":"select $1"})"},
        {"render refused", Door::Device, "POST", "/v1/snippets/render",
         R"({"sql":"select {{a}}, $1","values":{"a":"1"}})", 400, "use either {{name}} placeholders or $1, not both"},
        {"render on the agent socket", Door::Agent, "POST", "/v1/snippets/render", R"({"sql":"select 1","values":{}})",
         403, ""},
        {"delete from the agent socket", Door::Agent, "DELETE", "/v1/snippets/beta", "", 403, ""},
        {"delete", Door::Device, "DELETE", "/v1/snippets/beta", "", 204, ""},
        {"delete again", Door::Device, "DELETE", "/v1/snippets/beta", "", 404, "no snippet beta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = box.request(c.door, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (c.answer.empty()) continue;
        if (c.status == 200) {
            EXPECT_EQ(parseJson(answer.body), parseJson(c.answer));
        } else {
            EXPECT_EQ(errorMessage(answer), c.answer);
        }
    }
    // Nothing refused was stored.
    auto after = decodeJson<std::vector<Snippet>>(box.request(Door::Agent, "GET", "/v1/snippets").body);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].sql, "select 1");
}

}  // namespace
}  // namespace tolvan
