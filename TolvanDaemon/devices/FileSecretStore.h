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

#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan {

class FileSecretStore final : public SecretStore {
public:
    // Touches nothing on disk; the folder and file appear with the first write.
    explicit FileSecretStore(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // Throws SecretStoreError when the file cannot be read or is not one JSON
    // object of texts; the file is then left as it is.
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::optional<std::string>& value) override;

private:
    std::map<std::string, std::string> loadLocked() const;

    const std::filesystem::path file_;
    std::mutex mutex_;  // serialises load, change and replace
};

}  // namespace tolvan
