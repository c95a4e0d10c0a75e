#pragma once
// The server-certificate check of one client: during each TLS handshake it
// computes the pin of the leaf certificate's key, remembers it, and accepts
// the box exactly when a pin was computed and it is the expected one (or no
// pin is expected, which only the first certificate fetch of a device uses).
// Thread-safe: handshakes run on the transport's thread while the client
// reads what was seen from its own.

#include <mutex>
#include <optional>
#include <string>

struct x509_st;  // OpenSSL's X509

namespace tolvan {

class PinningDelegate {
public:
    // `expected` is compared as text, so it must be in the stored form
    // (ServerPin::normalize gives it).
    explicit PinningDelegate(std::optional<std::string> expected);
    PinningDelegate(const PinningDelegate&) = delete;
    PinningDelegate& operator=(const PinningDelegate&) = delete;

    const std::optional<std::string>& expected() const { return expected_; }

    // Judges the leaf certificate a box presented in one handshake (null when
    // it presented none). Returns whether the handshake may go on.
    bool acceptServerCertificate(const x509_st* leaf);
    // The same judgement for an already computed pin (nothing: the key has none).
    bool acceptServerPin(std::optional<std::string> pin);

    // The pin seen at the last handshake; nothing before one, or when that
    // key had no pin.
    std::optional<std::string> seenPin() const;
    // Set by the first refusal and never cleared: every later transport
    // failure of the client is then worded as a pin mismatch.
    bool refused() const;

private:
    const std::optional<std::string> expected_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::optional<std::string> seenPin_;
    bool refused_ = false;
};

}  // namespace tolvan
