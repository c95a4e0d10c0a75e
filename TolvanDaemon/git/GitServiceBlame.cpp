// GitService: blame of a file at a commit or in the working tree.

#include "TolvanDaemon/git/GitService.h"

#include "TolvanCore/gitparsers/GitBlameParser.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/git/GitCheckouts.h"

namespace tolvan {
namespace {

constexpr std::int64_t kBlameMaxBytes = 32ll << 20;
constexpr std::int64_t kBlameMaxLines = 20'000;

}  // namespace

GitBlame GitService::blame(const std::string& checkout, const std::string& ref, const std::string& path) {
    GitCheckouts::validatePath(path);
    std::vector<std::string> args = {"blame", "--porcelain", "--no-textconv"};
    if (ref == "INDEX") throw DaemonError::invalid("blame needs a commit or the working tree, not the index");
    if (ref != "WORKTREE") {
        // The ref is checked to be no option, and stands before "--": git
        // 2.39's blame takes no "--end-of-options" in front of a revision.
        GitCheckouts::validateRef(ref);
        args.push_back(ref);
    }
    args.emplace_back("--");
    args.push_back(path);
    const GitRunner read = checkouts_.runner(checkout);
    GitRunner::Options options;
    options.maxBytes = kBlameMaxBytes;
    const GitRunner::Output out = read.run(args, options);
    GitBlame blame = GitBlameParser::parse(out.text(), ref, path, kBlameMaxLines);
    if (out.truncated) blame.truncated = true;
    return blame;
}

}  // namespace tolvan
