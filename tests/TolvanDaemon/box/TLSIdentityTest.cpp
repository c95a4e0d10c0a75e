#include "TolvanDaemon/box/TLSIdentity.h"

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "TolvanCore/devices/ServerPin.h"
#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/TlsContext.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestIdentity.h"

namespace tolvan {
namespace {

using testing::TempDir;
using testing::TestIdentity;
using testing::TestKeyKind;

constexpr std::int64_t kDay = 86'400'000;
const Timestamp kNow{1'750'000'000'000};

std::shared_ptr<X509> parseCertificate(const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    return std::shared_ptr<X509>(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
}

std::shared_ptr<EVP_PKEY> parseKey(const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    return std::shared_ptr<EVP_PKEY>(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
}

std::string pemOfKey(EVP_PKEY* key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::string readText(const std::filesystem::path& path) { return readFileIfExists(path).value_or("<missing>"); }

void writeText(const std::filesystem::path& path, const std::string& text, mode_t mode = 0600) {
    writeFileAtomically(path, text, mode);
}

std::int64_t notAfterMillis(const std::string& certPem) {
    auto cert = parseCertificate(certPem);
    struct tm tm {};
    ASN1_TIME_to_tm(X509_get0_notAfter(cert.get()), &tm);
    return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

TEST(TLSIdentity, IsCreatedOnceAndThenReused) {
    TempDir data;
    const TLSIdentity first = TLSIdentity::loadOrCreate(data.path(), kNow);

    EXPECT_EQ(modeOf(data / "tls"), 0700u);
    EXPECT_EQ(modeOf(data / "tls" / "key.pem"), 0600u);
    EXPECT_EQ(readText(data / "tls" / "cert.pem"), first.certificatePEM);
    EXPECT_FALSE(std::filesystem::exists(data / "tls" / "key.pem.tmp"));
    EXPECT_NE(first.keyPEM.find("-----BEGIN PRIVATE KEY-----"), std::string::npos);  // PKCS #8

    // The pin is the one a device computes from the certificate it is shown.
    auto cert = parseCertificate(first.certificatePEM);
    ASSERT_TRUE(cert);
    EXPECT_EQ(ServerPin::pin(cert.get()), first.fingerprint);
    EXPECT_EQ(first.fingerprint.size(), 64u);

    const TLSIdentity second = TLSIdentity::loadOrCreate(data.path(), Timestamp{kNow.millisSinceEpoch + kDay});
    EXPECT_EQ(second, first);

    // The listener can serve it.
    EXPECT_NE(first.serverConfiguration().nativeHandle(), nullptr);
}

TEST(TLSIdentity, TightensModesOnEveryLoad) {
    TempDir data;
    const TLSIdentity made = TLSIdentity::loadOrCreate(data.path(), kNow);
    ASSERT_EQ(::chmod((data / "tls").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((data / "tls" / "key.pem").c_str(), 0644), 0);

    EXPECT_EQ(TLSIdentity::loadOrCreate(data.path(), kNow), made);
    EXPECT_EQ(modeOf(data / "tls"), 0700u);
    EXPECT_EQ(modeOf(data / "tls" / "key.pem"), 0600u);
}

TEST(TLSIdentity, RenewsTheCertificateButKeepsTheKey) {
    const TestIdentity other = TestIdentity::make(TestKeyKind::P256);
    const struct Case {
        const char* name;
        std::int64_t laterDays;   // days after the first load that the second one runs
        bool foreignCertificate;  // cert.pem made for another key
        const char* certText;     // cert.pem replaced by this text, when given
        bool renewed;
    } cases[] = {
        {"31 days left", 825 - 31, false, nullptr, false},
        {"29 days left", 825 - 29, false, nullptr, true},
        {"expired", 900, false, nullptr, true},
        {"another key", 0, true, nullptr, true},
        {"not a certificate", 0, false, "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n", true},
        {"empty", 0, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const TLSIdentity first = TLSIdentity::loadOrCreate(data.path(), kNow);
        const std::filesystem::path certPath = data / "tls" / "cert.pem";
        if (c.foreignCertificate) writeText(certPath, TLSIdentity::makeCertificate(other.key.get(), kNow, "elsewhere"));
        if (c.certText != nullptr) writeText(certPath, c.certText);
        const std::string before = readText(certPath);

        const Timestamp later{kNow.millisSinceEpoch + c.laterDays * kDay};
        const TLSIdentity second = TLSIdentity::loadOrCreate(data.path(), later);

        EXPECT_EQ(second.fingerprint, first.fingerprint);
        EXPECT_EQ(second.keyPEM, first.keyPEM);
        EXPECT_EQ(readText(certPath), second.certificatePEM);
        EXPECT_EQ(second.certificatePEM != before, c.renewed);
        auto cert = parseCertificate(second.certificatePEM);
        ASSERT_TRUE(cert);
        EXPECT_EQ(ServerPin::pin(cert.get()), first.fingerprint);
        if (c.renewed) {
            EXPECT_EQ(notAfterMillis(second.certificatePEM), later.millisSinceEpoch + 825 * kDay);
        }
    }
}

// Devices pin the key, which is stored: a renewed certificate the full disk
// cannot take is served from memory and made again at the next start.
TEST(TLSIdentity, StartsOnAFullDiskWithTheKeyAndARenewalItCannotStore) {
    testing::FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const TLSIdentity first = TLSIdentity::loadOrCreate(disk.path(), kNow);
    const std::string before = readText(disk / "tls" / "cert.pem");
    disk.fill();
    const Timestamp expired{kNow.millisSinceEpoch + 900 * kDay};
    std::optional<TLSIdentity> second;
    ASSERT_NO_THROW(second = TLSIdentity::loadOrCreate(disk.path(), expired));
    EXPECT_EQ(second->fingerprint, first.fingerprint);
    EXPECT_EQ(notAfterMillis(second->certificatePEM), expired.millisSinceEpoch + 825 * kDay);
    EXPECT_EQ(readText(disk / "tls" / "cert.pem"), before);
    EXPECT_EQ(disk.namesIn(disk / "tls"), (std::set<std::string>{"cert.pem", "key.pem"}));
}

TEST(TLSIdentity, RefusesAKeyFileThatHoldsNoP256Key) {
    const TestIdentity rsa = TestIdentity::make(TestKeyKind::Rsa2048);
    const TestIdentity p384 = TestIdentity::make(TestKeyKind::P384);
    const struct Case {
        const char* name;
        std::string keyText;
    } cases[] = {
        {"rsa key", pemOfKey(rsa.key.get())},
        {"p-384 key", pemOfKey(p384.key.get())},
        {"garbage", "not a key at all\n"},
        {"empty", ""},
        {"encrypted", "-----BEGIN ENCRYPTED PRIVATE KEY-----\nAAAA\n-----END ENCRYPTED PRIVATE KEY-----\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        ensureDirectory(data / "tls");
        const std::filesystem::path keyPath = data / "tls" / "key.pem";
        writeText(keyPath, c.keyText, 0644);
        writeText(data / "tls" / "cert.pem", "old certificate");

        try {
            TLSIdentity::loadOrCreate(data.path(), kNow);
            ADD_FAILURE() << "a key file without a P-256 key was accepted";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Internal);
            const std::string message = e.message();
            EXPECT_EQ(message.rfind(keyPath.string() + " is not a P-256 key (", 0), 0u) << message;
            const std::string tail = "): move it away to make a new one, devices then pair again";
            ASSERT_GE(message.size(), tail.size());
            EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
        }
        EXPECT_EQ(readText(keyPath), c.keyText);
        EXPECT_EQ(readText(data / "tls" / "cert.pem"), "old certificate");
        EXPECT_EQ(modeOf(keyPath), 0644u);  // untouched: the user moves it away
    }
}

TEST(TLSIdentity, LoadsAKeyMadeElsewhere) {
    const TestIdentity own = TestIdentity::make(TestKeyKind::P256);
    TempDir data;
    ensureDirectory(data / "tls");
    writeText(data / "tls" / "key.pem", pemOfKey(own.key.get()));

    const TLSIdentity identity = TLSIdentity::loadOrCreate(data.path(), kNow);
    EXPECT_EQ(identity.fingerprint, ServerPin::pin(own.key.get()));
    auto loaded = parseKey(identity.keyPEM);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(EVP_PKEY_eq(loaded.get(), own.key.get()), 1);
}

TEST(TLSIdentity, CertificateCarriesTheHostNames) {
    const TestIdentity own = TestIdentity::make(TestKeyKind::P256);
    const std::string pem = TLSIdentity::makeCertificate(own.key.get(), kNow, "Studio.example.net");
    auto cert = parseCertificate(pem);
    ASSERT_TRUE(cert);

    EXPECT_EQ(X509_get_version(cert.get()), X509_VERSION_3);
    EXPECT_EQ(X509_get_signature_nid(cert.get()), NID_ecdsa_with_SHA256);
    EXPECT_EQ(X509_verify(cert.get(), own.key.get()), 1);  // self-signed with the box's key

    char subject[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert.get()), NID_commonName, subject, sizeof subject);
    EXPECT_STREQ(subject, "tolvanbox studio");
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert.get()), X509_get_issuer_name(cert.get())), 0);
    EXPECT_EQ(X509_NAME_entry_count(X509_get_subject_name(cert.get())), 1);

    const ASN1_INTEGER* serial = X509_get0_serialNumber(cert.get());
    EXPECT_GT(ASN1_STRING_length(serial), 10);
    EXPECT_LE(ASN1_STRING_length(serial), 21);

    // Extensions in order, none critical.
    const int expected[] = {NID_basic_constraints, NID_key_usage, NID_ext_key_usage, NID_subject_alt_name,
                            NID_subject_key_identifier};
    ASSERT_EQ(X509_get_ext_count(cert.get()), 5);
    for (int i = 0; i < 5; ++i) {
        X509_EXTENSION* ext = X509_get_ext(cert.get(), i);
        EXPECT_EQ(OBJ_obj2nid(X509_EXTENSION_get_object(ext)), expected[i]) << i;
        EXPECT_EQ(X509_EXTENSION_get_critical(ext), 0) << i;
    }
    EXPECT_EQ(X509_check_ca(cert.get()), 0);
    EXPECT_EQ(X509_get_key_usage(cert.get()), static_cast<std::uint32_t>(KU_DIGITAL_SIGNATURE));
    EXPECT_EQ(X509_get_extended_key_usage(cert.get()), static_cast<std::uint32_t>(XKU_SSL_SERVER));

    std::vector<std::string> dns;
    std::vector<std::string> ips;
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert.get(), NID_subject_alt_name, nullptr, nullptr));
    ASSERT_NE(names, nullptr);
    for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        const ASN1_STRING* value = name->type == GEN_DNS ? name->d.dNSName : name->d.iPAddress;
        std::string bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                          static_cast<std::size_t>(ASN1_STRING_length(value)));
        (name->type == GEN_DNS ? dns : ips).push_back(bytes);
    }
    GENERAL_NAMES_free(names);
    ASSERT_FALSE(dns.empty());
    EXPECT_EQ(dns.front(), "localhost");
    EXPECT_EQ(std::set<std::string>(dns.begin() + 1, dns.end()),
              (std::set<std::string>{"studio.example.net", "studio", "studio.local"}));
    EXPECT_EQ(dns.size(), 4u);
    EXPECT_EQ(ips, std::vector<std::string>{std::string("\x7f\x00\x00\x01", 4)});

    EXPECT_EQ(notAfterMillis(pem), kNow.millisSinceEpoch / 1000 * 1000 + 825 * kDay);
}

TEST(TLSIdentity, HostNamesAreDeduplicated) {
    const TestIdentity own = TestIdentity::make(TestKeyKind::P256);
    const struct Case {
        const char* host;
        std::set<std::string> names;  // besides "localhost"
    } cases[] = {
        {"studio.local", {"studio.local", "studio"}},
        {"localhost", {"localhost.local"}},
        {".odd..name", {".odd..name", "odd", "odd.local"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        auto cert = parseCertificate(TLSIdentity::makeCertificate(own.key.get(), kNow, c.host));
        ASSERT_TRUE(cert);
        auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert.get(), NID_subject_alt_name, nullptr, nullptr));
        ASSERT_NE(names, nullptr);
        std::vector<std::string> dns;
        for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
            const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
            if (name->type == GEN_DNS)
                dns.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(name->d.dNSName)),
                                 static_cast<std::size_t>(ASN1_STRING_length(name->d.dNSName)));
        }
        GENERAL_NAMES_free(names);
        ASSERT_FALSE(dns.empty());
        EXPECT_EQ(dns.front(), "localhost");
        EXPECT_EQ(std::set<std::string>(dns.begin() + 1, dns.end()), c.names);
        EXPECT_EQ(dns.size(), c.names.size() + 1);
    }
}

TEST(WriteSecretFile, RemovesALeftoverAndWritesPrivately) {
    TempDir data;
    const std::filesystem::path target = data / "key.pem";
    writeText(data / "key.pem.tmp", "half a key", 0644);

    writeSecretFile("secret", target);
    EXPECT_EQ(readText(target), "secret");
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_FALSE(std::filesystem::exists(data / "key.pem.tmp"));
}

TEST(WriteSecretFile, FailsWithoutLeavingATemporaryFile) {
    TempDir data;
    // A folder in the target's place makes the rename fail.
    std::filesystem::create_directory(data / "key.pem");
    std::filesystem::create_directory(data / "key.pem" / "inside");
    try {
        writeSecretFile("secret", data / "key.pem");
        ADD_FAILURE() << "the write succeeded";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.message(), "cannot write " + (data / "key.pem").string());
    }
    EXPECT_FALSE(std::filesystem::exists(data / "key.pem.tmp"));

    try {
        writeSecretFile("secret", data / "missing" / "key.pem");
        ADD_FAILURE() << "the write succeeded";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.message(), "cannot create " + (data / "missing" / "key.pem.tmp").string());
    }
}

}  // namespace
}  // namespace tolvan
