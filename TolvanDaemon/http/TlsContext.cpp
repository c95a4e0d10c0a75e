/*
 * Builds an OpenSSL server context from a PEM certificate chain and private key. fromPemFiles
 * reads the two files and hands their text to fromPem, which loads the certificates first, then
 * the key, and checks that they belong together. Failed OpenSSL steps go through fail(), which
 * turns the library's error queue into an exception.
 */
#include "TolvanDaemon/http/TlsContext.h"

#include <stdexcept>
#include <string>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "TolvanCore/io/AtomicFile.h"

namespace tolvan {
namespace {

// Reports the earliest queued error and drops the rest, so they cannot turn up in a later call's
// message. With an empty queue the text is just `what`.
[[noreturn]] void fail(const std::string& what) {
    const unsigned long code = ERR_get_error();
    std::string reason = what;
    if (code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason += ": ";
        reason += text;
    }
    ERR_clear_error();
    throw std::runtime_error(reason);
}

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

// The BIO reads `text` in place without copying it, so the text must outlive the BIO.
BioPtr memoryBio(std::string_view text) {
    BioPtr bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    if (!bio) fail("cannot read the PEM text");
    return bio;
}

}  // namespace

TlsContext TlsContext::fromPem(std::string_view certificateChainPem, std::string_view privateKeyPem) {
    // Errors left on this thread by earlier calls would otherwise be reported by fail() as the
    // reason.
    ERR_clear_error();
    std::shared_ptr<SSL_CTX> ctx(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!ctx) fail("cannot create the TLS context");
    if (SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION) != 1) fail("cannot require TLS 1.2");

    BioPtr certs = memoryBio(certificateChainPem);
    int count = 0;
    while (X509* cert = PEM_read_bio_X509(certs.get(), nullptr, nullptr, nullptr)) {
        // The first certificate is the server's; the rest are its chain, which
        // the context then owns.
        const int ok = count == 0 ? SSL_CTX_use_certificate(ctx.get(), cert) : SSL_CTX_add0_chain_cert(ctx.get(), cert);
        // SSL_CTX_use_certificate takes its own reference, so ours is released either way.
        // SSL_CTX_add0_chain_cert takes over ours, but only when it succeeds, hence the second
        // free on failure.
        if (count == 0) X509_free(cert);
        if (ok != 1) {
            if (count != 0) X509_free(cert);
            fail("cannot use the TLS certificate");
        }
        ++count;
    }
    // The loop ends with "no start line" at the end of the text; only a text
    // without any certificate is an error.
    if (count == 0) fail("the TLS certificate PEM holds no certificate");
    // Removes the loop's expected end-of-text error, which would otherwise stand first in the
    // queue if reading the key fails.
    ERR_clear_error();

    BioPtr keyBio = memoryBio(privateKeyPem);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr);
    if (!key) fail("cannot read the TLS private key");
    const int used = SSL_CTX_use_PrivateKey(ctx.get(), key);
    // The context holds its own reference; releasing ours before the check keeps a throw from
    // leaking the key.
    EVP_PKEY_free(key);
    if (used != 1) fail("cannot use the TLS private key");
    if (SSL_CTX_check_private_key(ctx.get()) != 1) fail("the TLS private key does not match the certificate");
    return TlsContext(std::move(ctx));
}

TlsContext TlsContext::fromPemFiles(const std::filesystem::path& certificateChain,
                                    const std::filesystem::path& privateKey) {
    constexpr std::size_t kMaxPem = 1 << 20;
    const auto cert = readFileIfExists(certificateChain, kMaxPem);
    if (!cert) throw std::runtime_error("no TLS certificate at " + certificateChain.string());
    const auto key = readFileIfExists(privateKey, kMaxPem);
    if (!key) throw std::runtime_error("no TLS private key at " + privateKey.string());
    return fromPem(*cert, *key);
}

}  // namespace tolvan
