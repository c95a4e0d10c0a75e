#pragma once
// How git's status names a detached HEAD: by the name the last switch of
// HEAD's reflog moved to ("checkout: moving from main to v3.0.0"), when that
// name is one ref now standing on the commit HEAD was moved to, else by the
// commit. Reads the reflog's text and a listing of refs; runs nothing.
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan {

struct DetachedHead {
    // The newest switch in a reflog: the name it moved to and the commit.
    struct Switch {
        std::string target;
        std::string commit;
        bool operator==(const Switch&) const = default;
    };
    // One ref as `git for-each-ref` lists it: its name, the ref it points to
    // when it is symbolic, its object and, for an annotated tag, the commit.
    struct Ref {
        std::string name;
        std::string symref;
        std::string object;
        std::string peeled;
        bool operator==(const Ref&) const = default;
    };

    // The format for `git for-each-ref` whose lines `parseRefs` reads.
    static constexpr const char* kRefFormat = "--format=%(refname)%00%(symref)%00%(objectname)%00%(*objectname)";

    // The newest "checkout: moving from A to B" line of a reflog's text,
    // whole lines, oldest first as git writes them. A switch to "HEAD" names
    // no ref: its candidates are none.
    static std::optional<Switch> lastSwitch(std::string_view reflog);
    // The full ref names git tries for a name, in its order; none for a name
    // no ref can have (a revision expression, a commit's "HEAD^").
    static std::vector<std::string> candidates(std::string_view target);
    static std::vector<Ref> parseRefs(std::string_view listing);
    // The name git's status shows for a switch, given the refs listed for its
    // candidates: one candidate found, standing on the switch's commit, its
    // name without "refs/tags/" or "refs/remotes/"; none when git would show
    // the commit instead (no ref, two of them, or one that moved on).
    static std::optional<std::string> shownName(const Switch& last, const std::vector<Ref>& refs);
};

}  // namespace tolvan
