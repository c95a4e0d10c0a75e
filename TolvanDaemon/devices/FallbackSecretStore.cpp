#include "TolvanDaemon/devices/FallbackSecretStore.h"

#include <exception>

namespace tolvan {

std::optional<std::string> FallbackSecretStore::read(const std::string& key) {
    std::exception_ptr chosenFailure;
    try {
        if (std::optional<std::string> value = chosen_->read(key)) return value;
    } catch (const std::exception&) {
        chosenFailure = std::current_exception();
    }
    try {
        if (std::optional<std::string> value = other_->read(key)) return value;
    } catch (const std::exception&) {
        // The other store is only a second chance; its failure says nothing
        // the chosen store's answer does not.
    }
    if (chosenFailure) std::rethrow_exception(chosenFailure);
    return std::nullopt;
}

void FallbackSecretStore::write(const std::string& key, const std::optional<std::string>& value) {
    chosen_->write(key, value);
    if (value) {
        try {
            if (other_->read(key)) other_->write(key, std::nullopt);
        } catch (const std::exception&) {
            // The new value is safe in the chosen store, which reads first.
        }
        return;
    }
    if (other_->read(key)) other_->write(key, std::nullopt);
}

}  // namespace tolvan
