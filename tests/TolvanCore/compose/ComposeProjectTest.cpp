#include "TolvanCore/compose/ComposeProject.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

ComposeProject sample() {
    ComposeServiceSpec db;
    db.name = "db";
    db.containerName = "shop-db";
    db.image = "postgres:16";
    db.ports = {{std::nullopt, 15432, 5432, "tcp"}, {"127.0.0.1", 15433, 5433, "udp"}};
    ComposeServiceSpec web;
    web.name = "web";
    web.workingDir = "/app";
    web.mounts = {{"/src/shop", "/app", false}, {"/src/shop/cfg", "/etc/cfg", true}};
    return ComposeProject{"/src/shop", {"compose.yaml", "compose.override.yaml"}, "shop", {db, web}, std::nullopt};
}

TEST(ComposeProject, MatchesGoldenText) {
    EXPECT_EQ(encodeJson(sample()),
              R"({"dir":"/src/shop","files":["compose.yaml","compose.override.yaml"],"name":"shop","services":[)"
              R"({"containerName":"shop-db","image":"postgres:16","mounts":[],"name":"db","ports":[)"
              R"({"proto":"tcp","published":15432,"target":5432},)"
              R"({"host":"127.0.0.1","proto":"udp","published":15433,"target":5433}]},)"
              R"({"mounts":[{"readOnly":false,"source":"/src/shop","target":"/app"},)"
              R"({"readOnly":true,"source":"/src/shop/cfg","target":"/etc/cfg"}],"name":"web","ports":[],)"
              R"("workingDir":"/app"}]})");
}

TEST(ComposeProject, RoundTrips) {
    ComposeProject broken{"/x", {"compose.yml"}, std::nullopt, {}, "compose.yml: line 3: bad indentation"};
    for (const ComposeProject& p : {sample(), broken, ComposeProject{}}) {
        SCOPED_TRACE(encodeJson(p));
        EXPECT_EQ(decodeJson<ComposeProject>(encodeJson(p)), p);
    }
    EXPECT_THROW(decodeJson<ComposeServiceSpec>(R"({"name":"db","mounts":[]})"), DecodeError);  // no ports
    EXPECT_THROW(decodeJson<ComposePort>(R"({"published":1,"target":2})"), DecodeError);        // no proto
}

TEST(ComposeServiceSpec, PublishedPortIsTheFirstTcpEntryForTheTarget) {
    ComposeServiceSpec s;
    s.ports = {{std::nullopt, 1000, 80, "udp"},
               {std::nullopt, 1001, 80, "TCP"},
               {std::nullopt, 1002, 80, "tcp"},
               {std::nullopt, 1003, 80, "tcp"}};
    EXPECT_EQ(s.publishedPort(80), 1002);
    EXPECT_EQ(s.publishedPort(81), std::nullopt);
}

}  // namespace
}  // namespace tolvan
