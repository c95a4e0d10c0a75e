/*
 * Writes connection bundles to real files in a temporary folder, reads them back and checks
 * contents, permissions, leftovers and error texts. Both directions report failure as a value:
 * write returns an optional message, read returns either the file or a message. The helpers build
 * a bundle for each password mode and look at the folder directly, so the tests do not rely on the
 * class under test to describe its own effects.
 */
#include "TolvanUI/models/connections/ConnectionsFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::TempDir;

DBConnection connectionsFileServer(const std::string& id) {
    DBConnection c;
    c.id = id;
    c.name = "Server " + id;
    c.kind = DBKind::postgres();
    c.host = "db.example.org";
    c.user = "app";
    c.database = "main";
    return c;
}

// Fills the password field that belongs to the mode and leaves the other unset; with None both
// stay unset. The fixed time ends in 123 milliseconds, so a format that dropped them would fail
// the round trip.
ConnectionBundle connectionsFileBundle(PasswordExport mode) {
    ConnectionBundle b = ConnectionBundle::make(Timestamp{1'700'000'000'123}, mode,
                                                {connectionsFileServer("alpha"), connectionsFileServer("zeta")});
    if (mode == PasswordExport::Plain) b.plainPasswords = std::map<std::string, std::string>{{"alpha", "s3cret"}};
    if (mode == PasswordExport::Encrypted)
        b.encryptedPasswords = EncryptedSecrets{"pbkdf2-sha256", 600000, "c2FsdA==", "c2VhbGVk"};
    return b;
}

mode_t connectionsFileMode(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    return info.st_mode & 0777;
}

mode_t connectionsFileUmask() {
    // POSIX offers no call that merely reads the umask: it has to be set to get the old value,
    // which is then put back at once. The mask belongs to the whole process, so a file made by
    // another thread in between would get the wrong one.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

std::vector<std::string> connectionsFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // directory_iterator gives no fixed order, and the callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ConnectionsFile, RoundTripsEveryPasswordModeAndKeepsPasswordsToTheOwner) {
    const struct Case {
        const char* name;
        PasswordExport mode;
        bool secret;
    } cases[] = {
        {"left out", PasswordExport::None, false},
        {"encrypted", PasswordExport::Encrypted, true},
        {"plain", PasswordExport::Plain, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / (std::string(c.name) + ".json");
        // An older file there, readable by all, is replaced as a whole.
        std::ofstream(path) << "old";
        ::chmod(path.c_str(), 0644);
        const ConnectionsFile file{connectionsFileBundle(c.mode)};
        ASSERT_EQ(file.write(QString::fromStdString(path)), std::nullopt);
        // A file with passwords, encrypted or plain, must end at 0600 although the older file was
        // 0644. One without gets what a new file would get: with a umask of 022, 0666 becomes
        // 0644.
        EXPECT_EQ(connectionsFileMode(path), c.secret ? mode_t(0600) : (0666 & ~connectionsFileUmask()));
        const auto read = ConnectionsFile::read(QString::fromStdString(path));
        ASSERT_TRUE(read.has_value()) << read.error().toStdString();
        EXPECT_EQ(*read, file);
        // One object, indented, keys in order.
        const QByteArray bytes = file.data();
        EXPECT_TRUE(bytes.startsWith("{\n  \"connections\": [\n")) << bytes.left(40).toStdString();
        EXPECT_LT(bytes.indexOf("\"exportedAt\""), bytes.indexOf("\"format\""));
    }
    // The exact list also shows that no temporary file is left next to the three results.
    EXPECT_EQ(connectionsFileNames(dir.path()),
              (std::vector<std::string>{"encrypted.json", "left out.json", "plain.json"}));
}

TEST(ConnectionsFile, AFailedWriteLeavesNothingBehind) {
    TempDir dir;
    // The entry inside keeps the folder "taken" from being empty, so replacing it with a file has
    // to fail, and line by line the checks below can see that it is untouched.
    std::filesystem::create_directories(dir / "taken" / "inside");
    // Plain mode puts "s3cret" into the data, which gives the check on the message something to
    // find.
    const ConnectionsFile file{connectionsFileBundle(PasswordExport::Plain)};
    const struct Case {
        const char* name;
        std::filesystem::path target;
    } cases[] = {
        {"a folder has the name", dir / "taken"},
        {"the folder does not exist", dir / "missing" / "file.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = file.write(QString::fromStdString(c.target));
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->startsWith(QStringLiteral("The file could not be saved: "))) << failure->toStdString();
        EXPECT_FALSE(failure->contains(QStringLiteral("s3cret")));
        // Runs after both cases, so it also shows that the absent folder "missing" was not created
        // by the attempt.
        EXPECT_EQ(connectionsFileNames(dir.path()), std::vector<std::string>{"taken"});
        EXPECT_EQ(connectionsFileNames(dir / "taken"), std::vector<std::string>{"inside"});
    }
}

TEST(ConnectionsFile, ReadsOnlyARegularFileOfASaneSizeAndNeverQuotesIt) {
    TempDir dir;
    std::filesystem::create_directories(dir / "folder");
    std::ofstream(dir / "text.json") << "not json";
    // A value the decoder refuses, next to a password in clear.
    std::ofstream(dir / "odd.json")
        << R"({"format":"tolvanbox.connections","version":1,"exportedAt":"2024-01-01T00:00:00.000Z",)"
        << R"("passwords":"s3cret-mode","connections":[],"plainPasswords":{"a":"s3cret"}})";
    {
        std::ofstream big(dir / "big.json");
        // Seeking to the limit and writing one byte gives a file of kMaxBytes + 1, the smallest
        // size that is too large, without writing 8 MiB of data. The inner block closes the
        // stream, so the byte is on disk before the file is read.
        big.seekp(ConnectionsFile::kMaxBytes);
        big << ' ';
    }
    const struct Case {
        const char* name;
        std::filesystem::path path;
        const char* error;
    } cases[] = {
        {"a folder", dir / "folder", "Only a regular file can be imported, not a folder or a device."},
        {"a device", "/dev/null", "Only a regular file can be imported, not a folder or a device."},
        {"over 8 MiB", dir / "big.json", "A connections file is at most 8 MiB; this one is larger."},
        {"not JSON", dir / "text.json", "The file does not hold connections in Tolvanbox's format."},
        {"an unknown password mode", dir / "odd.json", "The file does not hold connections in Tolvanbox's format."},
        {"missing", dir / "gone.json", "The file could not be opened: No such file or directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ConnectionsFile::read(QString::fromStdString(c.path));
        ASSERT_FALSE(read.has_value());
        // Comparing the full text proves that nothing from the file leaks into the message,
        // neither the refused value "s3cret-mode" nor the password beside it.
        EXPECT_EQ(read.error(), QString::fromUtf8(c.error));
    }
}

}  // namespace
}  // namespace tolvan::ui
