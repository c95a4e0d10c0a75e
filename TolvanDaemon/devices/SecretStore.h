#pragma once
// Short secret texts (connection passwords) kept apart from the box's JSON
// files, each under a text key. Keys compare exactly; any text, the empty
// one included, is a value. Implementations are thread-safe and never put a
// secret into an error text.

#include <optional>
#include <stdexcept>
#include <string>

namespace tolvan {

// The failure of a secret store. Its text names the store and the cause,
// never a value.
class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The value under `key`, or nothing when none is stored.
    virtual std::optional<std::string> read(const std::string& key) = 0;
    // Replaces the value under `key`; no value deletes the key (deleting a
    // missing key is no error).
    virtual void write(const std::string& key, const std::optional<std::string>& value) = 0;

    void remove(const std::string& key) { write(key, std::nullopt); }
};

}  // namespace tolvan
