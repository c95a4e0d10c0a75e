#include "TolvanCore/compose/ComposeStatus.h"

#include <gtest/gtest.h>

#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

ComposeServiceStatus web() {
    ComposeServiceStatus s;
    s.name = "web";
    s.state = ComposeState::Running;
    s.status = "Up 3 minutes";
    s.ports = {{"0.0.0.0", 8080, 80, "tcp"}};
    s.workingDir = "/app";
    s.mounts = {{"/home/u/app", "/app", false}};
    return s;
}

ComposeStatus stack() {
    ComposeStatus status;
    status.root = "app";
    status.path = "/home/u/app";
    status.files = {"compose.yaml", "compose.override.yaml"};
    status.name = "app";
    ComposeServiceStatus db;
    db.name = "db";
    db.state = ComposeState::Exited;
    db.exitCode = 137;
    db.ports = {{std::nullopt, 5432, 5432, "tcp"}, {"192.168.1.5", 5433, 5432, "tcp"}};
    status.services = {web(), db};
    status.live = true;
    return status;
}

TEST(ComposeState, WordsUpAndTolerantDecoding) {
    const struct {
        ComposeState state;
        const char* raw;
        const char* word;
        bool up;
    } cases[] = {
        {ComposeState::Running, "running", "running", true},
        {ComposeState::Starting, "starting", "starting", true},
        {ComposeState::Unhealthy, "unhealthy", "unhealthy", true},
        {ComposeState::Restarting, "restarting", "restarting", false},
        {ComposeState::Paused, "paused", "paused", false},
        {ComposeState::Exited, "exited", "exited", false},
        {ComposeState::Created, "created", "created", false},
        {ComposeState::NotCreated, "notCreated", "not created", false},
        {ComposeState::Dead, "dead", "dead", false},
    };
    ASSERT_EQ(std::size(cases), std::size(kAllComposeStates));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(kAllComposeStates[i], c.state);
        EXPECT_EQ(encodeJson(c.state), std::string("\"") + c.raw + "\"");
        EXPECT_EQ(decodeJson<ComposeState>(encodeJson(c.state)), c.state);
        EXPECT_EQ(composeStateWord(c.state), c.word);
        EXPECT_EQ(isUp(c.state), c.up);
        EXPECT_EQ(composeStateFromRaw(c.raw), c.state);
    }
    EXPECT_EQ(decodeJson<ComposeState>(R"("frozen")"), ComposeState::Exited);
    EXPECT_EQ(composeStateFromRaw("frozen"), std::nullopt);
    EXPECT_EQ(composeStateFromRaw("not created"), std::nullopt);
    EXPECT_THROW(decodeJson<ComposeState>("0"), DecodeError);
}

TEST(ComposeStatusCoding, GoldenAndRoundTrips) {
    ComposeStatus bare;
    bare.root = "docs";
    bare.path = "/home/u/docs";
    EXPECT_EQ(encodeJson(bare), R"({"files":[],"live":false,"path":"/home/u/docs","root":"docs","services":[]})");

    const char* golden =
        R"({"files":["compose.yaml","compose.override.yaml"],"live":true,"name":"app","path":"/home/u/app",)"
        R"("root":"app","services":[{"mounts":[{"readOnly":false,"source":"/home/u/app","target":"/app"}],)"
        R"("name":"web","ports":[{"host":"0.0.0.0","proto":"tcp","published":8080,"target":80}],)"
        R"("state":"running","status":"Up 3 minutes","workingDir":"/app"},{"exitCode":137,"mounts":[],)"
        R"("name":"db","ports":[{"proto":"tcp","published":5432,"target":5432},{"host":"192.168.1.5",)"
        R"("proto":"tcp","published":5433,"target":5432}],"state":"exited"}]})";
    EXPECT_EQ(encodeJson(stack()), golden);
    ComposeStatus troubled = stack();
    troubled.live = false;
    troubled.problem = "docker is not installed";
    troubled.name.reset();
    for (const auto& s : {bare, stack(), troubled}) EXPECT_EQ(decodeJson<ComposeStatus>(encodeJson(s)), s);

    Json j = Json::parse(golden);
    j["name"] = nullptr;
    j["services"][0]["state"] = "frozen";
    const auto decoded = decodeJson<ComposeStatus>(j.dump());
    EXPECT_EQ(decoded.name, std::nullopt);
    EXPECT_EQ(decoded.services[0].state, ComposeState::Exited);
    for (const char* key : {"root", "path", "files", "services", "live"}) {
        SCOPED_TRACE(key);
        Json missing = Json::parse(golden);
        missing.erase(key);
        EXPECT_THROW(decodeJson<ComposeStatus>(missing.dump()), DecodeError);
    }
    Json noPorts = Json::parse(golden);
    noPorts["services"][0].erase("ports");
    EXPECT_THROW(decodeJson<ComposeStatus>(noPorts.dump()), DecodeError);
}

TEST(ComposeServiceStatus, LabelsAndSpec) {
    ComposeServiceStatus s = web();
    EXPECT_EQ(s.label(), "running");
    s.state = ComposeState::Exited;
    EXPECT_EQ(s.label(), "exited");
    s.exitCode = 137;
    EXPECT_EQ(s.label(), "exited (137)");
    s.state = ComposeState::NotCreated;
    EXPECT_EQ(s.label(), "not created");

    ComposeServiceSpec spec;
    spec.name = "web";
    spec.workingDir = "/app";
    spec.mounts = web().mounts;
    spec.image = "nginx";
    spec.ports = {{std::nullopt, 8080, 80, "tcp"}};
    const auto declared = ComposeServiceStatus::declared(spec);
    EXPECT_EQ(declared.state, ComposeState::NotCreated);
    EXPECT_TRUE(declared.ports.empty());  // declared ports come only from a container
    EXPECT_EQ(declared.label(), "not created");
    const ComposeServiceSpec back = web().spec();
    EXPECT_EQ(back.name, "web");
    EXPECT_EQ(back.workingDir, "/app");
    EXPECT_EQ(back.mounts, web().mounts);
    EXPECT_FALSE(back.image);
    EXPECT_TRUE(back.ports.empty());
}

TEST(ComposePort, LabelsAndHostMatching) {
    EXPECT_EQ((ComposePort{std::nullopt, 8080, 80, "tcp"}.label()), "8080\u219280");
    EXPECT_EQ((ComposePort{std::nullopt, 53, 53, "udp"}.label()), "53\u219253/udp");
    const struct {
        std::optional<std::string> bound;
        const char* host;
        std::int64_t port;
        bool matches;
    } cases[] = {
        {"0.0.0.0", "LOCALHOST", 5432, true},      {std::nullopt, "localhost", 5432, true},
        {"::1", "localhost", 5432, true},          {"", "127.0.0.1", 5432, true},
        {"192.168.1.5", "localhost", 5432, false}, {"0.0.0.0", "db.example", 5432, false},
        {"db.example", "db.example", 5432, true},  {"db.example", "DB.example", 5432, false},
        {"0.0.0.0", "localhost", 5433, false},     {std::nullopt, "", 5432, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " on " + c.bound.value_or("(none)"));
        EXPECT_EQ((ComposePort{c.bound, 5432, 5432, "tcp"}.matches(c.host, c.port)), c.matches);
    }
}

TEST(ComposeStatus, Lookups) {
    const ComposeStatus status = stack();
    EXPECT_TRUE(status.hasCompose());
    EXPECT_FALSE(ComposeStatus{}.hasCompose());
    ASSERT_NE(status.service("db"), nullptr);
    EXPECT_EQ(status.service("db")->exitCode, 137);
    EXPECT_EQ(status.service("DB"), nullptr);
    ASSERT_NE(status.servicePublishing("localhost", 5432), nullptr);
    EXPECT_EQ(status.servicePublishing("localhost", 5432)->name, "db");
    EXPECT_EQ(status.servicePublishing("localhost", 8080)->name, "web");
    EXPECT_EQ(status.servicePublishing("localhost", 5433), nullptr);  // bound to another address
    EXPECT_EQ(status.servicePublishing("192.168.1.5", 5433)->name, "db");
}

TEST(ComposeActionRequestCoding, VerbsAreStrict) {
    const ComposeActionRequest request{"r", "web", ComposeVerb::Restart};
    EXPECT_EQ(encodeJson(request), R"({"root":"r","service":"web","verb":"restart"})");
    EXPECT_EQ(decodeJson<ComposeActionRequest>(R"({"root":"r","service":"web","verb":"restart"})"), request);
    for (const char* bad :
         {R"({"root":"r","service":"web","verb":"Restart"})", R"({"root":"r","service":"web","verb":""})",
          R"({"root":"r","service":"web"})", R"({"root":"r","verb":"stop"})", R"({"service":"web","verb":"stop"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<ComposeActionRequest>(bad), DecodeError);
    }
    const char* names[] = {"start", "stop", "restart"};
    for (std::size_t i = 0; i < std::size(kAllComposeVerbs); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(composeVerbName(kAllComposeVerbs[i]), names[i]);
        EXPECT_EQ(composeVerbFromName(names[i]), kAllComposeVerbs[i]);
        const ComposeActionRequest r{"a", "b", kAllComposeVerbs[i]};
        EXPECT_EQ(decodeJson<ComposeActionRequest>(encodeJson(r)), r);
    }
    EXPECT_EQ(composeVerbFromName("STOP"), std::nullopt);
}

}  // namespace
}  // namespace tolvan
