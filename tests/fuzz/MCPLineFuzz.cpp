// The MCP server's input: raw bytes on its standard input, split into lines
// and answered as in a real session, over a small box that answers from
// memory (a workspace that is not there is refused as the box refuses it).

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/Project.h"
#include "mcp-server/MCPServer.h"
#include "mcp-server/WorkspaceReader.h"
#include "mcp-server/WorkspaceTools.h"

namespace {

// Runs one whole MCP session per input: the bytes are copied into a file held in memory, rewound,
// and read by the server as its input, while its answers go to a second such file that is dropped
// unread. The tools reach their data through MemoryReader, which has no fields and answers from
// constants: project p1 and connection c1 are known, and other ids given to its lookups are
// refused with an APIError. The reader and the tools are built once and reused.
class MemoryReader final : public tolvan::WorkspaceReader {
public:
    std::vector<tolvan::Project> projects() override {
        tolvan::Project project;
        project.id = "p1";
        project.name = "Shop";
        project.connections = {"c1"};
        return {project};
    }
    std::vector<tolvan::InvestigationSummary> workspaces(const std::string& project) override {
        if (project != "p1") throw tolvan::APIError("not_found", "no project " + project);
        return {};
    }
    tolvan::Investigation workspace(const tolvan::Uuid&) override {
        throw tolvan::APIError("not_found", "no such workspace");
    }
    std::vector<tolvan::ConnectionName> connections() override {
        return {{"c1", "shop", "postgres", "local", std::string("shop"), true}};
    }
    tolvan::DBSchema schema(const std::string& connection) override {
        if (connection != "c1") throw tolvan::APIError("not_found", "no connection " + connection);
        return {};
    }
    tolvan::ResultPage query(const std::string&, const tolvan::QueryRequest&) override {
        throw tolvan::APIError("invalid", "the statement was refused");
    }
    tolvan::GitDiffSummary diffFiles(const std::string& repo, const std::string&, const std::string&, bool) override {
        throw tolvan::APIError("not_found", "no repository " + repo);
    }
};

// The name is only a label, so using it again for each input does not clash. The file vanishes
// once its last descriptor is closed, so the caller must close it.
int memoryFile(const char* name) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) std::abort();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryReader reader;
    static tolvan::WorkspaceTools tools(reader);
    const int in = memoryFile("mcp-in");
    const int out = memoryFile("mcp-out");
    std::size_t written = 0;
    // A write may take fewer bytes than asked, so the loop resumes after those taken. An empty
    // input skips it, and the server meets end of file at once.
    while (written < size) {
        const ssize_t n = ::write(in, data + written, size - written);
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
    ::lseek(in, 0, SEEK_SET);
    // A new server for each input keeps its session state from reaching the next one.
    tolvan::MCPServer server(tools);
    server.run(in, out);
    ::close(in);
    ::close(out);
    return 0;
}
