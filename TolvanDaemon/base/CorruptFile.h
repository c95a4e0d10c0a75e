#pragma once
// The box's one rule for a state file of the data folder that does not read
// as what the box keeps there: the file is moved aside under a free name
// beside it (never deleted, never overwritten), one log line names where it
// went, and its store goes on with what it could read. A read that fails for
// a reason outside the file's content (permissions, I/O) is no corruption:
// its error is passed on and the file stays where it is.
//
// Thread-safe as far as the file system and the log sink are; a store calls
// it from under its own lock, so one file is judged by one caller at a time.

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/io/FileSystem.h"
#include "TolvanDaemon/base/LogSink.h"

namespace tolvan {

// Why a state file counts as corrupt. Only the kind is ever logged, never the
// file's text: a secrets file must not reach the log through its own damage.
enum class CorruptFault {
    Empty,       // no bytes, or white space only
    NotJSON,     // does not parse: garbage, or cut short
    Unexpected,  // parses, but (some of it) does not decode as the store's records
    Folder,      // a folder stands where the file should be
    NotAFile,    // a device, pipe or socket stands there
    TooLarge,    // larger than the store ever writes it
};

// Renames `file` to the first free name of "<file>.corrupt",
// "<file>.corrupt-2", ... and answers that name. Nothing is ever replaced:
// the rename refuses a taken name (RENAME_NOREPLACE, or link and unlink
// where the file system lacks it). Throws std::system_error when it fails.
std::filesystem::path moveCorruptFileAside(const std::filesystem::path& file, FileSystem& files = FileSystem::real());

// The fault of bytes that did not decode: Empty, NotJSON or Unexpected.
CorruptFault corruptFaultOf(std::string_view bytes);

// The outcome wording of a store that kept some records: "went on with what
// could be read (connections: 2)".
std::string keptReadable(std::string_view records, std::size_t count);

// Hands each element of the JSON array in `bytes` to `take`. An element that
// `take` refuses (it throws) is skipped; answers false when one was. Throws
// DecodeError when the bytes are not a JSON array at all.
bool forEachReadableElement(std::string_view bytes, const std::function<void(const nlohmann::json&)>& take);

// One state file and how its store reads it.
class StateFile {
public:
    // `holds` names what a sound file holds, for the log line ("a list of
    // connections"); a file over `maxBytes` is not one the store wrote.
    StateFile(std::filesystem::path path, std::string holds, std::size_t maxBytes, LogSink log,
              FileSystem& files = FileSystem::real());

    const std::filesystem::path& path() const { return path_; }

    template <class T>
    struct Loaded {
        T value{};                                     // what could be read
        std::optional<std::filesystem::path> movedTo;  // where the file went, when it was corrupt
    };

    // Reads the file and hands its bytes to `decode(bytes, whole)`, which
    // answers what it could read, sets `whole` to false when part of the file
    // did not decode, and throws when nothing of it can be used. A missing
    // file gives an empty value. A corrupt file (not a regular file, too
    // large, or not decoded whole) is moved aside with its log line, ending
    // in `outcome(value)`, and what could be read is answered. Throws
    // std::system_error when the file cannot be read or moved; it then stays.
    template <class T, class Decode, class Outcome>
    Loaded<T> load(Decode&& decode, Outcome&& outcome) const {
        Loaded<T> loaded;
        const std::optional<std::string> bytes =
            readOrSetAside([&] { return std::string(outcome(loaded.value)); }, loaded.movedTo);
        if (!bytes) return loaded;
        bool whole = true;
        std::optional<CorruptFault> fault;
        try {
            loaded.value = decode(*bytes, whole);
            if (!whole) fault = CorruptFault::Unexpected;
        } catch (const std::exception&) {
            loaded.value = T{};
            fault = corruptFaultOf(*bytes);
        }
        if (fault) loaded.movedTo = setAside(*fault, outcome(loaded.value));
        return loaded;
    }

    // Moves the file aside and logs one line: "tolvand: <file> <fault>;
    // moved it to <new name> and <outcome>". When the move fails, logs that
    // and throws its std::system_error; the file then stays.
    std::filesystem::path setAside(CorruptFault fault, std::string_view outcome) const;

private:
    // The bytes, or none when there is no file. Something that is not a
    // regular file, or a file over the size limit, is set aside (`movedTo`)
    // and reads as none; other read failures are thrown.
    std::optional<std::string> readOrSetAside(const std::function<std::string()>& outcome,
                                              std::optional<std::filesystem::path>& movedTo) const;
    std::string faultText(CorruptFault fault) const;

    std::filesystem::path path_;
    std::string holds_;
    std::size_t maxBytes_;
    LogSink log_;
    FileSystem* files_;
};

}  // namespace tolvan
