#include "TolvanDaemon/devices/FileSecretStore.h"

#include <system_error>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr std::size_t kMaxSecretsFileBytes = 16u << 20;

// The decoder's own messages quote the text around a fault, which here would
// be somebody's password: report only what kind of fault it was.
[[noreturn]] void failUnreadable(const std::filesystem::path& file) {
    throw SecretStoreError("secrets file " + file.string() + " is not a JSON object of texts");
}

}  // namespace

std::map<std::string, std::string> FileSecretStore::loadLocked() const {
    std::optional<std::string> text;
    try {
        text = readFileIfExists(file_, kMaxSecretsFileBytes);
    } catch (const std::system_error& e) {
        throw SecretStoreError(std::string("cannot read the secrets file: ") + e.what());
    }
    if (!text) return {};
    Json j;
    try {
        j = Json::parse(*text);
    } catch (const Json::exception&) {
        failUnreadable(file_);
    }
    if (!j.is_object()) failUnreadable(file_);
    std::map<std::string, std::string> secrets;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) failUnreadable(file_);
        secrets.emplace(it.key(), it.value().get<std::string>());
    }
    return secrets;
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
    if (value)
        secrets.insert_or_assign(key, *value);
    else
        secrets.erase(key);
    Json j = Json::object();
    for (const auto& [k, v] : secrets) j[k] = v;
    try {
        if (file_.has_parent_path()) ensureDirectory(file_.parent_path());
        // Through a temporary file created 0600 and renamed over the old one:
        // the file is never partial and never readable by others.
        writeFileAtomically(file_, dumpJson(j), 0600);
    } catch (const std::system_error& e) {
        throw SecretStoreError(std::string("cannot write the secrets file: ") + e.what());
    }
}

}  // namespace tolvan
