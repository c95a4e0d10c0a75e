#pragma once
// A list of records kept whole in one JSON file of the data folder: read into
// a map by id, written as one array sorted by name in the order a file
// browser uses, pretty-printed with sorted keys, atomically. A value that
// holds only the file's path; the stores that use it serialise their calls.

#include <concepts>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

// A record a list file can keep: JSON-coded, with an `id` and a `name`.
template <class T>
concept Listed = requires(const T& record) {
    { record.id } -> std::convertible_to<const std::string&>;
    { record.name } -> std::convertible_to<const std::string&>;
};

template <Listed T>
class JSONListFile {
public:
    using Map = std::map<std::string, T>;

    // Creates the folder and its missing parents (mode 0700); throws the
    // file system's error when it cannot.
    JSONListFile(const std::filesystem::path& directory, const std::string& name);

    const std::filesystem::path& file() const { return file_; }

    // Empty when the file does not exist. Records keep their file order for
    // ids: the first record of an id wins, later ones are dropped. Throws
    // std::system_error on a read failure and DecodeError on bad content.
    Map load() const;

    // The records under the box's rule for corrupt files: a file that is not
    // a list of these records (garbage, cut short, empty, a folder in its
    // place, or holding records that do not decode) is moved aside with one
    // line on `log` naming it, and the records that did decode are kept and
    // written to a fresh file. `records` names them in that line
    // ("connections"). Throws std::system_error when the file cannot be read
    // or moved; it then stays as it is.
    Map loadReadable(const LogSink& log, std::string_view records) const;

    // Sorted by name (ties by id, so the file is stable); throws on a write
    // failure, leaving the old file whole.
    void save(const Map& records) const;

private:
    std::filesystem::path file_;
};

// The member functions are defined in JSONListFile.cpp for DBConnection,
// FileRoot, GitRepo and Project, the records the box keeps in list files.

}  // namespace tolvan
