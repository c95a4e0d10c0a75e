/*
 * Asks git which paths or folders it ignores and turns the NUL-separated replies into sets. One
 * function tests a given list through check-ignore, the other lets ls-files find the ignored
 * folders itself, and both split the reply with the same helper.
 */
#include "TolvanDaemon/files/GitIgnores.h"

#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

std::vector<std::string> splitNulTerminated(std::string_view output) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\0', start);
        // A last piece without its NUL is still kept.
        if (end == std::string_view::npos) end = output.size();
        if (end > start) pieces.emplace_back(output.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::set<std::string> ignoredPaths(const std::vector<std::string>& paths, const std::string& repo) {
    std::vector<std::string> asked;
    for (const auto& path : paths)
        if (path != ".git" && !path.starts_with(".git/")) asked.push_back(path);
    std::set<std::string> ignored;
    const GitRunner git{.repo = repo, .mode = GitRunner::Mode::Read};
    // With 1,200 paths the chunks cover 0 to 499, 500 to 999 and 1000 to 1199, so a failure costs
    // the answers of one chunk only.
    for (std::size_t start = 0; start < asked.size(); start += kCheckIgnoreChunk) {
        const std::size_t end = std::min(asked.size(), start + kCheckIgnoreChunk);
        std::string input;
        for (std::size_t i = start; i < end; ++i) {
            input += asked[i];
            input.push_back('\0');
        }
        try {
            // Status 1 means none of them is ignored.
            const auto output = git.run({"check-ignore", "-z", "--stdin"}, {.ok = {0, 1}, .input = std::move(input)});
            // Cut output could end in the middle of a path and name a different one, so the whole
            // chunk is dropped.
            if (output.truncated) continue;
            for (auto& path : splitNulTerminated(output.data)) ignored.insert(std::move(path));
        } catch (...) {
            // A chunk git cannot answer adds nothing; the next one may still.
        }
    }
    return ignored;
}

std::set<std::string> gitIgnoredFolders(const std::string& repo) {
    std::set<std::string> folders;
    try {
        const GitRunner git{.repo = repo, .mode = GitRunner::Mode::Read};
        const auto output =
            git.run({"ls-files", "-z", "--others", "--ignored", "--exclude-standard", "--directory"}, {});
        if (output.truncated) return {};
        for (auto& path : splitNulTerminated(output.data)) {
            // With --directory a whole folder is printed with a trailing slash: "build/" is kept
            // as "build", while "debug.log" is skipped.
            if (!path.ends_with('/')) continue;
            path.pop_back();
            if (!path.empty()) folders.insert(std::move(path));
        }
    } catch (...) {
        return {};
    }
    return folders;
}

}  // namespace tolvan
