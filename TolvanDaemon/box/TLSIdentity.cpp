/*
 * Keeps a long-lived private key and a replaceable self-signed certificate on disk, and hands both
 * out as PEM text with the key's pin. loadOrCreate settles the key first, because the pin, the
 * check of the stored certificate and a new certificate all depend on it. A certificate that
 * cannot be reused is simply built again by makeCertificate, whereas a key that cannot be read
 * stops the start. OpenSSL objects are held in owning pointers, and its failures become
 * DaemonError through failOpenSsl, which also empties the error queue.
 */
#include "TolvanDaemon/box/TLSIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "TolvanCore/devices/ServerPin.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/io/WriteAll.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/box/BoxAddresses.h"
#include "TolvanDaemon/http/TlsContext.h"

namespace tolvan {
namespace {

constexpr std::time_t kBackdateSeconds = 86'400;        // a day, for clocks that run a little behind
constexpr std::time_t kLifetimeSeconds = 71'280'000;    // 825 days, the longest clients accept
constexpr std::time_t kRenewWithinSeconds = 2'592'000;  // 30 days
// Also keeps a PEM text of at most this size well inside the int length that memoryBio passes on.
constexpr std::size_t kMaxPemBytes = 1 << 20;

// The free function is a template argument, so the deleter has no state to set up, and a pointer
// made from a raw OpenSSL result needs nothing more.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;
using GeneralNamesPtr = std::unique_ptr<GENERAL_NAMES, Deleter<GENERAL_NAMES, GENERAL_NAMES_free>>;

// OpenSSL's reason for the last failure, and the queue left empty.
std::string openSslReason() {
    // This takes the oldest entry of the thread's queue. parseP256Key and makeCertificate clear
    // the queue before they start, or an earlier, unrelated failure would be given as the reason.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

[[noreturn]] void failOpenSsl(const std::string& what) { throw DaemonError::internal(what + ": " + openSslReason()); }

[[noreturn]] void failSystem(const std::string& what, int err) {
    throw DaemonError::internal(what + ": " + std::generic_category().message(err));
}

// A key file never asks for a pass phrase: the box has no one to ask.
int refusePassphrase(char*, int, int, void*) { return -1; }

// The BIO reads the caller's bytes in place without copying them, so `text` must outlive it.
BioPtr memoryBio(std::string_view text) {
    BioPtr bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    if (!bio) failOpenSsl("cannot read PEM text");
    return bio;
}

// The BIO keeps ownership of its buffer, so the text is copied out before the BIO is freed.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool isP256(const EVP_PKEY* key) {
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC) return false;
    char group[64] = {};
    std::size_t length = 0;
    if (EVP_PKEY_get_group_name(key, group, sizeof group, &length) != 1) return false;
    // The group's name may come in either spelling: prime256v1 is found through its object id,
    // while P-256 is compared as text.
    return OBJ_txt2nid(group) == NID_X9_62_prime256v1 || std::strcmp(group, "P-256") == 0;
}

// The key in `pem`, or the reason it is not a P-256 private key.
KeyPtr parseP256Key(std::string_view pem, std::string& reason) {
    ERR_clear_error();
    BioPtr bio = memoryBio(pem);
    KeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, refusePassphrase, nullptr));
    if (!key) {
        reason = openSslReason();
        return nullptr;
    }
    if (!isP256(key.get())) {
        reason = std::string("the key is of type ") + EVP_PKEY_get0_type_name(key.get());
        return nullptr;
    }
    return key;
}

KeyPtr makeP256Key() {
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key) failOpenSsl("cannot make a P-256 key");
    return key;
}

std::string privateKeyPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the PEM is unencrypted; on disk only the file's mode and its folder's
    // protect it.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        failOpenSsl("cannot write the private key as PEM");
    return bioText(bio.get());
}

// cert.pem's text when it may be served again with `key` at `now`; nothing in
// every other case, including any failure to read it.
std::optional<std::string> reusableCertificate(const std::filesystem::path& path, EVP_PKEY* key, std::time_t now) {
    std::optional<std::string> text;
    try {
        text = readFileIfExists(path, kMaxPemBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!text) return std::nullopt;
    ERR_clear_error();
    BioPtr bio = memoryBio(*text);
    X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, refusePassphrase, nullptr));
    ERR_clear_error();
    if (!cert) return std::nullopt;
    const EVP_PKEY* certKey = X509_get0_pubkey(cert.get());
    // A certificate left from another key cannot be served: the handshake is signed with `key`,
    // and clients check that signature against the certificate's public key.
    if (certKey == nullptr || EVP_PKEY_eq(certKey, key) != 1) return std::nullopt;
    // With 31 days left the certificate is kept; with 30 days or fewer it is made anew. An end
    // date that cannot be read compares as 0 and so also leads to a new one.
    std::time_t limit = now + kRenewWithinSeconds;
    // X509_cmp_time answers 1 only when the end lies strictly after the limit.
    if (X509_cmp_time(X509_get0_notAfter(cert.get()), &limit) != 1) return std::nullopt;
    return text;
}

// The first non-empty label before a ".", or the whole name without one.
std::string shortHostName(const std::string& host) {
    if (host.find('.') == std::string::npos) return host;
    // "box.home.lan" gives "box". ".box.lan" has an empty first label: the dot at 0 moves start to
    // 1, and the next dot at 4 gives "box". A name of dots alone runs off the end and gives an
    // empty text.
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        if (dot > start) return host.substr(start, dot - start);
        start = dot + 1;
    }
    return {};
}

void addExtension(X509* cert, int nid, const char* value, X509V3_CTX& ctx) {
    // X509_add_ext stores a copy, so this one is still freed here; -1 appends it after the others.
    ExtensionPtr ext(X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value));
    if (!ext || X509_add_ext(cert, ext.get(), -1) != 1) failOpenSsl("cannot add a certificate extension");
}

void addGeneralName(GENERAL_NAMES* names, int type, const unsigned char* bytes, int length) {
    // A DNS name is an IA5String, an IP address an OCTET STRING of its bytes.
    ASN1_STRING* value = type == GEN_DNS ? ASN1_IA5STRING_new() : ASN1_OCTET_STRING_new();
    GENERAL_NAME* name = GENERAL_NAME_new();
    // Both are allocated before the test, so either may be null here; OpenSSL's free functions
    // accept that.
    if (value == nullptr || name == nullptr || ASN1_STRING_set(value, bytes, length) != 1) {
        ASN1_STRING_free(value);
        GENERAL_NAME_free(name);
        failOpenSsl("cannot build the certificate's names");
    }
    // From here the name owns the value, so freeing the name frees both. Once pushed, the name
    // belongs to the list, and only a failed push leaves it to be freed here.
    GENERAL_NAME_set0_value(name, type, value);
    if (sk_GENERAL_NAME_push(names, name) == 0) {
        GENERAL_NAME_free(name);
        failOpenSsl("cannot build the certificate's names");
    }
}

// Built as values, not as a configuration text, so that an odd host name
// cannot add names of its own.
void addSubjectAltNames(X509* cert, const std::vector<std::string>& dnsNames) {
    GeneralNamesPtr names(sk_GENERAL_NAME_new_null());
    if (!names) failOpenSsl("cannot build the certificate's names");
    for (const std::string& dns : dnsNames)
        addGeneralName(names.get(), GEN_DNS, reinterpret_cast<const unsigned char*>(dns.data()),
                       static_cast<int>(dns.size()));
    const unsigned char loopback[4] = {127, 0, 0, 1};
    addGeneralName(names.get(), GEN_IPADD, loopback, 4);
    if (X509_add1_ext_i2d(cert, NID_subject_alt_name, names.get(), 0, X509V3_ADD_APPEND) != 1)
        failOpenSsl("cannot add the certificate's names");
}

std::time_t seconds(Timestamp t) {
    // Whole seconds, rounded down also before 1970.
    std::int64_t s = t.millisSinceEpoch / 1000;
    // Division rounds toward zero: -1500 ms gives -1 with remainder -500, so one more is taken off
    // and the answer is -2.
    if (t.millisSinceEpoch % 1000 < 0) --s;
    return static_cast<std::time_t>(s);
}

}  // namespace

// The key is on disk before its pin is returned, so no device can pin a key that the next start
// would not find. Failures up to that point throw; a certificate that does not fit on the disk
// does not.
TLSIdentity TLSIdentity::loadOrCreate(const std::filesystem::path& dataFolder, Timestamp now) {
    const std::filesystem::path folder = dataFolder / "tls";
    const std::filesystem::path keyPath = folder / "key.pem";
    const std::filesystem::path certPath = folder / "cert.pem";

    try {
        ensureDirectory(folder, 0700);
    } catch (const std::system_error& e) {
        throw DaemonError::internal(e.what());
    }
    // It may have been made earlier with looser permissions.
    if (::chmod(folder.c_str(), 0700) != 0) failSystem("cannot set the mode of " + folder.string(), errno);

    std::optional<std::string> keyText;
    try {
        keyText = readFileIfExists(keyPath, kMaxPemBytes);
    } catch (const std::system_error& e) {
        throw DaemonError::internal(e.what());
    }

    KeyPtr key;
    std::string keyPem;
    if (keyText) {
        std::string reason;
        key = parseP256Key(*keyText, reason);
        // Making a new key here would change the pin and cut off the paired devices, so the file
        // is left as it is.
        if (!key)
            throw DaemonError::internal(keyPath.string() + " is not a P-256 key (" + reason +
                                        "): move it away to make a new one, devices then pair again");
        if (::chmod(keyPath.c_str(), 0600) != 0) failSystem("cannot set the mode of " + keyPath.string(), errno);
        // Encoded again from the parsed key, so keyPEM has the same form whichever PEM form the
        // file uses; the file itself is not rewritten.
        keyPem = privateKeyPem(key.get());
    } else {
        key = makeP256Key();
        keyPem = privateKeyPem(key.get());
        writeSecretFile(keyPem, keyPath);
    }

    // Taken from the key and not from the certificate, so a renewal leaves the pin unchanged.
    std::optional<std::string> fingerprint = ServerPin::pin(key.get());
    if (!fingerprint) throw DaemonError::internal("cannot compute the pin of " + keyPath.string());

    if (std::optional<std::string> cert = reusableCertificate(certPath, key.get(), seconds(now)))
        return TLSIdentity{std::move(*cert), std::move(keyPem), std::move(*fingerprint)};

    std::string certPem = makeCertificate(key.get(), now);
    try {
        writeFileAtomically(certPath, certPem, 0600);
    } catch (const WriteError& e) {
        // On a full disk the box still starts: devices pin the key, which is
        // stored, and a certificate that could not be kept is made again at
        // the next start.
        if (!isNoRoom(e.code())) throw DaemonError::internal(e.what());
    } catch (const std::system_error& e) {
        throw DaemonError::internal(e.what());
    }
    return TLSIdentity{std::move(certPem), std::move(keyPem), std::move(*fingerprint)};
}

TlsContext TLSIdentity::serverConfiguration() const { return TlsContext::fromPem(certificatePEM, keyPEM); }

std::string TLSIdentity::makeCertificate(evp_pkey_st* key, Timestamp now) {
    return makeCertificate(key, now, BoxAddresses::hostName());
}

std::string TLSIdentity::makeCertificate(evp_pkey_st* key, Timestamp now, std::string_view hostName) {
    ERR_clear_error();
    // DNS names ignore case, while the check for duplicates below compares exact bytes.
    const std::string host = lowerAscii(hostName);
    const std::string shortName = shortHostName(host);

    std::vector<std::string> dnsNames{"localhost"};
    // "Box.lan" yields localhost, box.lan, box and box.local. "box.local" yields its own name only
    // once, and an empty host name leaves localhost alone, since its third candidate is a bare
    // ".local".
    for (const std::string& candidate : {host, shortName, shortName + ".local"}) {
        if (candidate.empty() || candidate == ".local") continue;
        bool seen = false;
        for (const std::string& have : dnsNames) seen = seen || have == candidate;
        if (!seen) dnsNames.push_back(candidate);
    }

    X509Ptr cert(X509_new());
    if (!cert || X509_set_version(cert.get(), X509_VERSION_3) != 1) failOpenSsl("cannot start a certificate");

    // Drawn anew each time, because a renewed certificate keeps the issuer name, and issuer and
    // serial together are meant to tell certificates apart.
    std::array<unsigned char, 20> serial{};
    if (RAND_bytes(serial.data(), static_cast<int>(serial.size())) != 1) failOpenSsl("cannot draw a serial number");
    // BN_bin2bn drops the leading zero bytes.
    BignumPtr serialNumber(BN_bin2bn(serial.data(), static_cast<int>(serial.size()), nullptr));
    if (!serialNumber || BN_to_ASN1_INTEGER(serialNumber.get(), X509_get_serialNumber(cert.get())) == nullptr)
        failOpenSsl("cannot set the serial number");

    // This points into the certificate, so the entry added below lands in it directly. The same
    // name then becomes the issuer, as a self-signed certificate needs.
    X509_NAME* name = X509_get_subject_name(cert.get());
    const std::string commonName = "tolvanbox " + shortName;
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.data()),
                                   static_cast<int>(commonName.size()), -1, 0) != 1 ||
        X509_set_issuer_name(cert.get(), name) != 1)
        failOpenSsl("cannot set the certificate's name");

    // For a now of 1,000,000 s the certificate starts at 913,600 and ends at 72,280,000.
    const std::time_t nowSeconds = seconds(now);
    if (ASN1_TIME_set(X509_getm_notBefore(cert.get()), nowSeconds - kBackdateSeconds) == nullptr ||
        ASN1_TIME_set(X509_getm_notAfter(cert.get()), nowSeconds + kLifetimeSeconds) == nullptr)
        failOpenSsl("cannot set the certificate's validity");

    // Stores the public half only. It must come before the subject key identifier below, which is
    // hashed from the key found in the certificate.
    if (X509_set_pubkey(cert.get(), key) != 1) failOpenSsl("cannot set the certificate's key");

    X509V3_CTX ctx;
    // The certificate stands as its own issuer and subject, and the extensions built with this
    // context read from it.
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    addExtension(cert.get(), NID_basic_constraints, "CA:FALSE", ctx);
    addExtension(cert.get(), NID_key_usage, "digitalSignature", ctx);
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth", ctx);
    addSubjectAltNames(cert.get(), dnsNames);
    // "hash" is the SHA-1 of the public key's bit string.
    addExtension(cert.get(), NID_subject_key_identifier, "hash", ctx);

    // Signing comes last, as the signature covers the fields and extensions set above and a later
    // change would break it. Success returns the signature's length, not 1, hence the test for <=
    // 0.
    if (X509_sign(cert.get(), key, EVP_sha256()) <= 0) failOpenSsl("cannot sign the certificate");

    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert.get()) != 1) failOpenSsl("cannot write the certificate as PEM");
    return bioText(bio.get());
}

void writeSecretFile(std::string_view bytes, const std::filesystem::path& path) {
    // The temporary file lies beside the target, so the rename below stays within one folder and
    // can replace the target in one step.
    const std::filesystem::path tmp = path.string() + ".tmp";
    ::unlink(tmp.c_str());  // a leftover of an interrupted write

    // O_EXCL fails if something has taken the name since the unlink, and the mode applies from
    // creation, so no wider one has to be narrowed afterwards.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw DaemonError::internal("cannot create " + tmp.string());

    // Does not return, since failSystem throws; the steps below rely on that and go on only after
    // success.
    auto discard = [&](const std::string& what, int err) {
        ::unlink(tmp.c_str());
        failSystem(what + " " + tmp.string(), err);
    };
    if (!writeAll(fd, bytes)) {
        // errno is saved first, because close and unlink may overwrite it.
        const int err = errno;
        ::close(fd);
        discard("cannot write", err);
    }
    // Flushed before the rename, or a crash could leave the final name on a file whose bytes never
    // reached the disk.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        discard("cannot flush", err);
    }
    if (::close(fd) != 0) discard("cannot close", errno);
    // Until this succeeds `path` is untouched, so a failure in an earlier step leaves what was
    // there before.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw DaemonError::internal("cannot write " + path.string());
    }
}

}  // namespace tolvan
