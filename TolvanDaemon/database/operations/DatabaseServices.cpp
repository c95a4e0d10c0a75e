/*
 * Builds the shared DatabaseService from the folder, the secret store and the options, default
 * ones if none are given, then hands each operation service a reference to it.
 */
#include "TolvanDaemon/database/operations/DatabaseServices.h"

namespace tolvan {

DatabaseServices::DatabaseServices(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets)
    : DatabaseServices(folder, std::move(secrets), DatabaseService::Options{}) {}

DatabaseServices::DatabaseServices(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets,
                                   DatabaseService::Options options)
    : service_(folder, std::move(secrets), std::move(options)),
      runs_(service_),
      browse_(service_),
      gridSave_(service_),
      exports_(service_),
      bundles_(service_) {}

}  // namespace tolvan
