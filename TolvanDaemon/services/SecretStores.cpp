#include "TolvanDaemon/services/SecretStores.h"

#include "TolvanDaemon/services/FallbackSecretStore.h"
#include "TolvanDaemon/services/FileSecretStore.h"
#include "TolvanDaemon/services/SecretServiceSecretStore.h"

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
