#include "TolvanDaemon/devices/FileSecretStore.h"

#include <system_error>
#include <utility>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/CorruptFile.h"

namespace tolvan {
namespace {

constexpr std::size_t kMaxSecretsFileBytes = 16u << 20;

}  // namespace

FileSecretStore::FileSecretStore(std::filesystem::path file, LogSink log)
    : file_(std::move(file)), log_(log ? std::move(log) : standardErrorSink()) {}

std::map<std::string, std::string> FileSecretStore::loadLocked() const {
    using Secrets = std::map<std::string, std::string>;
    // Judged on every load, since nothing is cached: a file damaged behind
    // the box's back is set aside at its next read, and a connection without
    // a password must not fail because of somebody else's.
    const StateFile file(file_, "a JSON object of texts", kMaxSecretsFileBytes, log_);
    StateFile::Loaded<Secrets> loaded;
    try {
        loaded = file.load<Secrets>(
            [](const std::string& text, bool& whole) {
                const Json j = Json::parse(text);
                if (!j.is_object()) throw DecodeError("not an object");
                Secrets secrets;
                for (auto it = j.begin(); it != j.end(); ++it) {
                    if (it.value().is_string()) secrets.emplace(it.key(), it.value().get<std::string>());
                    else whole = false;
                }
                return secrets;
            },
            [](const Secrets& kept) { return keptReadable("secrets", kept.size()); });
    } catch (const std::system_error& e) {
        throw SecretStoreError(std::string("cannot read the secrets file: ") + e.what());
    }
    // The texts that could be read live only on disk: without a fresh file
    // the next read would lose them.
    if (loaded.movedTo && !loaded.value.empty()) replaceLocked(loaded.value);
    return loaded.value;
}

void FileSecretStore::replaceLocked(const std::map<std::string, std::string>& secrets) const {
    Json j = Json::object();
    for (const auto& [k, v] : secrets) j[k] = v;
    try {
        if (file_.has_parent_path()) ensureDirectory(file_.parent_path());
        // Through a temporary file created 0600 and renamed over the old one:
        // the file is never partial and never readable by others.
        writeFileAtomically(file_, dumpJson(j), 0600);
    } catch (const WriteError& e) {
        if (isNoRoom(e.code())) throw;  // the box's own answer for a full disk
        throw SecretStoreError(std::string("cannot write the secrets file: ") + e.what());
    } catch (const std::system_error& e) {
        throw SecretStoreError(std::string("cannot write the secrets file: ") + e.what());
    }
}

std::optional<std::string> FileSecretStore::read(const std::string& key) {
    std::scoped_lock lock(mutex_);
    const std::map<std::string, std::string> secrets = loadLocked();
    const auto it = secrets.find(key);
    if (it == secrets.end()) return std::nullopt;
    return it->second;
}

void FileSecretStore::write(const std::string& key, const std::optional<std::string>& value) {
    std::scoped_lock lock(mutex_);
    std::map<std::string, std::string> secrets = loadLocked();
    if (value) secrets.insert_or_assign(key, *value);
    else secrets.erase(key);
    replaceLocked(secrets);
}

}  // namespace tolvan
