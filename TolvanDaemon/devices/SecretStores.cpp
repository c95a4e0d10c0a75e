#include "TolvanDaemon/devices/SecretStores.h"

#include "TolvanDaemon/devices/FallbackSecretStore.h"
#include "TolvanDaemon/devices/FileSecretStore.h"
#include "TolvanDaemon/devices/SecretServiceSecretStore.h"

namespace tolvan {

std::shared_ptr<SecretStore> SecretStores::standard(const std::filesystem::path& dataFolder) {
    const bool answers = SecretServiceSecretStore::isAvailable();
    return choose(answers, answers ? std::make_shared<SecretServiceSecretStore>(kService) : nullptr,
                  std::make_shared<FileSecretStore>(dataFolder / kFileName));
}

std::shared_ptr<SecretStore> SecretStores::choose(bool secretServiceAnswers, std::shared_ptr<SecretStore> keyring,
                                                  std::shared_ptr<SecretStore> file) {
    // Without a Secret Service there is nobody to fall back to: asking one
    // that does not answer would only wait.
    if (!secretServiceAnswers || !keyring) return file;
    return std::make_shared<FallbackSecretStore>(std::move(keyring), std::move(file));
}

}  // namespace tolvan
