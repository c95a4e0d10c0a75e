#include "TolvanCore/git/status/GitStatusEntry.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

#include "TolvanCore/io/UsableProcessors.h"
#include "TolvanCore/json/JsonWriter.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitStatusEntryFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("oldPath", v.oldPath);
    field("staged", v.staged);
    field("unstaged", v.unstaged);
    field("untracked", v.untracked);
    field("conflicted", v.conflicted);
    field("conflict", v.conflict);
};

}  // namespace

void to_json(nlohmann::json& j, const GitStatusEntry& v) { encodeRecord(j, v, kGitStatusEntryFields); }
void appendJsonText(std::string& out, const GitStatusEntry& v) {
    // What appendRecordText writes for the field list above (keys in sorted
    // order, absent optionals left out), by hand: a status can list a hundred
    // thousand entries, and the field walk per key was most of its text's time.
    out.push_back('{');
    if (v.conflict) {
        out.append(R"("conflict":)");
        appendJsonText(out, *v.conflict);
        out.push_back(',');
    }
    out.append(v.conflicted ? R"("conflicted":true)" : R"("conflicted":false)");
    if (v.oldPath) {
        out.append(R"(,"oldPath":)");
        appendJsonString(*v.oldPath, out);
    }
    out.append(R"(,"path":)");
    appendJsonString(v.path, out);
    if (v.staged) {
        out.append(R"(,"staged":)");
        appendJsonText(out, *v.staged);
    }
    if (v.unstaged) {
        out.append(R"(,"unstaged":)");
        appendJsonText(out, *v.unstaged);
    }
    out.append(v.untracked ? R"(,"untracked":true})" : R"(,"untracked":false})");
}
void from_json(const nlohmann::json& j, GitStatusEntry& v) {
    decodeRecord(j, v, kGitStatusEntryFields, "GitStatusEntry");
}

namespace {

// Below this many entries per part, starting a thread costs more than it saves.
constexpr std::size_t kEntriesPerPart = 10'000;
constexpr std::size_t kMaxParts = 8;

void appendEntries(std::string& out, const GitStatusEntry* first, const GitStatusEntry* last) {
    for (const GitStatusEntry* e = first; e != last; ++e) {
        if (e != first) out.push_back(',');
        appendJsonText(out, *e);
    }
}

// Room for the entries' text at once, so a long list is not copied again and
// again as its text grows: about 80 bytes of keys and values besides the paths.
std::size_t entriesRoom(const GitStatusEntry* first, const GitStatusEntry* last) {
    std::size_t room = 2;
    for (const GitStatusEntry* e = first; e != last; ++e)
        room += e->path.size() + (e->oldPath ? e->oldPath->size() : 0) + 80;
    return room;
}

}  // namespace

void appendJsonText(std::string& out, const std::vector<GitStatusEntry>& entries) {
    out.reserve(out.size() + entriesRoom(entries.data(), entries.data() + entries.size()));
    out.push_back('[');
    appendEntries(out, entries.data(), entries.data() + entries.size());
    out.push_back(']');
}

void appendJsonTextParts(std::vector<std::string>& parts, const std::vector<GitStatusEntry>& entries) {
    if (parts.empty()) parts.emplace_back();
    const std::size_t processors = usableProcessors();
    const std::size_t count =
        std::min({kMaxParts, processors, std::max<std::size_t>(1, entries.size() / kEntriesPerPart)});
    const std::size_t size = (entries.size() + count - 1) / count;
    const GitStatusEntry* const begin = entries.data();
    const auto share = [&](std::size_t p) {
        return std::pair{begin + std::min(entries.size(), p * size), begin + std::min(entries.size(), (p + 1) * size)};
    };
    // Each part is a text of its own, never joined here: joining copies the
    // whole list into fresh pages once more, and on a large status that took
    // longer than writing it.
    const std::size_t first = parts.size() - 1;
    parts.resize(first + count);
    std::vector<std::exception_ptr> failures(count);
    const auto write = [&](std::size_t p) {
        try {
            const auto [from, to] = share(p);
            std::string& text = parts[first + p];
            text.reserve(text.size() + entriesRoom(from, to));
            text.push_back(p == 0 ? '[' : ',');
            appendEntries(text, from, to);
            if (p + 1 == count) text.push_back(']');
        } catch (...) {
            failures[p] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(count - 1);
        for (std::size_t p = 1; p < count; ++p) threads.emplace_back(write, p);
        write(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace tolvan
