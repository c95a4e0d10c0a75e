#include "TolvanDaemon/workspace/InvestigationStore.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/io/FileSystem.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanDaemon/base/CorruptFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"

namespace tolvan {
namespace {

// A workspace keeps whole query results and drafts of up to 1 MB per card,
// so its file may be far larger than the other stores' files.
constexpr std::size_t kMaxInvestigationBytes = 256u << 20;
constexpr std::size_t kMaxRecentBytes = 16u << 20;

// Runs `body`, turning file-system and decoding failures into DaemonError with
// `context` in front (a full disk as diskFull), so callers see one error type.
template <class F>
auto guarded(const std::string& context, std::string_view deviceContext, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& e) {
        throw DaemonError::fileFailure(e, context, deviceContext);
    }
}

constexpr std::string_view kSaveWorkspace = "the box could not save this workspace";
constexpr std::string_view kReadWorkspaces = "the box could not read the workspaces";
constexpr std::string_view kSaveRecent = "the box could not save the recent list";
constexpr std::string_view kReadRecent = "the box could not read the recent list";

// Project ids name files in "recent"; only a slug can never leave that folder.
void requireProjectId(const std::string& project) {
    if (!isValidSlug(project)) throw DaemonError::invalid("invalid project id \"" + echoed(project) + "\"");
}

std::string notFoundMessage(const Uuid& id) { return "no investigation " + id.text(); }

}  // namespace

InvestigationStore::InvestigationStore(std::filesystem::path dataDir, const Clock& clock, FileSystem& files,
                                       LogSink log)
    : dir_(dataDir / "investigations"),
      recentDir_(dataDir / "recent"),
      legacyRecent_(dataDir / "recent.json"),
      clock_(clock),
      files_(files),
      log_(log ? std::move(log) : standardErrorSink()) {
    guarded("cannot create the investigations folder", kSaveWorkspace, [&] { files_.createDirectories(dir_); });
    guarded("cannot create the recent folder", kSaveRecent, [&] { files_.createDirectories(recentDir_); });
}

InvestigationStore::InvestigationStore(std::filesystem::path dataDir)
    : InvestigationStore(std::move(dataDir), SystemClock::shared(), FileSystem::real()) {}

InvestigationStore::~InvestigationStore() = default;

std::filesystem::path InvestigationStore::fileOf(const Uuid& id) const { return dir_ / (id.text() + ".json"); }

std::filesystem::path InvestigationStore::recentFileOf(const std::string& project) const {
    requireProjectId(project);
    return recentDir_ / (project + ".json");
}

// Every operation holds mutex_ from start to end, file work included: a save's
// read, revision check and write must not interleave with another save, and
// the files are small enough that the wait stays short.

std::vector<InvestigationSummary> InvestigationStore::summaries(const std::optional<std::string>& project) {
    std::scoped_lock lock(mutex_);
    std::vector<InvestigationSummary> out;
    for (const auto& file : listFilesLocked()) {
        auto summary = summaryLocked(file);
        if (!summary) continue;
        if (project && summary->project != project) continue;
        out.push_back(std::move(*summary));
    }
    std::sort(out.begin(), out.end(), &InvestigationSummary::listedBefore);
    return out;
}

Investigation InvestigationStore::investigation(const Uuid& id) {
    std::scoped_lock lock(mutex_);
    return readLocked(fileOf(id));
}

Investigation InvestigationStore::create(const NewInvestigation& request) {
    std::scoped_lock lock(mutex_);
    Investigation created = Investigation::make(Uuid::random(), request.title, clock_.now());
    created.project = request.project;
    writeLocked(fileOf(created.id), created);
    return created;
}

Investigation InvestigationStore::save(const Investigation& investigation, const std::set<std::string>& lockedRoots) {
    std::scoped_lock lock(mutex_);
    const std::filesystem::path file = fileOf(investigation.id);
    const Investigation stored = readLocked(file);
    Investigation merged = checkRevisionLocked(investigation, stored, lockedRoots);
    merged.createdAt = stored.createdAt;
    if (!merged.project) merged.project = stored.project;
    writeLocked(file, merged);
    return merged;
}

void InvestigationStore::deleteInvestigation(const Uuid& id) {
    std::scoped_lock lock(mutex_);
    const std::filesystem::path file = fileOf(id);
    if (!files_.exists(file)) throw DaemonError::notFound(notFoundMessage(id));
    guarded("cannot delete investigation " + id.text(), "the box could not delete this workspace",
            [&] { files_.remove(file); });
    forgetLocked(file);
}

std::vector<RecentItem> InvestigationStore::recent(const std::string& project) {
    const std::filesystem::path file = recentFileOf(project);
    std::scoped_lock lock(mutex_);
    return readRecentLocked(file, project);
}

std::vector<RecentItem> InvestigationStore::setRecent(std::vector<RecentItem> items, const std::string& project) {
    const std::filesystem::path file = recentFileOf(project);
    std::vector<RecentItem> kept = RecentItem::trimmed(std::move(items), kRecentLimit);
    const std::string bytes = encodeJson(kept, true);
    std::scoped_lock lock(mutex_);
    // The list is judged before it is replaced, so a damaged one is set
    // aside rather than written over unseen.
    readRecentLocked(file, project);
    guarded("cannot write the recent list of " + project, kSaveRecent, [&] { files_.writeAtomically(file, bytes); });
    return kept;
}

std::vector<RecentItem> InvestigationStore::readRecentLocked(const std::filesystem::path& file,
                                                             const std::string& project) {
    return guarded("cannot read the recent list of " + project, kReadRecent, [&] {
        using Items = std::vector<RecentItem>;
        const StateFile state(file, "a list of recent items", kMaxRecentBytes, log_, files_);
        auto loaded = state.load<Items>(
            [](const std::string& bytes, bool& whole) {
                Items out;
                whole = forEachReadableElement(
                    bytes, [&](const Json& element) { out.push_back(decodeJsonValue<RecentItem>(element)); });
                return out;
            },
            [](const Items& items) { return keptReadable("recent items", items.size()); });
        if (loaded.movedTo && !loaded.value.empty()) {
            try {
                files_.writeAtomically(file, encodeJson(loaded.value, true));
            } catch (const std::exception&) {
                // The items are answered now; the project's next list replaces the file.
            }
        }
        return std::move(loaded.value);
    });
}

void InvestigationStore::migrateLegacyRecent(const std::string& project, const std::set<std::string>& knownProjects) {
    const std::filesystem::path recentFile = recentFileOf(project);
    std::scoped_lock lock(mutex_);
    // An existing list is newer than the legacy one: never overwrite it.
    if (files_.exists(legacyRecent_) && !files_.exists(recentFile))
        guarded("cannot move the legacy recent list", kSaveRecent, [&] { files_.move(legacyRecent_, recentFile); });
    for (auto& [file, investigation] : loadAllLocked()) {
        if (investigation.project &&
            (*investigation.project == project || knownProjects.contains(*investigation.project)))
            continue;
        investigation.project = project;
        writeLocked(file, investigation);
    }
}

void InvestigationStore::reassign(const std::string& project, const std::string& to) {
    const std::filesystem::path recentFile = recentFileOf(project);
    requireProjectId(to);
    std::scoped_lock lock(mutex_);
    for (auto& [file, investigation] : loadAllLocked()) {
        if (investigation.project != project) continue;
        investigation.project = to;
        writeLocked(file, investigation);
    }
    if (files_.exists(recentFile))
        guarded("cannot remove the recent list of " + project, kSaveRecent, [&] { files_.remove(recentFile); });
}

std::vector<std::filesystem::path> InvestigationStore::listFilesLocked() {
    return guarded("cannot list the investigations folder", kReadWorkspaces, [&] {
        std::vector<std::filesystem::path> out;
        for (auto& entry : files_.list(dir_))
            if (entry.extension() == ".json") out.push_back(dir_ / entry.filename());
        return out;
    });
}

std::vector<std::pair<std::filesystem::path, Investigation>> InvestigationStore::loadAllLocked() {
    std::vector<std::pair<std::filesystem::path, Investigation>> out;
    for (auto& file : listFilesLocked()) {
        try {
            Investigation investigation = readLocked(file);
            out.emplace_back(std::move(file), std::move(investigation));
        } catch (const DaemonError&) {
            // An unreadable file is left as it is; it keeps failing its own loads.
        }
    }
    return out;
}

Investigation InvestigationStore::readLocked(const std::filesystem::path& file) {
    const std::string name = file.stem().string();
    // The stamp from before the read is the one remembered, so a file replaced
    // during the read is read again next time.
    const std::optional<FileStamp> stamp = files_.stamp(file);
    if (stamp) {
        if (auto it = cache_.find(file.string()); it != cache_.end() && it->second.stamp == *stamp) {
            it->second.used = ++uses_;
            return it->second.investigation;
        }
    }
    forgetLocked(file);
    // A workspace is read whole or not at all: one that does not decode is
    // set aside under a new name, where it no longer counts as saved.
    std::optional<Investigation> investigation = guarded("cannot read investigation " + name, kReadWorkspaces, [&] {
        const StateFile state(file, "a saved workspace", kMaxInvestigationBytes, log_, files_);
        return state
            .load<std::optional<Investigation>>(
                [](const std::string& bytes, bool&) { return decodeJson<Investigation>(bytes); },
                [](const std::optional<Investigation>&) { return "went on without this saved workspace"; })
            .value;
    });
    if (!investigation) throw DaemonError::notFound("no investigation " + echoed(name));
    if (stamp) rememberLocked(file, *stamp, *investigation);
    return std::move(*investigation);
}

std::optional<InvestigationSummary> InvestigationStore::summaryLocked(const std::filesystem::path& file) {
    if (const auto stamp = files_.stamp(file)) {
        if (auto it = summaries_.find(file.string()); it != summaries_.end() && it->second.stamp == *stamp)
            return it->second.summary;
    }
    try {
        return InvestigationSummary::of(readLocked(file));
    } catch (const DaemonError&) {
        return std::nullopt;  // an unreadable file is simply not listed
    }
}

void InvestigationStore::rememberLocked(const std::filesystem::path& file, const FileStamp& stamp,
                                        const Investigation& investigation) {
    const std::string key = file.string();
    cache_.insert_or_assign(key, CachedInvestigation{stamp, investigation, ++uses_});
    summaries_.insert_or_assign(key, CachedSummary{stamp, InvestigationSummary::of(investigation)});

    std::int64_t total = 0;
    for (const auto& [path, entry] : cache_) total += entry.stamp.size;
    if (cache_.size() <= kMaxCachedInvestigations && total <= kMaxCachedBytes) return;

    std::vector<std::pair<std::uint64_t, std::string>> byUse;
    for (const auto& [path, entry] : cache_) byUse.emplace_back(entry.used, path);
    std::sort(byUse.begin(), byUse.end());
    // The newest entry always stays, however large.
    for (std::size_t i = 0; i + 1 < byUse.size(); ++i) {
        if (cache_.size() <= kMaxCachedInvestigations && total <= kMaxCachedBytes) break;
        const auto it = cache_.find(byUse[i].second);
        total -= it->second.stamp.size;
        cache_.erase(it);
    }
}

void InvestigationStore::forgetLocked(const std::filesystem::path& file) {
    cache_.erase(file.string());
    summaries_.erase(file.string());
}

void InvestigationStore::writeLocked(const std::filesystem::path& file, const Investigation& investigation) {
    const std::string bytes = encodeJson(investigation, true);
    guarded("cannot write investigation " + investigation.id.text(), kSaveWorkspace,
            [&] { files_.writeAtomically(file, bytes); });
    // What was written is cached as is, so the next load need not decode it.
    if (const auto stamp = files_.stamp(file)) rememberLocked(file, *stamp, investigation);
    else forgetLocked(file);
}

Investigation InvestigationStore::checkRevisionLocked(const Investigation& given, const Investigation& stored,
                                                      const std::set<std::string>& lockedRoots) const {
    const std::int64_t current = stored.revision.value_or(0);
    // A copy without a revision is a copy of a workspace never saved since it
    // was created, i.e. of revision 0. Taking it blindly once the workspace
    // has moved on would drop another device's save without a word.
    const std::int64_t sent = given.revision.value_or(0);
    if (sent != current)
        throw DaemonError::conflict("changed on another device since revision " + std::to_string(sent) + ", now " +
                                    std::to_string(current));

    Investigation merged = given;
    if (!lockedRoots.empty()) {
        for (Card& card : merged.cards) {
            auto* file = card.body.as<CardBody::File>();
            if (!file || !lockedRoots.contains(file->root)) continue;
            // A caller without file edits on this root can neither add, change
            // nor clear a draft there: the stored twin's draft wins.
            const auto twin =
                std::find_if(stored.cards.begin(), stored.cards.end(), [&](const Card& c) { return c.id == card.id; });
            const CardBody::File* storedFile = twin != stored.cards.end() ? twin->body.as<CardBody::File>() : nullptr;
            if (storedFile && storedFile->root == file->root && storedFile->path == file->path)
                file->draft = storedFile->draft;
            else file->draft.reset();
        }
    }
    merged.updatedAt = clock_.now();
    merged.revision = current + 1;
    return merged;
}

}  // namespace tolvan
