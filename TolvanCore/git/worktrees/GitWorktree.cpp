/*
 * Chooses the title of a worktree, takes the repository id out of a checkout id, and converts
 * worktree records to and from JSON. The title rests on looksGenerated, which judges the last
 * dash-separated piece of the folder name character by character.
 */
#include "TolvanCore/git/worktrees/GitWorktree.h"

#include "TolvanCore/git/worktrees/CommitHash.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr auto kGitWorktreeFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("repo", v.repo);
    field("name", v.name);
    field("path", v.path);
    field("head", v.head);
    field("branch", v.branch);
    field("isMain", v.isMain);
    field("isAgent", v.isAgent);
    field("locked", v.locked);
    field("missing", v.missing, kDefaulted);
    field("base", v.base);
    field("ahead", v.ahead);
    field("additions", v.additions);
    field("deletions", v.deletions);
    field("lastChange", v.lastChange);
    field("db", v.db);
    field("signal", v.signal);
};

// The last non-empty piece at "-"; the whole name when there is none.
std::string_view lastPart(std::string_view name) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t dash = name.find('-', start);
        const std::size_t end = dash == std::string_view::npos ? name.size() : dash;
        // An empty piece leaves the earlier one in place: "fix-" gives "fix", and "agent-3f9c2a1"
        // gives "3f9c2a1".
        if (end > start) last = name.substr(start, end - start);
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return last.empty() ? name : last;
}

}  // namespace

bool looksGenerated(std::string_view name) {
    // Counted in user-perceived characters, not bytes, so a fullwidth digit counts as one.
    const auto characters = graphemeClusters(lastPart(name));
    if (characters.size() < 7) return false;
    bool decimal = false;
    for (std::string_view c : characters) {
        if (!isHexDigitCharacter(c)) return false;
        // The decimal digit keeps words spelled with hexadecimal letters from passing: "defaced"
        // has seven of them but no digit, so it does not look generated.
        decimal = decimal || isDecimalDigitCharacter(c);
    }
    return decimal;
}

std::string gitMainCheckoutPath(std::string_view checkoutId) {
    // Without "--", find gives npos and substr keeps the whole id.
    return std::string(checkoutId.substr(0, checkoutId.find("--")));
}

std::string GitWorktree::title() const {
    // A detached worktree has no branch to show, so it keeps even a generated folder name.
    if (branch && looksGenerated(name)) return *branch;
    return name;
}

void to_json(nlohmann::json& j, const GitWorktree& v) { encodeRecord(j, v, kGitWorktreeFields); }
void from_json(const nlohmann::json& j, GitWorktree& v) { decodeRecord(j, v, kGitWorktreeFields, "GitWorktree"); }

}  // namespace tolvan
