/*
 * Works out the name by which a detached HEAD is shown. The reflog gives the last switch's target
 * and commit, the target expands to the full ref names it could mean, and a listing in kRefFormat
 * is parsed into refs. The name is accepted only when exactly one candidate is listed and still
 * stands on the switch's commit.
 */
#include "TolvanCore/gitparsers/DetachedHead.h"

#include <algorithm>

#include "TolvanCore/gitparsers/GitOutputText.h"

namespace tolvan {
namespace {

constexpr std::string_view kSwitchPrefix = "checkout: moving from ";

// What `git check-ref-format` refuses anywhere in a name, and what makes a
// name a revision expression instead of a ref.
bool cannotBeRef(std::string_view name) {
    if (name.empty() || name.starts_with('-') || name.ends_with('/') || name.ends_with('.') ||
        name.ends_with(".lock") || name.find("..") != std::string_view::npos ||
        name.find("@{") != std::string_view::npos || name.find("//") != std::string_view::npos)
        return true;
    return std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass for a control
        // character; the cast keeps non-ASCII names valid.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == ' ' || c == '~' || c == '^' || c == ':' || c == '?' || c == '*' ||
               c == '[' || c == '\\';
    });
}

}  // namespace

std::optional<DetachedHead::Switch> DetachedHead::lastSwitch(std::string_view reflog) {
    // Each matching line overwrites the one before, so the last match, the newest, remains. A
    // return in the callback skips just that line.
    std::optional<Switch> last;
    gitText::forEachPiece(reflog, '\n', [&](std::string_view line) {
        // "<old> <new> <who> <when> <zone>\t<message>"
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return;
        std::string_view message = line.substr(tab + 1);
        if (!message.starts_with(kSwitchPrefix)) return;
        message.remove_prefix(kSwitchPrefix.size());
        // Ref names hold no spaces, so the first " to " is the separator.
        const std::size_t to = message.find(" to ");
        if (to == std::string_view::npos) return;
        const std::string_view head = line.substr(0, tab);
        const std::size_t first = head.find(' ');
        if (first == std::string_view::npos) return;
        const std::size_t second = head.find(' ', first + 1);
        // The second field is the commit after the move: in "aaa bbb who" the spaces at 3 and 7
        // give substr(4, 3), "bbb". Without a second space the rest of the head is taken.
        const std::string_view commit =
            head.substr(first + 1, second == std::string_view::npos ? second : second - first - 1);
        if (commit.empty()) return;
        last = Switch{std::string(message.substr(to + 4)), std::string(commit)};
    });
    return last;
}

std::vector<std::string> DetachedHead::candidates(std::string_view target) {
    if (target == "HEAD" || cannotBeRef(target)) return {};
    const std::string name(target);
    // The rules git tries a short name by; a full name is itself. Names
    // outside refs/ (FETCH_HEAD and the like) name no branch or tag here.
    if (name.starts_with("refs/")) return {name};
    // The first rule also serves partly qualified names: "tags/v1" becomes "refs/tags/v1".
    return {"refs/" + name, "refs/tags/" + name, "refs/heads/" + name, "refs/remotes/" + name,
            "refs/remotes/" + name + "/HEAD"};
}

std::vector<DetachedHead::Ref> DetachedHead::parseRefs(std::string_view listing) {
    std::vector<Ref> refs;
    gitText::forEachPiece(listing, '\n', [&](std::string_view line) {
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        while (true) {
            const std::size_t nul = line.find('\0', start);
            // Empty fields are kept, since a plain branch has neither symref nor peeled commit;
            // its line ends in a NUL and still splits into four.
            fields.push_back(line.substr(start, nul == std::string_view::npos ? nul : nul - start));
            if (nul == std::string_view::npos) break;
            start = nul + 1;
        }
        if (fields.size() != 4 || fields[0].empty()) return;
        refs.push_back(
            Ref{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), std::string(fields[3])});
    });
    return refs;
}

std::optional<std::string> DetachedHead::shownName(const Switch& last, const std::vector<Ref>& refs) {
    const Ref* found = nullptr;
    std::size_t count = 0;
    for (const std::string& candidate : candidates(last.target)) {
        // git lists a pattern's refs below it too; only the name itself counts.
        const auto ref = std::find_if(refs.begin(), refs.end(), [&](const Ref& r) { return r.name == candidate; });
        if (ref == refs.end()) continue;
        // A second hit makes the name ambiguous, and the check after the loop then gives none.
        if (++count == 1) found = &*ref;
    }
    if (count != 1) return std::nullopt;
    // An annotated tag's own object is the tag, not the commit, so the peeled hash is what can
    // equal the commit HEAD moved to.
    const std::string& commit = found->peeled.empty() ? found->object : found->peeled;
    if (commit != last.commit) return std::nullopt;
    // A symbolic ref is shown by what it points to: "origin" found as refs/remotes/origin/HEAD
    // with symref refs/remotes/origin/main gives "origin/main".
    std::string_view name = found->symref.empty() ? found->name : found->symref;
    // At most one prefix comes off, and a name under refs/heads/ stays whole.
    for (std::string_view prefix : {std::string_view("refs/tags/"), std::string_view("refs/remotes/")})
        if (name.starts_with(prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    return std::string(name);
}

}  // namespace tolvan
