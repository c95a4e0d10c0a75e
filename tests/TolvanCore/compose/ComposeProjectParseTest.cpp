#include "TolvanCore/compose/ComposeProject.h"

#include <gtest/gtest.h>

#include "TolvanCore/compose/ComposeFiles.h"
#include "TolvanCore/compose/MiniYAML.h"

namespace tolvan {
namespace {

using Files = std::vector<ComposeProject::File>;
const ComposeProject::Environment kEnv = {{"PWD", "/p"}, {"HOST_PORT", "8080"}, {"DATA", "./data"}};

TEST(ComposeFiles, FindsOneBaseAndOneOverride) {
    const struct {
        std::set<std::string> present;
        std::vector<std::string> files;
    } cases[] = {
        {{"compose.yml", "docker-compose.yaml"}, {"compose.yml"}},
        {{"compose.override.yaml"}, {}},
        {{"compose.yaml", "docker-compose.override.yml"}, {"compose.yaml", "docker-compose.override.yml"}},
        {{"docker-compose.yml", "compose.override.yml", "compose.override.yaml"},
         {"docker-compose.yml", "compose.override.yaml"}},
        {{"Compose.yaml"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ComposeFiles::find(c.present), c.files);
    EXPECT_EQ(ComposeFiles::allNames().size(), 8u);
}

TEST(ComposeProject, ReadsShortAndLongPorts) {
    const struct {
        const char* yaml;
        std::vector<ComposePort> ports;
    } cases[] = {
        {"8080:80", {{std::nullopt, 8080, 80, "tcp"}}},
        {"127.0.0.1:8080:80/UDP", {{"127.0.0.1", 8080, 80, "udp"}}},
        {"\"[::1]:8080:80\"", {{"::1", 8080, 80, "tcp"}}},
        {"8000-8002:80-82",
         {{std::nullopt, 8000, 80, "tcp"}, {std::nullopt, 8001, 81, "tcp"}, {std::nullopt, 8002, 82, "tcp"}}},
        {"8000-8001:80", {}},
        {"\"80\"", {}},
        {"9000-10000:9000-10000", {}},
        {"\"${HOST_PORT}:80\"", {{std::nullopt, 8080, 80, "tcp"}}},
        {"\":8080:80\"", {{std::nullopt, 8080, 80, "tcp"}}},
        {"\"8080 - 8081:80-81\"", {}},
        {"0:80", {}},
        {"1:2:3:4", {}},
        {"{target: 80, published: \"8080\", host_ip: 127.0.0.1, protocol: UDP}", {{"127.0.0.1", 8080, 80, "udp"}}},
        {"{target: 80}", {}},
        {"{target: 80, published: 8080-8081}", {}},
        {"{target: x, published: 8080}", {}},
        {"{target: \"+80\", published: 8080, host_ip: \"\"}", {{std::nullopt, 8080, 80, "tcp"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        const YAMLValue item = MiniYAML::parse(std::string("- ") + c.yaml).items.at(0);
        EXPECT_EQ(ComposeProject::ports(item, kEnv), c.ports);
    }
}

TEST(ComposeProject, ReadsBindMountsOnly) {
    const struct {
        const char* yaml;
        std::optional<ComposeMount> mount;
    } cases[] = {
        {"./data:/var/lib/data:ro,z", ComposeMount{"/p/data", "/var/lib/data", true}},
        {"db-data:/var/lib/x", std::nullopt},
        {"~/src:/src", ComposeMount{"/home/u/src", "/src", false}},
        {"/abs/../x:/x:rw", ComposeMount{"/x", "/x", false}},
        {"..:/up", ComposeMount{"/", "/up", false}},
        {"\"${DATA}:/d\"", ComposeMount{"/p/data", "/d", false}},
        {"/only", std::nullopt},
        {"{type: bind, source: ./src, target: /app, read_only: \"YES\"}", ComposeMount{"/p/src", "/app", true}},
        {"{type: bind, source: src, target: /app}", ComposeMount{"/p/src", "/app", false}},
        {"{type: volume, source: v, target: /app}", std::nullopt},
        {"{source: ./src, target: /app}", std::nullopt},
        {"{type: bind, target: /app}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        const YAMLValue item = MiniYAML::parse(std::string("- ") + c.yaml).items.at(0);
        EXPECT_EQ(ComposeProject::mount(item, "/p", kEnv, std::string("/home/u")), c.mount);
    }
    EXPECT_EQ(ComposeProject::hostPath("~", "/p", std::nullopt), "/p/~");
}

TEST(ComposeProject, OverrideFilesAddPortsAndReplaceMountsByTarget) {
    const Files files = {
        {"compose.yaml",
         "name: ${PROJECT:-shop}\n"
         "services:\n"
         "  web:\n"
         "    image: nginx\n"
         "    working_dir: /app\n"
         "    ports: [\"8080:80\"]\n"
         "    volumes:\n"
         "      - ./src:/src\n"
         "      - ./cfg:/etc/cfg:ro\n"
         "  db:\n"
         "  bare: 7\n"},
        {"compose.override.yaml",
         "services:\n"
         "  web:\n"
         "    container_name: shop-web\n"
         "    ports: [\"8080:80\", \"9229:9229\"]\n"
         "    volumes:\n"
         "      - ./other:/src\n"
         "  worker:\n"
         "    image: busybox\n"},
    };
    const ComposeProject p = ComposeProject::parse("/p/./x/..", files, kEnv, std::nullopt);
    EXPECT_EQ(p.dir, "/p");
    EXPECT_EQ(p.files, (std::vector<std::string>{"compose.yaml", "compose.override.yaml"}));
    EXPECT_EQ(p.name, "shop");
    EXPECT_EQ(p.problem, std::nullopt);
    ASSERT_EQ(p.services.size(), 4u);
    const ComposeServiceSpec& web = p.services[0];
    EXPECT_EQ(web.name, "web");
    EXPECT_EQ(web.image, "nginx");
    EXPECT_EQ(web.containerName, "shop-web");
    EXPECT_EQ(web.workingDir, "/app");
    EXPECT_EQ(web.ports,
              (std::vector<ComposePort>{{std::nullopt, 8080, 80, "tcp"}, {std::nullopt, 9229, 9229, "tcp"}}));
    EXPECT_EQ(web.mounts, (std::vector<ComposeMount>{{"/p/cfg", "/etc/cfg", true}, {"/p/other", "/src", false}}));
    EXPECT_EQ(p.services[1].name, "db");
    EXPECT_EQ(p.services[2].name, "bare");
    EXPECT_EQ(p.services[3].name, "worker");
    EXPECT_EQ(p.service("worker")->image, "busybox");
    EXPECT_EQ(p.service("nope"), nullptr);
}

TEST(ComposeProject, AFileTheReaderRejectsBecomesAProblem) {
    const Files files = {{"compose.yaml", "services:\n  web:\n    image: x\n  a:b\n"},
                         {"compose.override.yaml", "services: {db: {image: \"pg}\n"},
                         {"extra.yaml", "just text"}};
    const ComposeProject p = ComposeProject::parse("/p", files, kEnv, std::nullopt);
    EXPECT_EQ(p.files.size(), 3u);
    EXPECT_TRUE(p.services.empty());
    EXPECT_EQ(p.problem,
              "compose.yaml: line 4: expected `key: value`; compose.override.yaml: line 1: an unclosed quote");
}

TEST(ComposeServiceSpec, MapsHostFoldersIntoTheContainer) {
    ComposeServiceSpec spec;
    spec.mounts = {{"/p", "/app", false}, {"/p/sub", "/code", false}, {"/q/t", "/trail/", false}};
    const struct {
        const char* host;
        std::optional<std::string> container;
    } cases[] = {
        {"/p/sub/x", "/code/x"},      {"/p", "/app"},         {"/q", std::nullopt},
        {"/p/./sub/../y/", "/app/y"}, {"/q/t/x", "/trail/x"}, {"/pp", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(spec.containerPath(c.host), c.container);
    }
    ComposeServiceSpec root;
    root.mounts = {{"/", "/", false}};
    EXPECT_EQ(root.containerPath("/a/b"), "/a/b");
    EXPECT_EQ(ComposeServiceSpec::normalize(""), "/");
    EXPECT_EQ(ComposeServiceSpec::normalize("a/./b/../c/"), "/a/c");
    EXPECT_EQ(ComposeServiceSpec::normalize("/../.."), "/");
}

}  // namespace
}  // namespace tolvan
