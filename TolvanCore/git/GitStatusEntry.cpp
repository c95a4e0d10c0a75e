#include "TolvanCore/git/GitStatusEntry.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/JsonWriter.h"

namespace tolvan {
namespace {

constexpr auto kGitStatusEntryFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("oldPath", v.oldPath);
    field("staged", v.staged);
    field("unstaged", v.unstaged);
    field("untracked", v.untracked);
    field("conflicted", v.conflicted);
};

}  // namespace

void to_json(nlohmann::json& j, const GitStatusEntry& v) { encodeRecord(j, v, kGitStatusEntryFields); }
void appendJsonText(std::string& out, const GitStatusEntry& v) {
    // What appendRecordText writes for the field list above (keys in sorted
    // order, absent optionals left out), by hand: a status can list a hundred
    // thousand entries, and the field walk per key was most of its text's time.
    out.append(v.conflicted ? R"({"conflicted":true)" : R"({"conflicted":false)");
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
void from_json(const nlohmann::json& j, GitStatusEntry& v) { decodeRecord(j, v, kGitStatusEntryFields, "GitStatusEntry"); }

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

}  // namespace

void appendJsonText(std::string& out, const std::vector<GitStatusEntry>& entries) {
    out.push_back('[');
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts =
        std::min({kMaxParts, processors, std::max<std::size_t>(1, entries.size() / kEntriesPerPart)});
    const GitStatusEntry* const begin = entries.data();
    const GitStatusEntry* const end = begin + entries.size();
    if (parts <= 1) {
        appendEntries(out, begin, end);
        out.push_back(']');
        return;
    }
    // The first part goes straight into `out` on this thread, the others into
    // texts of their own, joined in list order once all are written.
    const std::size_t size = (entries.size() + parts - 1) / parts;
    std::vector<std::string> texts(parts - 1);
    std::vector<std::exception_ptr> failures(parts - 1);
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts - 1);
        for (std::size_t p = 1; p < parts; ++p)
            threads.emplace_back([&, p] {
                try {
                    const GitStatusEntry* first = begin + std::min(entries.size(), p * size);
                    const GitStatusEntry* last = begin + std::min(entries.size(), (p + 1) * size);
                    texts[p - 1].reserve(static_cast<std::size_t>(last - first) * 100);
                    appendEntries(texts[p - 1], first, last);
                } catch (...) {
                    failures[p - 1] = std::current_exception();
                }
            });
        appendEntries(out, begin, begin + std::min(entries.size(), size));
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    std::size_t total = out.size() + 1;
    for (const std::string& text : texts) total += text.size() + 1;
    out.reserve(total);
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        out.push_back(',');
        out.append(text);
    }
    out.push_back(']');
}

}  // namespace tolvan
