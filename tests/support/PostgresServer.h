#pragma once
// A throwaway PostgreSQL 15 server for tests and benchmarks: a copy of an
// initdb'd cluster in a fresh temporary folder, started with pg_ctl on a
// loopback port reserved for it (its unix socket inside that folder), stopped
// and removed when the process ends. One server per process, started on first use; the
// initdb'd cluster is made once per user and kept in the temporary folder.
// The superuser logs in with a random password over TCP (scram); the socket
// trusts local users. When running as root the server runs as "nobody",
// since initdb refuses root.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/DBTarget.h"
#include "tests/support/LoopbackPorts.h"

namespace tolvan::testing {

class PostgresServer {
public:
    static constexpr const char* kBinaries = "/usr/lib/postgresql/15/bin";

    // The process's server, started on first use; none when the binaries
    // are absent or the start failed (see unavailableReason).
    static PostgresServer* shared();
    // Why shared() answers none; empty when it does not.
    static const std::string& unavailableReason();

    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    const std::string& superuser() const { return superuser_; }
    const std::string& password() const { return password_; }
    const std::filesystem::path& socketDir() const { return folder_; }
    // The postmaster's process id, from its pid file; 0 when unknown.
    int postmasterPid() const;

    // A postgres connection to `database` as `user` over TCP, with no TLS.
    DBTarget target(const std::string& user, const std::optional<std::string>& password,
                    const std::string& database = "postgres") const;
    // The superuser's target.
    DBTarget superTarget(const std::string& database = "postgres") const;

private:
    PostgresServer() = default;
    // Empty on success, else what went wrong.
    std::string start();
    void stop();
    int run(std::vector<std::string> argv) const;
    bool handOver(const std::filesystem::path& path) const;
    // A freshly initialised cluster with its superuser's password, moved to
    // `where` once complete.
    std::string makeTemplate(const std::filesystem::path& where);

    std::filesystem::path folder_;
    std::string host_ = "127.0.0.1";
    int port_ = 0;
    // Held while the server runs, so no other test is handed its port.
    LoopbackPortReservation reservation_;
    std::string superuser_ = "tolvan";
    std::string password_;
    bool asNobody_ = false;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
    bool started_ = false;
};

}  // namespace tolvan::testing
