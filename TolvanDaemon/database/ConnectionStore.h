#pragma once
// The box's saved database connections: the records in "connections.json" in
// the data folder (0600, sorted by name, never a password), their passwords
// in the secret store under "connection.<id>". The file is read once, at
// construction; every change rewrites it whole. A file the box cannot read
// is moved aside with a log line, and the store starts with the connections
// it could read from it.
//
// Thread rule: every public method runs whole under mutex_ (file and secret
// store work included), so writes never overlap and a save's password is
// stored before the next call starts.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBTarget.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/util/JSONListFile.h"

namespace tolvan {

class SecretStore;

class ConnectionStore {
public:
    static constexpr const char* kFileName = "connections.json";

    // Creates the folder (and its parents) and loads the file. Throws the
    // file system's error when the folder cannot be made or the file cannot
    // be read or moved; a file that is not a list of connections (or a
    // folder in its place) is moved aside with one line on `log`.
    ConnectionStore(const std::filesystem::path& folder, std::shared_ptr<SecretStore> secrets,
                    LogSink log = standardErrorSink());
    ConnectionStore(const ConnectionStore&) = delete;
    ConnectionStore& operator=(const ConnectionStore&) = delete;

    // The secret store key of a connection's password.
    static std::string secretKey(const std::string& id) { return "connection." + id; }
    // Same kind, host, port and user: a password stored for one may be sent
    // to the other.
    static bool sameEndpoint(const DBConnection& a, const DBConnection& b);

    // Sorted by name, as the file is.
    std::vector<DBConnection> list() const;
    // notFound "no connection <id>".
    DBConnection connection(const std::string& id) const;
    // The saved connection, or none.
    std::optional<DBConnection> find(const std::string& id) const;

    // Adds or replaces the connection and rewrites the file, then stores the
    // password when one is given (empty counts). Without one the stored
    // password stays, except with `forgetPasswordOnNewEndpoint` when the
    // saved connection of that id had another endpoint: then it is removed,
    // so a stored password never goes to a server it was not given for.
    // invalid "connection id must be a slug like falcon-local", or
    // checkEndpoint's refusal. A write of the file or the password that fails
    // (diskFull on a full disk) leaves the old connection, in memory too.
    void save(const DBConnection& connection, const std::optional<std::string>& password,
              bool forgetPasswordOnNewEndpoint = false);
    // A server connection names a TCP port: invalid "connection port must be
    // a number from 1 to 65535" otherwise. SQLite has no port.
    static void checkEndpoint(const DBConnection& connection);
    // Removes the connection and its password; notFound for an unknown id.
    void remove(const std::string& id);
    // The connection with its stored password; notFound for an unknown id.
    DBTarget target(const std::string& id) const;
    // The stored password of a saved connection, or none (also for an
    // unknown id). Passes the secret store's errors on.
    std::optional<std::string> password(const std::string& id) const;

    const std::filesystem::path& file() const { return file_.file(); }
    SecretStore& secrets() const { return *secrets_; }

private:
    void loadLocked(const LogSink& log);

    JSONListFile<DBConnection> file_;
    std::shared_ptr<SecretStore> secrets_;

    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, DBConnection> connections_;
};

}  // namespace tolvan
