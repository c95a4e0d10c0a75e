/*
 * Derives lists and counts from a checkout's status and carries it to and from JSON. One field
 * list template serves the encoder, both text writers and the decoder; its parameter decides what
 * stands in the place of the entries. The parted writer puts a mark there, writes the rest, then
 * splits that text at the mark and lets the entries fill the gap.
 */
#include "TolvanCore/git/status/GitStatus.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/RecordText.h"

namespace tolvan {
namespace {

// The field list, with `entriesOf` giving what stands for the entries: the
// list itself, or a mark where the parted text leaves them out.
template <class EntriesOf>
constexpr auto statusFields(EntriesOf entriesOf) {
    // The fields around the entries are named once here, so the parted text keeps the same keys
    // and order as the whole one.
    return [entriesOf](auto& v, auto& field) {
        field("branch", v.branch);
        field("head", v.head);
        field("upstream", v.upstream);
        field("ahead", v.ahead);
        field("behind", v.behind);
        field("entries", entriesOf(v));
        field("operation", v.operation);
        field("localDriversOff", v.localDriversOff);
        field("nestedRepos", v.nestedRepos);
        field("detachedAt", v.detachedAt);
        field("detachedFrom", v.detachedFrom);
        field("editStop", v.editStop);
        field("bisectStart", v.bisectStart);
    };
}

// The reference return type matters: decoding must fill the record's own list, and a plain auto
// would hand out a copy.
constexpr auto kGitStatusFields = statusFields([](auto& v) -> auto& { return v.entries; });

// Writes nothing and notes where the entries' text goes.
struct EntriesMark {
    // Points to a variable of the caller, which must outlive the writing.
    std::size_t* at;
};

void appendJsonText(std::string& out, const EntriesMark& mark) { *mark.at = out.size(); }

// Returns copies in the order of the entries, so the result stays valid when the status changes.
template <class Keep>
std::vector<GitStatusEntry> select(const std::vector<GitStatusEntry>& entries, Keep keep) {
    std::vector<GitStatusEntry> out;
    for (const GitStatusEntry& e : entries)
        if (keep(e)) out.push_back(e);
    return out;
}

}  // namespace

std::vector<GitStatusEntry> GitStatus::staged() const {
    return select(entries, [](const GitStatusEntry& e) { return e.staged.has_value(); });
}

std::vector<GitStatusEntry> GitStatus::unstaged() const {
    return select(entries, [](const GitStatusEntry& e) { return e.unstaged.has_value(); });
}

std::vector<GitStatusEntry> GitStatus::untracked() const {
    return select(entries, [](const GitStatusEntry& e) { return e.untracked; });
}

std::vector<GitStatusEntry> GitStatus::conflicted() const {
    return select(entries, [](const GitStatusEntry& e) { return e.conflicted; });
}

std::size_t GitStatus::modifiedCount() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                  [](const GitStatusEntry& e) { return e.unstaged && !e.conflicted; }));
}

bool GitStatus::tracksOtherBranch() const {
    // With either name missing there is nothing to compare, and the tracked values below pass
    // through as stored.
    if (!upstream || !branch) return false;
    // For branch "main", "origin/main" is the same name; the slash keeps "origin/domain" from
    // matching.
    return !upstream->ends_with("/" + *branch);
}

std::optional<std::string> GitStatus::trackedUpstream() const { return tracksOtherBranch() ? std::nullopt : upstream; }

std::optional<std::int64_t> GitStatus::trackedAhead() const { return tracksOtherBranch() ? std::nullopt : ahead; }

std::optional<std::int64_t> GitStatus::trackedBehind() const { return tracksOtherBranch() ? std::nullopt : behind; }

std::int64_t GitStatus::uncommittedCount() const {
    std::int64_t count = 0;
    // An entry both staged and unstaged counts once.
    for (const GitStatusEntry& e : entries)
        if (!e.untracked && (e.staged || e.unstaged || e.conflicted)) ++count;
    return count;
}

void to_json(nlohmann::json& j, const GitStatus& v) { encodeRecord(j, v, kGitStatusFields); }
void appendJsonText(std::string& out, const GitStatus& v) { appendRecordText(out, v, kGitStatusFields); }

std::vector<std::string> jsonTextParts(const GitStatus& v) {
    std::size_t mark = 0;
    std::string rest;
    // This must run before the split below, as writing the entries field is what sets the mark.
    appendRecordText(rest, v, statusFields([&mark](const GitStatus&) { return EntriesMark{&mark}; }));
    std::vector<std::string> parts(1);
    // If the rest were {"entries":}, the mark would be 11: the first part takes the text up to and
    // including the colon, and the closing brace is left for the end.
    parts.front().assign(rest, 0, mark);
    appendJsonTextParts(parts, v.entries);
    // The tail goes to the last part, which is no longer the first one when the entries have added
    // parts.
    parts.back().append(rest, mark);
    return parts;
}

void from_json(const nlohmann::json& j, GitStatus& v) { decodeRecord(j, v, kGitStatusFields, "GitStatus"); }

}  // namespace tolvan
