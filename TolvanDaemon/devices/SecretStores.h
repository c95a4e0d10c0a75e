#pragma once
// The box's standard secret store: the desktop keyring when a Secret Service
// answers on the session bus (with the private file store behind it for
// secrets written while it was away), else the file store alone.

#include <filesystem>
#include <memory>

#include "TolvanDaemon/devices/SecretStore.h"

namespace tolvan {

struct SecretStores {
    SecretStores() = delete;

    static constexpr const char* kService = "tolvanbox";
    static constexpr const char* kFileName = "secrets.json";

    // `dataFolder` holds the file store's "secrets.json".
    static std::shared_ptr<SecretStore> standard(const std::filesystem::path& dataFolder);
    // The same choice with the keyring's presence given, for tests.
    static std::shared_ptr<SecretStore> choose(bool secretServiceAnswers, std::shared_ptr<SecretStore> keyring,
                                               std::shared_ptr<SecretStore> file);
};

}  // namespace tolvan
