/*
 * Generates a key of the asked kind, signs a certificate for it with that same key, and exports
 * the public half as DER.
 */
#include "tests/support/TestIdentity.h"

#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace tolvan::testing {

TestIdentity TestIdentity::make(TestKeyKind kind) {
    EVP_PKEY* raw = nullptr;
    switch (kind) {
        case TestKeyKind::P256: raw = EVP_EC_gen("P-256"); break;
        case TestKeyKind::P384: raw = EVP_EC_gen("P-384"); break;
        case TestKeyKind::Rsa2048: raw = EVP_RSA_gen(2048); break;
    }
    if (raw == nullptr) throw std::runtime_error("key generation failed");
    TestIdentity identity;
    // Owned from here on, so a later throw still frees the key.
    identity.key.reset(raw, EVP_PKEY_free);

    X509* cert = X509_new();
    identity.certificate.reset(cert, X509_free);
    // The field counts from zero: 2 means X.509 version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // Issuer equal to subject, signed with the subject's own key, is what makes it self-signed.
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, raw);
    if (X509_sign(cert, raw, EVP_sha256()) == 0) throw std::runtime_error("certificate signing failed");
    return identity;
}

std::string TestIdentity::publicKeyInfo() const {
    unsigned char* der = nullptr;
    // A null der makes OpenSSL allocate the buffer, which is freed below once copied.
    const int length = i2d_PUBKEY(key.get(), &der);
    if (length <= 0) throw std::runtime_error("i2d_PUBKEY failed");
    std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return out;
}

}  // namespace tolvan::testing
