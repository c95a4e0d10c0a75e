// GitService: what the actions share about branches (a branch's upstream,
// whether a new branch should track) and the quoted tail of a run's output.

#include "TolvanDaemon/git/GitService.h"

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/box/DaemonError.h"

namespace tolvan {

// Standard error goes ahead of standard output, so the earliest error lines are the first to be
// cut: with four error lines and five of output, from is 3, which leaves the last error line and
// all of the output.
std::string GitRunner::Output::tail() const {
    constexpr std::size_t kTailLines = 6;
    std::string joined = errors;
    // Held in a local because out is only a view into it; a view of the temporary would dangle.
    const std::string whole = text();
    const std::string_view out = trimWhitespaceAndLineEnds(whole);
    if (!joined.empty() && !out.empty()) joined += '\n';
    joined += out;
    std::vector<std::string_view> lines = gitText::pieces(joined, '\n');
    const std::size_t from = lines.size() > kTailLines ? lines.size() - kTailLines : 0;
    std::string result;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!result.empty()) result += '\n';
        result += lines[i];
    }
    return result;
}

std::optional<BranchUpstream> GitService::upstream(const GitRunner& runner, const std::string& branch) {
    const GitRunner::Output out =
        runner.run({"for-each-ref", "--format=%(upstream:remotename)%00%(upstream:remoteref)%00%(upstream:short)",
                    "--end-of-options", "refs/heads/" + branch});
    std::string_view text = out.data;
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // A branch without an upstream still prints its two separators, so empty output means nothing
    // matched the name.
    if (text.empty()) throw DaemonError::notFound("no branch " + branch);
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // One record holds two NULs and gives three fields; two matched branches give five, since the
    // line end between them stays inside a field.
    for (;;) {
        const std::size_t end = text.find('\0', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // An empty field: no upstream; more fields: the pattern matched several branches.
    if (fields.size() != 3 || fields[0].empty() || fields[1].empty()) return std::nullopt;
    return BranchUpstream{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])};
}

// Joins each configured remote with the name and compares the whole with from, so a remote name
// containing a slash works too: topic from origin/topic tracks, topic from origin/main does not.
// The flag is explicit either way, so git's branch.autoSetupMerge setting does not decide.
std::string GitService::trackingFlag(const GitRunner& runner, const std::string& name,
                                     const std::optional<std::string>& from) {
    if (!from) return "--no-track";
    const GitRunner::Output out = runner.run({"remote"});
    bool tracks = false;
    gitText::forEachPiece(out.data, '\n', [&](std::string_view remote) {
        if (std::string(remote) + "/" + name == *from) tracks = true;
    });
    return tracks ? "--track" : "--no-track";
}

}  // namespace tolvan
