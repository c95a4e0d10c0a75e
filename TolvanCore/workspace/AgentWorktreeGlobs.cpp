/*
 * Reads a project's pattern text and tests paths against it. The text is first split into lines;
 * each match then resolves each pattern afresh against the base and home folders and hands the
 * absolute glob to fnmatch, stopping at the first hit. Comment lines survive the split and are
 * dropped only when resolved.
 */
#include "TolvanCore/workspace/AgentWorktreeGlobs.h"

#include <fnmatch.h>

#include "TolvanCore/text/UnicodeText.h"

namespace tolvan::AgentWorktreeGlobs {
namespace {

bool hasGlobCharacter(std::string_view component) { return component.find_first_of("*?[") != std::string_view::npos; }

}  // namespace

std::optional<std::vector<std::string>> patterns(std::string_view text) {
    std::vector<std::string> result;
    for (std::string_view line : splitLines(text)) {
        const std::string_view trimmed = trimBlanks(line);
        if (!trimmed.empty()) result.emplace_back(trimmed);
    }
    if (result.empty()) return std::nullopt;
    return result;
}

std::optional<std::string> resolve(std::string_view pattern, std::string_view base, std::string_view home) {
    const std::string_view trimmed = trimBlanks(pattern);
    if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;

    std::string text;
    if (trimmed == "~") {
        text = home;
    } else if (trimmed.starts_with("~/")) {
        // substr(1) drops the "~" and keeps the slash that joins the rest to the home folder.
        text = std::string(home) + std::string(trimmed.substr(1));
    } else {
        text = trimmed;
    }
    if (!text.starts_with('/')) text = std::string(base) + "/" + text;
    // Must be noted before the folding below, which skips empty components and so loses the
    // trailing slash.
    const bool namesFolder = text.ends_with('/');

    std::vector<std::string_view> stack;
    const std::string_view view = text;
    for (std::size_t start = 0; start <= view.size();) {
        std::size_t end = view.find('/', start);
        if (end == std::string_view::npos) end = view.size();
        const std::string_view component = view.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        // ".." after a glob component cannot be folded: the component stands
        // for many folders, and the pattern means "the parent of any of them".
        if (component == ".." && !stack.empty() && !hasGlobCharacter(stack.back())) {
            stack.pop_back();
            continue;
        }
        stack.push_back(component);
    }

    std::string result;
    for (std::string_view component : stack) {
        result += '/';
        result += component;
    }
    if (result.empty()) result = "/";
    if (namesFolder) result += result == "/" ? "*" : "/*";
    return result;
}

bool matches(std::string_view path, const std::vector<std::string>& patterns, std::string_view base,
             std::string_view home) {
    std::string subject(path);
    if (subject.size() > 1 && subject.ends_with('/')) subject.pop_back();
    for (const std::string& pattern : patterns) {
        const std::optional<std::string> resolved = resolve(pattern, base, home);
        // The whole path must match, not a part of it: /p/wt-* accepts /p/wt-a but not
        // /p/wt-a/src. FNM_PERIOD is not set, so "*" also matches names that start with a dot.
        if (resolved && ::fnmatch(resolved->c_str(), subject.c_str(), FNM_PATHNAME) == 0) return true;
    }
    return false;
}

}  // namespace tolvan::AgentWorktreeGlobs
