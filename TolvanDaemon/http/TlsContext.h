#pragma once
// The server side of TLS for one identity: the certificate chain and private
// key, TLS 1.2 at the least, everything else at OpenSSL's server defaults.
// Immutable once made; copies share one OpenSSL context.

#include <filesystem>
#include <memory>
#include <string_view>

struct ssl_ctx_st;  // OpenSSL's SSL_CTX

namespace tolvan {

class TlsContext {
public:
    // Every certificate in `certificateChainPem`, in order (the first is the
    // server's), and the key in `privateKeyPem`. Throws std::runtime_error
    // with OpenSSL's reason when a PEM does not parse or the key does not fit.
    static TlsContext fromPem(std::string_view certificateChainPem, std::string_view privateKeyPem);
    static TlsContext fromPemFiles(const std::filesystem::path& certificateChain,
                                   const std::filesystem::path& privateKey);

    // The shared OpenSSL context, for the server's TLS streams.
    ssl_ctx_st* nativeHandle() const { return ctx_.get(); }

private:
    explicit TlsContext(std::shared_ptr<ssl_ctx_st> ctx) : ctx_(std::move(ctx)) {}
    std::shared_ptr<ssl_ctx_st> ctx_;
};

}  // namespace tolvan
