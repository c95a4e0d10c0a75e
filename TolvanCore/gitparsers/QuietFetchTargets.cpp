/*
 * One pass over the configuration gathers refspecs and switched-off remotes by name, then a walk
 * over `remotes` picks from both. The configuration alone never adds a target: a name that is not
 * in `remotes` is ignored. Refspecs are filtered one by one, so a remote can keep some and lose
 * others.
 */
#include "TolvanCore/gitparsers/QuietFetchTargets.h"

#include <map>
#include <set>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/ValidUtf8.h"

namespace tolvan {
namespace {

bool hasConfigKeyEnding(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string_view trimRefspecBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A refspec a quiet fetch may pass: it cannot move a local branch or tag.
bool keepsToRemoteBranches(std::string_view refspec) {
    const std::string_view spec = trimRefspecBlanks(refspec);
    if (spec.empty()) return false;
    // A negative refspec only excludes refs, so it has no destination to check.
    if (spec.front() == '^') return true;
    const std::size_t colon = spec.find(':');
    if (colon == std::string_view::npos) return true;
    const std::string_view destination = spec.substr(colon + 1);
    return destination.empty() || destination.substr(0, 13) == "refs/remotes/";
}

}  // namespace

std::vector<QuietFetchTarget> quietFetchTargets(const std::vector<std::string>& remotes, std::string_view config) {
    std::map<std::string, std::vector<std::string>> refspecs;
    std::set<std::string> skipped;
    gitText::forEachPiece(config, '\0', [&](std::string_view raw) {
        const std::string piece = withValidUtf8(raw);
        const std::size_t newline = piece.find('\n');
        if (newline == std::string::npos) return;  // a key without a value
        const std::string_view key = std::string_view(piece).substr(0, newline);
        // Only the first line feed ends the key; later ones belong to the value.
        const std::string value = piece.substr(newline + 1);
        if (key.substr(0, 7) != "remote.") return;
        const std::string_view rest = key.substr(7);
        // Lowered for comparing the ending only. The remote's name is cut from `rest`, since git
        // treats that part of a key as case-sensitive. Matching at the end lets a name hold dots:
        // "remote.my.fork.fetch" belongs to "my.fork".
        const std::string lowered = lowerAscii(rest);
        if (hasConfigKeyEnding(lowered, ".fetch")) {
            refspecs[std::string(rest.substr(0, rest.size() - 6))].push_back(value);
        } else if (hasConfigKeyEnding(lowered, ".skipfetchall")) {
            const std::string flag = lowerAscii(value);
            if (flag == "true" || flag == "yes" || flag == "on" || flag == "1")
                skipped.insert(std::string(rest.substr(0, rest.size() - 13)));
        }
    });

    std::vector<QuietFetchTarget> targets;
    for (const std::string& remote : remotes) {
        if (skipped.count(remote)) continue;
        QuietFetchTarget target{remote, {}};
        bool positive = false;
        if (auto it = refspecs.find(remote); it != refspecs.end())
            for (const std::string& spec : it->second)
                if (keepsToRemoteBranches(spec)) {
                    target.refspecs.push_back(spec);
                    // The trimmed text has a first character here, because keepsToRemoteBranches
                    // refuses blank refspecs.
                    if (trimRefspecBlanks(spec).front() != '^') positive = true;
                }
        // A remote left with only "^refs/heads/tmp" gives no target, as an exclusion alone names
        // nothing to fetch.
        if (positive) targets.push_back(std::move(target));
    }
    return targets;
}

}  // namespace tolvan
