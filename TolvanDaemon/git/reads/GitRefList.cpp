/*
 * Splits the text of git for-each-ref twice: at 0x1e into records, then each record at 0x1f into
 * fields. parseGitRefList hands each non-empty piece to parseGitRefRecord, which takes the kind
 * from the refname's prefix and, for a branch, asks gitOtherUpstream for the upstream to show. A
 * record that does not fit is dropped without an error, so the others still read.
 */
#include "TolvanDaemon/git/reads/GitRefList.h"

namespace tolvan {
namespace {

// Drops the line ends git leaves in front of every record but the first.
std::string_view refRecordWithoutLeadingLineEnds(std::string_view text) {
    for (;;) {
        if (!text.empty() &&
            (text.front() == '\n' || text.front() == '\v' || text.front() == '\f' || text.front() == '\r')) {
            text.remove_prefix(1);
        } else if (text.starts_with("\xC2\x85")) {
            text.remove_prefix(2);
        } else if (text.starts_with("\xE2\x80\xA8") || text.starts_with("\xE2\x80\xA9")) {
            text.remove_prefix(3);
        } else {
            return text;
        }
    }
}

// n separators give n + 1 pieces, empty ones included, so a blank field keeps its place. The
// pieces are views into `text`, which must outlive them.
std::vector<std::string_view> refListPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::vector<GitRef> parseGitRefList(std::string_view text) {
    std::vector<GitRef> refs;
    for (std::string_view record : refListPieces(text, '\x1e')) {
        if (record.empty()) continue;
        // A line end after the last separator is a piece of its own: stripped, it gives one empty
        // field, not eight, and is dropped.
        if (std::optional<GitRef> ref = parseGitRefRecord(record)) refs.push_back(std::move(*ref));
    }
    return refs;
}

std::optional<GitRef> parseGitRefRecord(std::string_view record) {
    const std::vector<std::string_view> f = refListPieces(refRecordWithoutLeadingLineEnds(record), '\x1f');
    if (f.size() != 8) return std::nullopt;
    GitRef ref;
    const std::string_view refname = f[0];
    if (refname.starts_with("refs/heads/")) {
        ref.kind = GitRef::Kind::Branch;
        ref.name = refname.substr(11);
    } else if (refname.starts_with("refs/remotes/")) {
        ref.kind = GitRef::Kind::Remote;
        ref.name = refname.substr(13);
        if (ref.name.ends_with("/HEAD")) return std::nullopt;
    } else {
        ref.kind = GitRef::Kind::Tag;
        // Any other prefix lands here too; a refname of ten characters or fewer gives an empty
        // name.
        ref.name = refname.size() > 10 ? refname.substr(10) : std::string_view();
    }
    ref.hash = f[1];
    ref.date = f[2];
    ref.subject = f[3];
    ref.isHead = f[4] == "*";
    if (ref.kind == GitRef::Kind::Branch) {
        ref.applyTrack(f[5]);
        ref.otherUpstream = gitOtherUpstream(ref.name, f[6], f[7]);
    }
    return ref;
}

std::optional<std::string> gitOtherUpstream(std::string_view branch, std::string_view remoteRef,
                                            std::string_view upstream) {
    if (remoteRef.empty()) return std::nullopt;
    if (remoteRef == "refs/heads/" + std::string(branch)) return std::nullopt;
    if (!upstream.empty()) return std::string(upstream);
    // With no short upstream the remote's own branch name stands in: "refs/heads/main" for branch
    // "fix" gives "main".
    if (remoteRef.starts_with("refs/heads/")) remoteRef.remove_prefix(11);
    return std::string(remoteRef);
}

}  // namespace tolvan
