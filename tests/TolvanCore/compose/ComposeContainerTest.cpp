#include "TolvanCore/compose/ComposeContainer.h"

#include <gtest/gtest.h>

#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeProject.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// What docker compose v2 prints for "ps --all --format json": one object per
// line (newer releases) or one array (older ones).
constexpr const char* kWebLine =
    R"({"Command":"\"/docker-entrypoint.…\"","CreatedAt":"2024-05-02 10:00:00 +0200 CEST","ExitCode":0,)"
    R"("Health":"","ID":"3f2a","Image":"nginx:1.25","Labels":"","Name":"shop-web-1","Project":"shop",)"
    R"("Publishers":[{"URL":"0.0.0.0","TargetPort":80,"PublishedPort":8080,"Protocol":"tcp"},)"
    R"({"URL":"::","TargetPort":80,"PublishedPort":8080,"Protocol":"tcp"},)"
    R"({"URL":"","TargetPort":443,"PublishedPort":0,"Protocol":"tcp"}],)"
    R"("Service":"web","Size":"0B","State":"running","Status":"Up 3 minutes"})";
constexpr const char* kDbLine =
    R"({"ExitCode":137,"Health":"","Name":"shop-db-1","Publishers":null,"Service":"db","State":"exited",)"
    R"("Status":"Exited (137) 2 hours ago"})";

TEST(ComposeContainer, ReadsLinesAndArraysAlike) {
    const std::vector<ComposeContainer> expected = {
        {"shop-web-1", "web", "running", "", 0, "Up 3 minutes", {{"0.0.0.0", 8080, 80, "tcp"}}},
        {"shop-db-1", "db", "exited", "", 137, "Exited (137) 2 hours ago", {}},
    };
    const std::string lines = std::string(kWebLine) + "\n" + kDbLine + "\n";
    const std::string array = std::string("[") + kWebLine + "," + kDbLine + "]";
    EXPECT_EQ(ComposeContainer::parse(lines), expected);
    EXPECT_EQ(ComposeContainer::parse(array), expected);
    EXPECT_EQ(ComposeContainer::parse("WARN[0000] the attribute `version` is obsolete\r\n" + lines), expected);
    EXPECT_TRUE(ComposeContainer::parse("").empty());
    EXPECT_TRUE(ComposeContainer::parse("  \n").empty());
    EXPECT_TRUE(ComposeContainer::parse("not json").empty());
}

TEST(ComposeContainer, ABadRecordCostsItsLineOrTheWholeArray) {
    const std::string bad = R"({"Service":"api","ExitCode":"1"})";
    const std::string lines = std::string(kWebLine) + "\n" + bad + "\n  " + kDbLine + "\n" + kDbLine;
    const auto fromLines = ComposeContainer::parse(lines);
    ASSERT_EQ(fromLines.size(), 2u);  // the indented line is passed over too
    EXPECT_EQ(fromLines[0].service, "web");
    EXPECT_EQ(fromLines[1].service, "db");
    EXPECT_TRUE(ComposeContainer::parse("[" + std::string(kWebLine) + "," + bad + "]").empty());

    const auto sparse =
        ComposeContainer::parse(R"({"Service":"x","Publishers":[{"TargetPort":5432,"PublishedPort":15432}]})"
                                "\n"
                                R"({"Name":"no-service"})");
    ASSERT_EQ(sparse.size(), 1u);
    EXPECT_EQ(sparse[0], (ComposeContainer{"x", "x", "", "", 0, "", {{std::nullopt, 15432, 5432, "tcp"}}}));
}

TEST(ComposeContainer, StateWordsBecomeStates) {
    const struct {
        const char* state;
        const char* health;
        ComposeState expected;
    } cases[] = {
        {"Running", "Starting", ComposeState::Starting},
        {"running", "healthy", ComposeState::Running},
        {"running", "unhealthy", ComposeState::Unhealthy},
        {"running", "odd", ComposeState::Running},
        // clang-format off
        {"restarting", "", ComposeState::Restarting},      {"paused", "", ComposeState::Paused},
        {"created", "", ComposeState::Created},            {"removing", "", ComposeState::Dead},
        {"dead", "", ComposeState::Dead},                  {"exited", "", ComposeState::Exited},
        {"", "", ComposeState::Exited},                    {"frozen", "", ComposeState::Exited},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + "/" + c.health);
        ComposeContainer container;
        container.state = c.state;
        container.health = c.health;
        EXPECT_EQ(container.serviceState(), c.expected);
    }
}

ComposeProject shop() {
    ComposeServiceSpec web;
    web.name = "web";
    web.workingDir = "/app";
    web.mounts = {{"/p", "/app", false}};
    web.ports = {{std::nullopt, 1, 2, "tcp"}};  // declared ports never show without a container
    ComposeServiceSpec db;
    db.name = "db";
    return ComposeProject{"/p", {"compose.yaml"}, "shop", {web, db}, "compose.override.yaml: line 2: x"};
}

TEST(ComposeStatus, AssemblesDeclaredServicesThenContainerOnlyOnes) {
    const auto containers = ComposeContainer::parse(std::string(kDbLine) + "\n" + kWebLine + "\n" +
                                                    R"({"Service":"web","State":"exited","Name":"shop-web-2"})" + "\n" +
                                                    R"({"Service":"extra","State":"running","Name":"e1"})" + "\n" +
                                                    R"({"Service":"extra","State":"exited","Name":"e2"})");
    const ComposeStatus status = ComposeStatus::assemble("shop", shop(), containers, std::nullopt);
    EXPECT_TRUE(status.live);
    EXPECT_EQ(status.problem, "compose.override.yaml: line 2: x");
    ASSERT_EQ(status.services.size(), 3u);
    EXPECT_EQ(status.services[0].name, "web");
    EXPECT_EQ(status.services[0].state, ComposeState::Running);
    EXPECT_EQ(status.services[0].workingDir, "/app");
    EXPECT_EQ(status.services[0].ports, (std::vector<ComposePort>{{"0.0.0.0", 8080, 80, "tcp"}}));
    EXPECT_EQ(status.services[1].label(), "exited (137)");
    EXPECT_EQ(status.services[2].name, "extra");
    EXPECT_EQ(status.services[2].state, ComposeState::Running);
    EXPECT_TRUE(status.services[2].mounts.empty());
    EXPECT_EQ(status.servicePublishing("LOCALHOST", 8080), &status.services[0]);

    const ComposeStatus empty = ComposeStatus::assemble("shop", shop(), std::vector<ComposeContainer>{}, std::nullopt);
    EXPECT_TRUE(empty.live);
    for (const auto& s : empty.services) {
        EXPECT_EQ(s.state, ComposeState::NotCreated);
        EXPECT_EQ(s.label(), "not created");
        EXPECT_TRUE(s.ports.empty());
    }
    const ComposeStatus missing = ComposeStatus::assemble("shop", shop(), std::nullopt, "docker is not installed");
    EXPECT_FALSE(missing.live);
    EXPECT_EQ(missing.problem, "docker is not installed");
    EXPECT_EQ(missing.services.size(), 2u);
    EXPECT_EQ(
        encodeJson(ComposeStatus::assemble("r", ComposeProject{"/p", {}, {}, {}, {}}, std::nullopt, std::nullopt)),
        R"({"files":[],"live":false,"path":"/p","root":"r","services":[]})");
}

TEST(ComposeActionRequest, VerbsAreStrictLowerCase) {
    EXPECT_THROW(decodeJson<ComposeActionRequest>(R"({"root":"r","service":"web","verb":"Restart"})"), DecodeError);
    EXPECT_THROW(decodeJson<ComposeActionRequest>(R"({"root":"r","service":"web"})"), DecodeError);
    EXPECT_EQ(decodeJson<ComposeActionRequest>(R"({"root":"r","service":"web","verb":"restart"})"),
              (ComposeActionRequest{"r", "web", ComposeVerb::Restart}));
}

}  // namespace
}  // namespace tolvan
