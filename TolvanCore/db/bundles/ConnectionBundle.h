#pragma once
// Saved connections carried from one box to another: the connection records
// and, by `passwords`, no passwords, the passwords in clear, or the passwords
// sealed with a passphrase. A connections file is one bundle as JSON.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/bundles/EncryptedSecrets.h"
#include "TolvanCore/db/bundles/PasswordExport.h"
#include "TolvanCore/json/Timestamp.h"

namespace tolvan {

struct ConnectionBundle {
    static constexpr std::string_view kFormat = "tolvanbox.connections";
    static constexpr std::int64_t kVersion = 1;

    std::string format{kFormat};  // checked by the import; any text decodes
    std::int64_t version = kVersion;
    Timestamp exportedAt;
    PasswordExport passwords = PasswordExport::None;
    std::vector<DBConnection> connections;
    std::optional<std::map<std::string, std::string>> plainPasswords;  // by connection id; only for Plain
    std::optional<EncryptedSecrets> encryptedPasswords;                // only for Encrypted

    // A bundle made by this box: format and version are set here.
    static ConnectionBundle make(Timestamp exportedAt, PasswordExport passwords, std::vector<DBConnection> connections,
                                 std::optional<std::map<std::string, std::string>> plainPasswords = std::nullopt,
                                 std::optional<EncryptedSecrets> encryptedPasswords = std::nullopt) {
        ConnectionBundle b;
        b.exportedAt = exportedAt;
        b.passwords = passwords;
        b.connections = std::move(connections);
        b.plainPasswords = std::move(plainPasswords);
        b.encryptedPasswords = std::move(encryptedPasswords);
        return b;
    }

    bool operator==(const ConnectionBundle&) const = default;
};

void to_json(nlohmann::json& j, const ConnectionBundle& v);
void from_json(const nlohmann::json& j, ConnectionBundle& v);

}  // namespace tolvan
