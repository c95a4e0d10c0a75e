#include "TolvanCore/gitparsers/GitWorktreeParser.h"

#include <set>
#include <string>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/Slug.h"

namespace tolvan {
namespace {

struct Block {
    std::optional<std::string_view> path;
    std::optional<std::string_view> head;
    std::optional<std::string_view> branch;
    bool locked = false;
    bool prunable = false;
    bool leftOut = false;  // bare
};

// The blocks of the list: separated by an empty line, each line a key and,
// after the first space, a value; a later line of one key wins.
std::vector<Block> blocks(std::string_view output, char lineEnd) {
    std::vector<Block> out;
    Block block;
    bool hasLines = false;
    auto finish = [&] {
        if (hasLines) out.push_back(block);
        block = Block{};
        hasLines = false;
    };
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find(lineEnd, start);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            finish();
            continue;
        }
        hasLines = true;
        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "worktree") {
            block.path = value;
        } else if (key == "HEAD") {
            // An all-zero name (or none) is a branch without commits.
            if (value.find_first_not_of('0') == std::string_view::npos) block.head.reset();
            else block.head = value;
        } else if (key == "branch") {
            block.branch = value.starts_with("refs/heads/") ? value.substr(11) : value;
        } else if (key == "locked") {
            block.locked = true;
        } else if (key == "prunable") {
            block.prunable = true;
        } else if (key == "bare") {
            block.leftOut = true;
        }
    }
    finish();
    return out;
}

std::string_view lastComponent(std::string_view path) {
    const auto parts = gitText::pieces(path, '/');
    return parts.empty() ? path : parts.back();
}

}  // namespace

std::vector<GitWorktree> GitWorktreeParser::parse(std::string_view output, std::string_view repoId) {
    const char lineEnd = output.find('\0') == std::string_view::npos ? '\n' : '\0';
    std::vector<GitWorktree> out;
    std::set<std::string, std::less<>> ids;
    std::string_view mainPath;
    bool haveMain = false;
    for (const Block& block : blocks(output, lineEnd)) {
        if (block.leftOut || !block.path) continue;
        GitWorktree tree;
        tree.repo.assign(repoId);
        tree.path.assign(*block.path);
        tree.name.assign(lastComponent(*block.path));
        if (block.head) tree.head = std::string(*block.head);
        if (block.branch) tree.branch = std::string(*block.branch);
        tree.locked = block.locked;
        // Left out, its branch would stay checked out there with no way to
        // remove the worktree that holds it.
        tree.missing = block.prunable;
        if (!haveMain && !block.prunable) {
            // The first entry kept is the main checkout, even when git's own
            // first entry was a bare repository; a missing one cannot be it.
            haveMain = true;
            tree.isMain = true;
            tree.id.assign(repoId);
            mainPath = *block.path;
        } else {
            tree.isAgent = isAgentPath(tree.path, mainPath);
            const std::string candidate = std::string(repoId) + "--" + slugify(tree.name);
            tree.id = candidate;
            for (int n = 2; ids.contains(tree.id); ++n) tree.id = candidate + "-" + std::to_string(n);
        }
        ids.insert(tree.id);
        // The main checkout leads the list even after missing ones before it.
        if (tree.isMain) out.insert(out.begin(), std::move(tree));
        else out.push_back(std::move(tree));
    }
    // No checkout to count as the main one: nothing of the list is usable.
    if (!haveMain) return {};
    return out;
}

bool GitWorktreeParser::isAgentPath(std::string_view path, std::optional<std::string_view> mainPath) {
    const auto parts = gitText::pieces(path, '/');
    const std::size_t n = parts.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (parts[i].starts_with('.') && parts[i + 1] == "worktrees") return true;
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (parts[i] == ".worktrees" || parts[i] == ".conductor") return true;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (parts[i] == "conductor" && parts[i + 1] == "workspaces") {
            if (i + 4 <= n) return true;
            break;  // only the first such pair counts
        }
    }
    if (!mainPath) return false;
    const auto main = gitText::pieces(*mainPath, '/');
    if (main.empty()) return false;
    const std::string_view mainLast = main.back();
    const std::size_t m = main.size();
    auto sameParents = [&] {
        for (std::size_t i = 0; i + 1 < m; ++i)
            if (parts[i] != main[i]) return false;
        return true;
    };
    if (n == m) {
        const std::string prefix = std::string(mainLast) + ".";
        return sameParents() && parts.back().starts_with(prefix) && parts.back().size() > prefix.size();
    }
    if (n > m) return sameParents() && parts[m - 1] == std::string(mainLast) + "-worktrees";
    return false;
}

}  // namespace tolvan
