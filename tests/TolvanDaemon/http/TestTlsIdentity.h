#pragma once
// A throwaway self-signed P-256 identity for 127.0.0.1, made with OpenSSL for
// the TLS tests. PEM texts.

#include <string>

namespace tolvan::testing {

struct TestTlsIdentity {
    std::string certificatePem;
    std::string privateKeyPem;

    static TestTlsIdentity generate();
};

}  // namespace tolvan::testing
