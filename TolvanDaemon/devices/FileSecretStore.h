#pragma once
// All secrets as one compact JSON object of texts in a private file (0600),
// read whole on every read and rewritten whole, atomically, on every write,
// so a read always sees the latest value whichever process wrote it. Nothing
// is cached. Thread-safe: one lock serialises the reads and writes of one
// object; two objects or processes on one file are not coordinated (the later
// rename wins).

#include <filesystem>
#include <map>
#include <mutex>

#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan {

class FileSecretStore final : public SecretStore {
public:
    // Touches nothing on disk; the folder and file appear with the first write.
    explicit FileSecretStore(std::filesystem::path file, LogSink log = standardErrorSink());

    const std::filesystem::path& file() const { return file_; }

    // A file that is not one JSON object of texts (garbage, cut short, empty,
    // a folder in its place) is moved aside with a line on the log naming
    // it; the texts that could be read from it go to a fresh file, and a
    // read finds only those. Throws SecretStoreError when the file
    // cannot be read or moved; it is then left as it is.
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::optional<std::string>& value) override;

private:
    std::map<std::string, std::string> loadLocked() const;
    void replaceLocked(const std::map<std::string, std::string>& secrets) const;

    const std::filesystem::path file_;
    const LogSink log_;
    std::mutex mutex_;  // serialises load, change and replace
};

}  // namespace tolvan
