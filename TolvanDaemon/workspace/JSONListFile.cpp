/*
 * Stores records as one JSON array on disk and hands them out as a map keyed by record id. Both
 * load and save work on the whole file, so a changed record means saving the full map again.
 */
#include "TolvanDaemon/workspace/JSONListFile.h"

#include <algorithm>
#include <vector>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/text/UnicodeCompare.h"

namespace tolvan {

template <Listed T>
JSONListFile<T>::JSONListFile(const std::filesystem::path& directory, const std::string& name)
    : file_(directory / name) {
    ensureDirectory(directory);
}

template <Listed T>
typename JSONListFile<T>::Map JSONListFile<T>::load() const {
    const std::optional<std::string> bytes = readFileIfExists(file_);
    // A missing file gives an empty map, not an error.
    Map out;
    if (!bytes) return out;
    for (T& record : decodeJson<std::vector<T>>(*bytes)) {
        // The id is copied out first because the record is moved in the same call. try_emplace
        // keeps the first of two records with one id.
        std::string id = record.id;
        out.try_emplace(std::move(id), std::move(record));
    }
    return out;
}

template <Listed T>
void JSONListFile<T>::save(const Map& records) const {
    std::vector<const T*> sorted;
    sorted.reserve(records.size());
    for (const auto& entry : records) sorted.push_back(&entry.second);
    // Equal names keep the map's order, so the same records give the same file.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const T* a, const T* b) { return localizedStandardCompare(a->name, b->name) < 0; });
    Json array = Json::array();
    for (const T* record : sorted) array.push_back(encodeJsonValue(*record));
    writeFileAtomically(file_, dumpJson(array, true));
}

// The template bodies live here, so another record type needs its own line or it will not link.
template class JSONListFile<DBConnection>;
template class JSONListFile<FileRoot>;
template class JSONListFile<GitRepo>;
template class JSONListFile<Project>;

}  // namespace tolvan
