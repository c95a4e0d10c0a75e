/*
 * Exports saved connections into a bundle and imports a bundle into the store. Both directions
 * depend on whether the caller is local: for others the export carries no passwords, and each
 * imported connection first passes the rules for other devices. An import checks the format and
 * opens the passwords before it saves anything, then decides entry by entry whether to skip, add
 * or update.
 */
#include "TolvanDaemon/database/operations/DatabaseBundles.h"

#include <optional>
#include <set>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/ConnectionBundles.h"
#include "TolvanDaemon/database/ConnectionStore.h"
#include "TolvanDaemon/database/DatabaseService.h"

namespace tolvan {

ConnectionBundle DatabaseBundles::exportConnections(const std::optional<std::vector<std::string>>& ids,
                                                    PasswordExport passwords,
                                                    const std::optional<std::string>& passphrase, bool local) {
    // Passwords leave the box only for this computer; another device gets
    // the connections alone.
    if (!local) passwords = PasswordExport::None;
    std::vector<DBConnection> chosen = ConnectionBundles::select(service_.store().list(), ids);
    // Holds only the connections with a stored password; the others have no entry.
    ConnectionBundles::Passwords stored;
    if (passwords != PasswordExport::None)
        for (const DBConnection& c : chosen)
            if (auto password = service_.store().password(c.id)) stored[c.id] = std::move(*password);
    return ConnectionBundles::bundle(std::move(chosen), stored, passwords, passphrase, service_.wallNow());
}

ImportConnectionsResult DatabaseBundles::importConnections(const ImportConnectionsRequest& request, bool local) {
    const ConnectionBundle& bundle = request.bundle;
    if (bundle.format != ConnectionBundle::kFormat) throw DaemonError::invalid("not a tolvanbox connections file");
    const ConnectionBundles::Passwords passwords = ConnectionBundles::open(bundle, request.passphrase);
    // The ids from before the import decide between added and updated. An id that the file holds
    // twice is therefore judged the same way both times, even though the first one has been saved
    // by then.
    std::set<std::string> before;
    for (const DBConnection& c : service_.store().list()) before.insert(c.id);

    ImportConnectionsResult result;
    for (const DBConnection& incoming : bundle.connections) {
        DBConnection taken = incoming;
        const std::optional<DBConnection> saved = service_.store().find(incoming.id);
        if (!local) {
            // No value means the entry is not taken at all, even with overwrite set.
            auto ruled = ConnectionBundles::fromOtherDevice(incoming, saved);
            if (!ruled) {
                result.skipped.push_back(incoming.id);
                continue;
            }
            taken = std::move(*ruled);
        } else {
            // A file never turns on remote writes or agent queries, not even
            // here: those switches are set on this computer, for this box.
            taken.remoteWrites = saved ? saved->remoteWrites : false;
            taken.agentQueries = saved ? saved->agentQueries : std::nullopt;
        }
        const bool existed = before.contains(incoming.id);
        if (existed && !request.overwrite) {
            result.skipped.push_back(incoming.id);
            continue;
        }
        const auto password = passwords.find(incoming.id);
        // nullopt means that the file brings no password for this id; an empty password would
        // still be carried.
        const std::optional<std::string> carried =
            password == passwords.end() ? std::nullopt : std::optional<std::string>(password->second);
        // A connection that now points elsewhere loses the password stored
        // for its old server unless the file brings one.
        service_.store().save(taken, carried, true);
        service_.forget(taken.id);
        if (carried) ++result.passwords;
        (existed ? result.updated : result.added).push_back(incoming.id);
    }
    return result;
}

}  // namespace tolvan
