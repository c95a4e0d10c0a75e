#pragma once
// A real MariaDB server for driver tests and benchmarks: a fresh data folder
// made by mariadb-install-db in a temporary folder, mariadbd listening on a
// loopback port reserved for it (and a unix socket in that folder), and test logins with
// passwords created over the socket by the server's root account. Started
// once per process on first use and stopped when the process ends.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/DBTarget.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::testing {

class MariaDBServer {
public:
    static constexpr const char* kDatabase = "tolvan_test";
    // All rights on kDatabase only.
    static constexpr const char* kAppUser = "app";
    static constexpr const char* kAppPassword = "app-secret";
    // SELECT on kDatabase only.
    static constexpr const char* kReaderUser = "reader";
    static constexpr const char* kReaderPassword = "reader-secret";
    // Every right on the server, with the grant option.
    static constexpr const char* kPowerUser = "power";
    static constexpr const char* kPowerPassword = "power-secret";

    // Why no server can run here (its programs are not installed), or none.
    static std::optional<std::string> unavailable();
    // The process's server, started on first use; null when unavailable().
    // Throws std::runtime_error when the programs exist but the server does
    // not start.
    static MariaDBServer* shared();

    MariaDBServer() : MariaDBServer(std::vector<std::string>{}) {}
    // A server of its own, started with these further options of mariadbd
    // ("--ssl-cert=...", ...).
    explicit MariaDBServer(const std::vector<std::string>& serverOptions);
    ~MariaDBServer();
    MariaDBServer(const MariaDBServer&) = delete;
    MariaDBServer& operator=(const MariaDBServer&) = delete;

    int port() const { return port_; }
    // The server's process id.
    int pid() const { return pid_; }
    std::string socketPath() const;
    // A mariadb connection to kDatabase as kAppUser over TCP, with no TLS.
    DBTarget appTarget() const;
    // Runs SQL as the server's root over the socket with the mariadb client;
    // throws std::runtime_error with its output when it fails.
    void rootSQL(const std::string& sql) const;

    // Starts a program as the server and its tools are started: output and
    // errors to `out` (a file descriptor), input from `in`, in a session of
    // its own, ending with this process. `tmpdir`, when given, is its TMPDIR:
    // servers started side by side (one per test process) must not share
    // their temporary files.
    static int spawnProgram(const std::vector<std::string>& argv, int in, int out, const std::string& tmpdir = {});

private:
    TempDir dir_;
    // Held while the server runs, so no other test is handed its port.
    LoopbackPortReservation reservation_;
    int port_ = 0;
    int pid_ = -1;
    struct Drain;
    std::unique_ptr<Drain> drain_;
};

}  // namespace tolvan::testing
