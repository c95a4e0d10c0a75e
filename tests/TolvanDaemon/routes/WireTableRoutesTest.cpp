// Every operation of the client's wire tables reaches a route of the box at
// the method and path its row gives: the box answers it as its own (a record,
// or a refusal with its error body), never as a path it does not know (404
// with an empty body) or a method it does not take there (405).

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/client/wire/DeviceWire.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/workspace/Investigation.h"
#include "tests/TolvanDaemon/routes/RunningBox.h"

namespace tolvan {
namespace {

using testing::RunningBox;

#define TOLVAN_TEST_ROW(C, kind, Ret, name, Req, method, path, query, params, args) &wire::name,

const std::vector<const WireRoute*> kRows = {
    TOLVAN_WORKSPACE_WIRE(TOLVAN_TEST_ROW, _) TOLVAN_DATABASE_WIRE(TOLVAN_TEST_ROW, _)
            TOLVAN_DBWRITE_WIRE(TOLVAN_TEST_ROW, _) TOLVAN_HISTORY_WIRE(TOLVAN_TEST_ROW, _)
                TOLVAN_GIT_WIRE(TOLVAN_TEST_ROW, _) TOLVAN_GITACTION_WIRE(TOLVAN_TEST_ROW, _)
                    TOLVAN_FILES_WIRE(TOLVAN_TEST_ROW, _) TOLVAN_SYMBOLS_WIRE(TOLVAN_TEST_ROW, _)
                        TOLVAN_SHELL_WIRE(TOLVAN_TEST_ROW, _) TOLVAN_COMPOSE_WIRE(TOLVAN_TEST_ROW, _)
        // The device's own calls last: the last of them removes the device.
        & wire::pair,
    TOLVAN_DEVICE_WIRE(TOLVAN_TEST_ROW, _)};

// The row's target with every path parameter and query item "0", so nothing
// waits (a long poll's wait is 0 too); a parameter that names one of a few
// words (a pick's command word) takes one of them.
std::string targetOf(const WireRoute& row) {
    std::vector<std::string_view> segments;
    for (std::size_t at = row.path.find(':'); at != std::string_view::npos; at = row.path.find(':', at + 1)) {
        const std::string_view name = row.path.substr(at + 1, row.path.find('/', at) - at - 1);
        segments.push_back(name == "pick" ? "revert" : "0");
    }
    std::string target = "/" + row.target(segments);
    for (std::size_t i = 0; i < row.queryCount(); ++i)
        target += (i == 0 ? "?" : "&") + std::string(row.query[i]) + "=0";
    return target;
}

// Whether the box answered as a route of its own.
bool reachedARoute(const testing::HttpAnswer& answer) {
    return answer.status != 405 && !(answer.status == 404 && answer.body.empty());
}

TEST(WireTableRoutes, EveryRowReachesARouteOfTheBox) {
    RunningBox box;
    for (const WireRoute* row : kRows) {
        const std::string target = targetOf(*row);
        SCOPED_TRACE(std::string(row->name) + ": " + std::string(row->method) + " " + target);
        const std::string_view body = row->method == "GET" ? "" : "{}";
        // The administration is the admin socket's, a device's own calls the
        // paired device's; the rest are both.
        bool reached = reachedARoute(box.request(RunningBox::Door::Admin, row->method, target, body));
        if (!reached) reached = reachedARoute(box.request(RunningBox::Door::Device, row->method, target, body));
        EXPECT_TRUE(reached) << "no route";
    }
}

TEST(WireTableRoutes, RowsAreOneEachAndNameTheirOperation) {
    std::vector<std::string_view> names;
    for (const WireRoute* row : kRows) {
        EXPECT_TRUE(row->method == "GET" || row->method == "POST" || row->method == "PUT" || row->method == "PATCH" ||
                    row->method == "DELETE")
            << row->name;
        EXPECT_TRUE(row->path.starts_with('/')) << row->name;
        names.push_back(row->name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace tolvan
