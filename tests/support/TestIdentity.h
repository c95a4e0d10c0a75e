#pragma once
// A key and a self-signed certificate made for one test, so TLS tests need no
// files and no fixed key.

#include <memory>
#include <string>

struct evp_pkey_st;  // OpenSSL's EVP_PKEY
struct x509_st;      // OpenSSL's X509

namespace tolvan::testing {

enum class TestKeyKind { P256, P384, Rsa2048 };

struct TestIdentity {
    std::shared_ptr<evp_pkey_st> key;
    std::shared_ptr<x509_st> certificate;  // CN=localhost, valid from an hour ago for a day

    static TestIdentity make(TestKeyKind kind);
    // The DER SubjectPublicKeyInfo of the key, as i2d_PUBKEY writes it.
    std::string publicKeyInfo() const;
};

}  // namespace tolvan::testing
