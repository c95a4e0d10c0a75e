/*
 * Installs a grammar pack in its folder under the packs folder. download() gets the bytes from a
 * file or over https, and either place() hands placeStaged() a callback that writes them into a
 * hidden staging folder. There the size, digest and abi are compared with the manifest entry and
 * the grammar is loaded once, before swapIn() renames the folder to its final name. A failure
 * before that rename leaves the installed pack as it was, and StagingFolder clears the remains.
 */
#include "TolvanDaemon/packs/PackInstall.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <new>
#include <system_error>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/text/HexString.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanSymbols/grammar/Grammar.h"

namespace tolvan {
namespace {

// Calls the kernel directly; like other system calls it answers -1 and sets errno.
int renameAt2(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags) {
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags));
}

// Reads errno, so nothing that may change it can come between the failed call and this one.
[[noreturn]] void throwErrno(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Puts the staged folder in the final folder's place. The old folder (of a
// concurrent install, or of an earlier install of the same version) is
// swapped out in the same step and removed after, so the pack always has a
// whole folder; two processes installing the pack at once both end with one.
void swapIn(const std::filesystem::path& staging, const std::filesystem::path& final) {
    // Another process can change the final folder between any two steps, so a lost race starts
    // over, at most 16 times.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Succeeds when no folder is there yet, the usual first install.
        if (renameAt2(staging, final, RENAME_NOREPLACE) == 0) return;
        // EEXIST and ENOTEMPTY mean that a folder is already there; EINVAL is taken as a file
        // system that does not know the flag.
        if (errno != EEXIST && errno != ENOTEMPTY && errno != EINVAL) throwErrno("cannot move into place", final);
        if (errno != EINVAL) {
            if (renameAt2(staging, final, RENAME_EXCHANGE) == 0) {
                // The new folder is already in place, so failing to remove the old one does not
                // fail the install.
                std::error_code ignored;
                std::filesystem::remove_all(staging, ignored);  // now the old folder
                return;
            }
            if (errno == ENOENT) continue;  // the old folder went meanwhile
            if (errno != EINVAL) throwErrno("cannot swap", final);
        }
        // A file system without atomic swaps: the old folder aside, the new
        // one in, then the old one removed.
        const std::filesystem::path aside = final.parent_path() / (".outgoing-" + Uuid::random().text());
        // ENOENT is fine here: there is no old folder to keep.
        if (::rename(final.c_str(), aside.c_str()) != 0 && errno != ENOENT) throwErrno("cannot move aside", final);
        if (::rename(staging.c_str(), final.c_str()) != 0) {
            // Kept because the rename that puts the old folder back may overwrite errno.
            const int error = errno;
            ::rename(aside.c_str(), final.c_str());
            // Another install filled the place after the old folder was moved aside.
            if (error == EEXIST || error == ENOTEMPTY) continue;
            errno = error;
            throwErrno("cannot move into place", final);
        }
        std::error_code ignored;
        std::filesystem::remove_all(aside, ignored);
        return;
    }
    throw std::system_error(EBUSY, std::generic_category(), "cannot move into place " + final.string());
}

// Removes whatever still lies at the path when placeStaged() ends. After a plain rename into place
// nothing is there, and remove_all does nothing.
struct StagingFolder {
    std::filesystem::path path;
    ~StagingFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Always in UTC: 0 gives "1970-01-01T00:00:00Z".
std::string isoSeconds(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Streams one staged file into place: written as it comes, hashed on the way.
class StagedFile {
public:
    // O_EXCL makes an existing file an error, so the digest covers the whole content and not just
    // an addition to it.
    explicit StagedFile(const std::filesystem::path& path)
        : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) {
        if (fd_ < 0) {
            // Kept before the free, which could change errno. The destructor does not run when a
            // constructor throws, so both failure paths here release by hand what they hold.
            const int error = errno;
            EVP_MD_CTX_free(digest_);
            throw WriteError(error, std::generic_category(), "cannot create " + path_.string());
        }
        if (digest_ == nullptr || EVP_DigestInit_ex2(digest_, EVP_sha256(), nullptr) != 1) {
            ::close(fd_);
            EVP_MD_CTX_free(digest_);
            throw std::runtime_error("SHA-256 digest failed");
        }
    }
    ~StagedFile() {
        if (fd_ >= 0) ::close(fd_);
        EVP_MD_CTX_free(digest_);
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void append(std::string_view bytes) {
        // Hashes the whole chunk once, before the loop, because write may take it in several
        // pieces.
        if (EVP_DigestUpdate(digest_, bytes.data(), bytes.size()) != 1)
            throw std::runtime_error("SHA-256 digest failed");
        written_ += static_cast<std::int64_t>(bytes.size());
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw WriteError(errno, std::generic_category(), "cannot write " + path_.string());
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    std::int64_t written() const { return written_; }
    // Flushes and closes the file; answers the digest as lower-case hex.
    std::string finish() {
        // Flushed before the folder is renamed, so the final name does not come to stand for data
        // still waiting to be written.
        if (::fsync(fd_) != 0) throw WriteError(errno, std::generic_category(), "cannot write " + path_.string());
        const int fd = fd_;
        // Cleared before the result of close is looked at: the destructor must not close the
        // number again, as it may belong to another file by then.
        fd_ = -1;
        if (::close(fd) != 0) throw WriteError(errno, std::generic_category(), "cannot write " + path_.string());
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(digest_, digest.data(), &size) != 1) throw std::runtime_error("SHA-256 digest failed");
        // SHA-256 fills 32 of the bytes, which gives 64 hex digits.
        return hexString(std::string_view(reinterpret_cast<const char*>(digest.data()), size));
    }

private:
    const std::filesystem::path path_;
    int fd_;
    EVP_MD_CTX* digest_ = EVP_MD_CTX_new();
    std::int64_t written_ = 0;
};

// placeStaged() calls this twice: with the announced count before anything touches the disk, and
// with the count really written before the digest is compared.
void checkSize(std::int64_t count, const PackManifestEntry& e) {
    if (count > PackStore::kMaxGrammarBytes || count != e.size)
        throw DaemonError::invalid(e.id + ": " + std::to_string(count) + " bytes, the manifest pins " +
                                   std::to_string(e.size));
}

// Stages the pack's folder with the grammar object that `copy` writes, checks
// it against the pins, loads it once and swaps the folder in.
PackInstall::Placed placeStaged(const std::filesystem::path& packs, std::int64_t count, const PackManifestEntry& e,
                                const std::function<void(StagedFile&)>& copy) {
    checkSize(count, e);
    ensureDirectory(packs);
    // Lies inside the packs folder so that the final rename stays within one directory; the random
    // name keeps concurrent installs apart.
    StagingFolder staging{packs / (".incoming-" + Uuid::random().text())};
    ensureDirectory(staging.path);
    const std::filesystem::path stagedGrammar = staging.path / PackStore::kGrammarFile;
    std::string hex;
    {
        // The block closes the file before it is loaded by path.
        StagedFile file(stagedGrammar);
        copy(file);
        checkSize(file.written(), e);
        hex = file.finish();
    }
    // An entry without a digest is refused, not let through. The computed hex is lower-case, so a
    // pin has to be written that way to match.
    if (!e.sha256 || *e.sha256 != hex)
        throw DaemonError::invalid(e.id + ": sha256 " + hex + " is not the pinned " + e.sha256.value_or("-"));

    // Loaded from the packs folder, from bytes whose digest just matched.
    std::shared_ptr<Grammar> grammar;
    // Loading before the swap means that a grammar that cannot be loaded never replaces one that
    // works.
    try {
        grammar = Grammar::load(e.id, e.version, e.symbol.value_or(e.id), stagedGrammar);
    } catch (const GrammarLoadError& error) {
        throw DaemonError::invalid(e.id + ": " + error.what());
    }
    // Unlike the digest, the abi is compared only if the manifest gives one.
    if (e.abi && static_cast<std::int64_t>(grammar->abi()) != *e.abi)
        throw DaemonError::invalid(e.id + ": abi " + std::to_string(grammar->abi()) + ", the manifest pins " +
                                   std::to_string(*e.abi));

    PackStore::Installed record{
        e.id,
        e.version,
        hex,
        static_cast<std::int64_t>(grammar->abi()),
        count,
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count()};
    const nlohmann::json json = {
        {"abi", record.abi},       {"id", record.id},     {"installedAt", isoSeconds(record.installedAt)},
        {"sha256", record.sha256}, {"size", record.size}, {"version", record.version}};
    // Written while still staged, so the final folder appears with both its files at once.
    writeFileAtomically(staging.path / PackStore::kRecordFile, json.dump(2) + "\n", 0600);

    const std::filesystem::path final = packs / (e.id + "@" + e.version);
    swapIn(staging.path, final);

    std::error_code listing;
    // Collected first and removed after, since changing a directory while iterating over it may or
    // may not show in the iteration.
    std::vector<std::filesystem::path> older;
    for (std::filesystem::directory_iterator it(packs, listing), end; !listing && it != end; it.increment(listing)) {
        const std::string name = it->path().filename().string();
        // The "@" belongs to the prefix: without it, installing "c" would also remove "cpp@1".
        if (name.rfind(e.id + "@", 0) == 0 && name != final.filename().string()) older.push_back(it->path());
    }
    for (const auto& folder : older) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Names the final path, as the staged one that the grammar was loaded from is gone by now.
    GrammarFile file{final / PackStore::kGrammarFile, e.version, e.symbol.value_or(e.id), hex, count};
    return PackInstall::Placed{std::move(record), std::move(grammar), std::move(file)};
}

}  // namespace

std::string PackInstall::download(const PackManifestEntry& e, const PackDownload::Limits& limits,
                                  std::stop_token stop) {
    if (!e.url || e.url->empty()) throw DaemonError::invalid(e.id + " has nothing to download");
    const std::string& url = *e.url;
    if (url.rfind("file://", 0) == 0) {
        const std::filesystem::path path = url.substr(7);
        std::optional<std::string> bytes;
        // Only a file that is not there is missing: one the system could not
        // open or read is told as that failure.
        try {
            bytes = readFileIfExists(path, static_cast<std::size_t>(PackStore::kMaxGrammarBytes) + 1);
        } catch (const std::bad_alloc&) {
            // Caught by itself because bad_alloc is not a system_error and would pass the next
            // handler.
            throw DaemonError::internal("cannot read " + path.string() + ": not enough memory");
        } catch (const std::system_error& e) {
            // `e` is the exception here and hides the manifest entry of the same name.
            throw DaemonError::internal(e.what());
        }
        if (!bytes) throw DaemonError::notFound("no file " + path.string());
        return *bytes;
    }
    if (url.rfind("https://", 0) != 0) throw DaemonError::invalid(e.id + " has nothing to download");
    // The body may not grow past the pinned size: a larger answer is not the grammar.
    return PackDownload::fetch(url, e.size, limits, std::move(stop));
}

PackInstall::Placed PackInstall::place(const std::filesystem::path& packs, const std::string& bytes,
                                       const PackManifestEntry& e) {
    return placeStaged(packs, static_cast<std::int64_t>(bytes.size()), e,
                       [&](StagedFile& file) { file.append(bytes); });
}

// Copies `size` bytes starting at `offset` of an open file, such as a member found by
// PackArchive::members(), without holding the whole grammar in memory.
PackInstall::Placed PackInstall::place(const std::filesystem::path& packs, int from, std::uint64_t offset,
                                       std::int64_t size, const PackManifestEntry& e) {
    return placeStaged(packs, size, e, [&](StagedFile& file) {
        std::array<char, 64 * 1024> buffer{};
        auto left = static_cast<std::uint64_t>(size);
        while (left > 0) {
            // Never asks for more than is left, so bytes of the next member cannot get in: 100000
            // bytes are asked for as 65536 and then 34464.
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw std::system_error(errno, std::generic_category(), "cannot read the archive");
            // The file ended before `size` bytes were read; without this the loop would never
            // finish.
            if (got == 0) throw DaemonError::invalid("the tar archive is cut off");
            file.append(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            offset += static_cast<std::uint64_t>(got);
            left -= static_cast<std::uint64_t>(got);
        }
    });
}

}  // namespace tolvan
