#pragma once
// Reads the tags query files of the resource folder and joins a manifest
// entry's query names into a pack's two query texts. A missing folder or file
// gives empty text: symbols of that pack are then missing, the program goes on.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace tolvan {

struct PackManifestEntry;

struct QueryTexts {
    std::string tags;
    std::optional<std::string> extra;  // absent when the entry names no extra query
    bool operator==(const QueryTexts&) const = default;
};

class QueryFiles {
public:
    // Files under `bundle` (a resource root holding "queries"); none: every
    // text is empty and the first read writes one line to `log`.
    QueryFiles(std::optional<std::filesystem::path> bundle, std::ostream& log);

    // The content of queries/<pack>/<name>.scm: empty when the file is
    // missing, unreadable or not UTF-8.
    std::string queryFile(const std::string& pack, const std::string& name) const;
    QueryTexts texts(const PackManifestEntry& entry) const;

private:
    std::optional<std::filesystem::path> bundle_;
    std::ostream& log_;
    mutable bool warned_ = false;
};

}  // namespace tolvan
