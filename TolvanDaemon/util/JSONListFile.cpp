/*
 * Turns a JSON array into a map keyed by record id and back. The strict load lets a decoding error
 * through, while the tolerant one keeps the elements that decode and, once the damaged file was
 * moved away, writes them to a new one through save(). Nothing is cached, so each load reads the
 * file again.
 */
#include "TolvanDaemon/util/JSONListFile.h"

#include <algorithm>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanDaemon/base/CorruptFile.h"

namespace tolvan {
namespace {

// Far above any list the box writes: a larger file is not one of its own.
constexpr std::size_t kMaxListFileBytes = 64u << 20;

}  // namespace

template <Listed T>
JSONListFile<T>::JSONListFile(const std::filesystem::path& directory, const std::string& name)
    : file_(directory / name) {
    ensureDirectory(directory);
}

template <Listed T>
typename JSONListFile<T>::Map JSONListFile<T>::load() const {
    const std::optional<std::string> bytes = readFileIfExists(file_);
    Map out;
    if (!bytes) return out;
    for (T& record : decodeJson<std::vector<T>>(*bytes)) {
        // Copied first, since the record it belongs to is moved in the same call.
        std::string id = record.id;
        out.try_emplace(std::move(id), std::move(record));
    }
    return out;
}

template <Listed T>
typename JSONListFile<T>::Map JSONListFile<T>::loadReadable(const LogSink& log, std::string_view records) const {
    const StateFile state(file_, "a list of " + std::string(records), kMaxListFileBytes, log);
    auto loaded = state.load<Map>(
        [](const std::string& bytes, bool& whole) {
            Map out;
            whole = forEachReadableElement(bytes, [&](const Json& element) {
                T record = decodeJsonValue<T>(element);
                std::string id = record.id;
                out.try_emplace(std::move(id), std::move(record));
            });
            return out;
        },
        [&](const Map& kept) { return keptReadable(records, kept.size()); });
    if (loaded.movedTo && !loaded.value.empty()) {
        try {
            save(loaded.value);
        } catch (const std::exception&) {
            // The records stay with the store; its next change writes them.
        }
    }
    // A member of a local is not moved implicitly; without std::move the whole map would be
    // copied.
    return std::move(loaded.value);
}

template <Listed T>
void JSONListFile<T>::save(const Map& records) const {
    std::vector<const T*> sorted;
    sorted.reserve(records.size());
    for (const auto& entry : records) sorted.push_back(&entry.second);
    // The map yields records by id, and the stable sort keeps that order for equal names: ids "a"
    // and "b", both named "Main", stay a, b in every save.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const T* a, const T* b) { return localizedStandardCompare(a->name, b->name) < 0; });
    Json array = Json::array();
    for (const T* record : sorted) array.push_back(encodeJsonValue(*record));
    writeFileAtomically(file_, dumpJson(array, true));
}

// The member templates are defined only in this source file, so a further record type needs its
// own line here or its users fail to link.
template class JSONListFile<DBConnection>;
template class JSONListFile<FileRoot>;
template class JSONListFile<GitRepo>;
template class JSONListFile<Project>;

}  // namespace tolvan
