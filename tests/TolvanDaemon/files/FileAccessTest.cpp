#include "TolvanDaemon/files/FileAccess.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <variant>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/files/FileBytes.h"
#include "TolvanDaemon/files/FileIndex.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/GitNames.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/TolvanDaemon/support/GitSandbox.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FullDisk.h"
#include "tests/support/NoFreeDescriptors.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string describe(const DaemonError& e) {
    switch (e.code()) {
        case ErrorCode::NotFound: return "notFound " + e.message();
        case ErrorCode::Invalid: return "invalid " + e.message();
        case ErrorCode::Conflict: return "conflict " + e.message();
        case ErrorCode::Forbidden: return "forbidden " + e.message();
        case ErrorCode::TooLarge: return "tooLarge " + e.message();
        default: return "other " + e.message();
    }
}

// A root with links in and out, a FIFO, git's folder, a bare repository
// and an executable script; the file service over a fresh data folder.
class FileServiceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp / "root";
        testing::writeTreeFile(root / "a.txt", "alpha");
        testing::writeTreeFile(root / "sub/b.txt", "beta");
        testing::writeTreeFile(temp / "outside.txt", "out");
        fs::create_symlink("sub/b.txt", root / "link-in");
        fs::create_symlink("../outside.txt", root / "link-out");
        ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
        testing::writeTreeFile(root / ".git/config", "[core]\n");
        testing::writeTreeFile(root / "bare.git/HEAD", "ref: refs/heads/main\n");
        testing::writeTreeFile(root / "bare.git/description", "bare");
        fs::create_directories(root / "bare.git/objects");
        fs::create_directories(root / "bare.git/refs");
        testing::writeTreeFile(root / "run.sh", "#!/bin/sh\n");
        fs::permissions(root / "run.sh", fs::perms(0755));
        files = FileService::create(temp / "data", {}, clock);
        files->saveRoot({.id = "proj", .name = "", .path = root.string()});
    }

    std::string etagOf(const fs::path& file) { return contentETag(contents(file)); }

    testing::TempDir temp;
    testing::FakeClock clock;
    fs::path root;
    std::shared_ptr<FileService> files;
};

TEST_F(FileServiceFiles, WritesOnlyAgainstTheETagTheClientRead) {
    const std::string git(kGitFolderSentence);
    const std::string big(FileContent::kMaxBytes + 1, 'x');
    std::string accented;  // 85 three-byte letters: 255 bytes
    for (int i = 0; i < 85; ++i) accented += "\xe2\x82\xac";
    enum class Tag { None, Current, Stale };
    const struct {
        const char* what;
        std::string path;
        Tag tag;
        bool create;
        std::string text;
        std::string expected;
        fs::path changed;  // the file that must hold `text` afterwards
    } cases[] = {
        {"existing, no tag", "a.txt", Tag::None, true, "new", "conflict a.txt already exists", {}},
        {"existing, stale tag",
         "a.txt",
         Tag::Stale,
         false,
         "new",
         "conflict a.txt changed on disk since it was opened",
         {}},
        {"existing, current tag", "a.txt", Tag::Current, false, "new", "ok", "a.txt"},
        {"missing, no create", "new.txt", Tag::None, false, "n", "notFound no file new.txt", {}},
        {"missing, a tag", "new.txt", Tag::Stale, true, "n", "conflict new.txt was deleted since it was opened", {}},
        {"missing, create", "new.txt", Tag::None, true, "n", "ok", "new.txt"},
        {"no folder", "nofolder/new.txt", Tag::None, true, "n", "invalid no folder for nofolder/new.txt", {}},
        {"a folder", "sub", Tag::Current, true, "n", "invalid sub is a directory", {}},
        {"a link in, current tag", "link-in", Tag::Current, false, "via link", "ok", "sub/b.txt"},
        {"a link out", "link-out", Tag::Current, false, "n", "invalid link-out is outside the root", {}},
        {"a FIFO", "fifo", Tag::Stale, false, "n", "invalid fifo is not a regular file", {}},
        {"git's folder", ".git/config", Tag::None, true, "n", "forbidden .git/config" + git, {}},
        {"git's folder, other case", ".GIT/x", Tag::None, true, "n", "forbidden .GIT/x" + git, {}},
        {"git's folder, short name", "GIT~1/x", Tag::None, true, "n", "forbidden GIT~1/x" + git, {}},
        {"into a bare repository", "bare.git/new", Tag::None, true, "n", "forbidden bare.git/new" + git, {}},
        {"a bare repository's file",
         "bare.git/description",
         Tag::Current,
         false,
         "n",
         "forbidden bare.git/description" + git,
         {}},
        {"over 2 MB", "a.txt", Tag::Current, false, big, "invalid over 2 MB, not written", {}},
        {"outside by dots", "../outside.txt", Tag::None, true, "n", "invalid invalid path: ../outside.txt", {}},
        // The temporary file beside the longest legal name must fit too.
        {"a 255-byte name", std::string(251, 'n') + ".txt", Tag::None, true, "long", "ok",
         std::string(251, 'n') + ".txt"},
        {"a 255-byte name of three-byte letters", "sub/" + accented, Tag::None, true, "long", "ok", "sub/" + accented},
        {"a 256-byte name",
         std::string(252, 'n') + ".txt",
         Tag::None,
         true,
         "n",
         "invalid a file or folder name is at most 255 bytes, this one has 256",
         {}},
        {"a 256-byte folder name",
         std::string(256, 'd') + "/a.txt",
         Tag::None,
         true,
         "n",
         "invalid a file or folder name is at most 255 bytes, this one has 256",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> tag;
        if (c.tag == Tag::Stale) tag = contentETag("something else");
        if (c.tag == Tag::Current) {
            std::error_code ignored;
            const fs::path target = fs::canonical(root / c.path, ignored);
            tag = fs::is_regular_file(target) ? etagOf(target) : contentETag("");
        }
        const std::string outside = contents(temp / "outside.txt");
        std::string got;
        try {
            const auto result = files->access().write(
                "proj", {.path = c.path, .text = c.text, .ifMatch = tag, .create = c.create}, false);
            got = "ok";
            EXPECT_EQ(result.etag, contentETag(c.text));
            EXPECT_EQ(result.size, static_cast<std::int64_t>(c.text.size()));
        } catch (const DaemonError& e) {
            got = describe(e);
        }
        EXPECT_EQ(got, c.expected);
        if (!c.changed.empty()) {
            EXPECT_EQ(contents(root / c.changed), c.text);
        }
        EXPECT_EQ(contents(temp / "outside.txt"), outside);
    }
    EXPECT_TRUE(fs::is_symlink(root / "link-in"));
    EXPECT_FALSE(fs::exists(root / "bare.git/new"));
}

// A root on a full disk: the save is refused with the box's full-disk
// answer, which shows no absolute path, and the old file and folder stay.
TEST(FileServiceOnAFullDisk, ASaveIsRefusedAsDiskFullAndLeavesTheFileAndNoTemporary) {
    testing::FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    testing::TempDir temp;
    testing::FakeClock clock;
    testing::writeTreeFile(disk / "root/a.txt", "alpha");
    auto files = FileService::create(temp / "data", {}, clock);
    files->saveRoot({.id = "proj", .name = "", .path = (disk / "root").string()});
    disk.fill();
    for (const auto& [path, tag] : {std::pair<std::string, std::optional<std::string>>{"a.txt", contentETag("alpha")},
                                    {"new.txt", std::nullopt}}) {
        SCOPED_TRACE(path);
        try {
            files->access().write(
                "proj", {.path = path, .text = std::string(8192, 'x'), .ifMatch = tag, .create = true}, false);
            ADD_FAILURE() << "written on a full disk";
        } catch (const DaemonError& e) {
            EXPECT_EQ(e, DaemonError::diskFull());
            EXPECT_EQ(e.status().code, 507);
        }
    }
    EXPECT_EQ(contents(disk / "root/a.txt"), "alpha");
    EXPECT_EQ(disk.namesIn(disk / "root"), (std::set<std::string>{"a.txt"}));
}

TEST_F(FileServiceFiles, AReplacedFileKeepsItsPermissionsAndTheNextReadMatches) {
    const auto result = files->access().write(
        "proj", {.path = "run.sh", .text = "#!/bin/sh\necho hi\n", .ifMatch = etagOf(root / "run.sh")}, false);
    EXPECT_EQ(fs::status(root / "run.sh").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(files->access().read("proj", "run.sh").etag, result.etag);
}

TEST_F(FileServiceFiles, ReadsTextBinaryAndTooLargeFilesWithoutWaitingOnOthers) {
    testing::writeTreeFile(root / "empty", "");
    std::string lateNul(8000, 'a');
    lateNul += '\0';
    testing::writeTreeFile(root / "late-nul", lateNul);
    testing::writeTreeFile(root / "early-nul", std::string("a\0b", 3));
    testing::writeTreeFile(root / "latin1", "caf\xE9");
    testing::writeTreeFile(root / "exact", std::string(FileContent::kMaxBytes, 'x'));
    testing::writeTreeFile(root / "over", std::string(FileContent::kMaxBytes + 1, 'x'));
    const struct {
        const char* path;
        bool text;
        bool binary;
        bool tooLarge;
    } cases[] = {
        {"empty", true, false, false},  {"late-nul", true, false, false}, {"early-nul", false, true, false},
        {"latin1", false, true, false}, {"exact", true, false, false},    {"over", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FileContent content = files->access().read("proj", c.path);
        EXPECT_EQ(content.text.has_value(), c.text);
        EXPECT_EQ(content.binary, c.binary);
        EXPECT_EQ(content.tooLarge, c.tooLarge);
        EXPECT_EQ(content.etag.has_value(), !c.tooLarge);
        if (content.text) {
            EXPECT_EQ(*content.text, contents(root / c.path));
        }
    }
    EXPECT_EQ(*files->access().read("proj", "empty").etag, contentETag(""));
    try {
        files->access().read("proj", "fifo");
        ADD_FAILURE() << "a FIFO was read";
    } catch (const DaemonError& e) {
        EXPECT_EQ(describe(e), "invalid fifo is not a regular file");
    }
    EXPECT_THROW(files->access().raw("proj", "fifo"), DaemonError);
    EXPECT_EQ(files->access().raw("proj", "a.txt"), "alpha");
}

TEST_F(FileServiceFiles, RawBytesComeOnlyFromRegularFilesInsideTheRootAndOutsideGit) {
    const std::string git(kGitFolderSentence);
    fs::create_directories(temp / "outdir");
    testing::writeTreeFile(temp / "outdir/c.txt", "gamma");
    fs::create_symlink("../outdir", root / "link-dir-out");
    fs::create_symlink("sub", root / "link-dir-in");
    fs::create_symlink(".git/config", root / "link-to-git");
    fs::create_symlink(fs::absolute(root / "a.txt"), root / "link-absolute-in");
    fs::create_symlink("nowhere", root / "dangling");
    fs::create_symlink(".", root / "link-to-root");
    { std::ofstream big(root / "big.bin", std::ios::binary); }
    fs::resize_file(root / "big.bin", static_cast<std::uintmax_t>(FileAccess::kMaxRawBytes) + 1);
    const struct {
        std::string path;
        std::string expected;  // the bytes, or the error
    } cases[] = {
        {"a.txt", "alpha"},
        {"sub//b.txt", "beta"},
        {"link-in", "beta"},
        {"link-dir-in/b.txt", "beta"},
        {"link-absolute-in", "alpha"},
        {"link-out", "invalid link-out is outside the root"},
        {"link-dir-out/c.txt", "invalid link-dir-out/c.txt is outside the root"},
        {"link-to-git", "forbidden link-to-git" + git},
        {"dangling", "notFound no file dangling"},
        {"missing.txt", "notFound no file missing.txt"},
        {"a.txt/x", "notFound no file a.txt/x"},
        {"sub", "invalid sub is a directory"},
        {"link-dir-in", "invalid link-dir-in is a directory"},
        {"link-to-root", "invalid link-to-root is a directory"},
        {"fifo", "invalid fifo is not a regular file"},
        {".git/config", "forbidden .git/config" + git},
        {"bare.git", "forbidden bare.git" + git},
        {"bare.git/description", "forbidden bare.git/description" + git},
        {"sub/../a.txt", "invalid invalid path: sub/../a.txt"},
        {"/etc/passwd", "invalid invalid path: /etc/passwd"},
        {"", "invalid empty path"},
        {"big.bin", "tooLarge big.bin is over 30 MB, not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            EXPECT_EQ(files->access().raw("proj", c.path), c.expected);
        } catch (const DaemonError& e) {
            EXPECT_EQ(describe(e), c.expected);
        }
    }
}

TEST_F(FileServiceFiles, RawBytesFollowTheRootFolderWhenItIsReplacedOrGone) {
    ASSERT_EQ(files->access().raw("proj", "a.txt"), "alpha");
    // The box holds the root's folder open between reads; a folder moved
    // away and another put in its place must be read, not the old one.
    fs::rename(root, temp / "moved");
    testing::writeTreeFile(root / "a.txt", "replaced");
    EXPECT_EQ(files->access().raw("proj", "a.txt"), "replaced");
    fs::remove_all(root);
    fs::create_symlink(temp / "moved", root);
    EXPECT_EQ(files->access().raw("proj", "a.txt"), "alpha");
    fs::remove(root);
    try {
        files->access().raw("proj", "a.txt");
        ADD_FAILURE() << "a root that is gone was read";
    } catch (const DaemonError& e) {
        EXPECT_EQ(describe(e), "notFound " + root.string() + " is gone");
    }
}

// Whether reads of `folder` can be answered without waiting at all: a local
// disk or memory, as the service asks.
bool onLocalFileSystem(const fs::path& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC: return true;
        default: return false;
    }
}

// What a read that must not wait answers for a path: the bytes, "none" (left
// to raw()) or the refusal.
std::string withoutWaiting(FileService& files, const std::string& root, const std::string& path) {
    try {
        const auto bytes = files.access().rawWithoutWaiting(root, path);
        return bytes ? *bytes : "none";
    } catch (const DaemonError& e) {
        return describe(e);
    }
}

TEST_F(FileServiceFiles, RawBytesWithoutWaitingAreRawsOwnBytesOrLeftToIt) {
    if (!onLocalFileSystem(root)) GTEST_SKIP() << "the temporary folder is not on a local disk";
    const std::string git(kGitFolderSentence);
    testing::writeTreeFile(root / "sub/deeper/c.txt", "gamma");
    testing::writeTreeFile(root / "sub/empty", "");
    // A folder with a HEAD file of its own: raw() tells whether it is git's.
    testing::writeTreeFile(root / "notes/HEAD", "not a ref");
    testing::writeTreeFile(root / "notes/n.txt", "note");
    testing::writeTreeFile(root / "limit.bin", std::string(FileAccess::kMaxRawBytesWithoutWaiting, 'x'));
    testing::writeTreeFile(root / "over.bin", std::string(FileAccess::kMaxRawBytesWithoutWaiting + 1, 'x'));
    // Before the root's folder is held, every read is raw()'s.
    EXPECT_EQ(withoutWaiting(*files, "proj", "a.txt"), "none");
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"a.txt", "alpha"},
        {"sub/b.txt", "beta"},
        {"sub/deeper/c.txt", "gamma"},
        {"sub/empty", ""},
        {"limit.bin", std::string(FileAccess::kMaxRawBytesWithoutWaiting, 'x')},
        {"over.bin", "none"},
        {"notes/n.txt", "none"},
        {"link-in", "none"},
        {"link-out", "none"},
        {"missing.txt", "none"},
        {"sub", "none"},
        {"fifo", "none"},
        {"bare.git/description", "none"},
        {"bare.git/HEAD", "none"},
        {".git/config", "forbidden .git/config" + git},
        {"sub/../a.txt", "invalid invalid path: sub/../a.txt"},
        {"", "invalid empty path"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            // raw() first, as the worker does when a read is left to it; it
            // holds the folder and leaves the lookups in the kernel's caches.
            std::string raw;
            try {
                raw = files->access().raw("proj", c.path);
            } catch (const DaemonError& e) {
                raw = describe(e);
            }
            const std::string atOnce = withoutWaiting(*files, "proj", c.path);
            EXPECT_EQ(atOnce, c.expected);
            if (atOnce != "none") {
                EXPECT_EQ(atOnce, raw);
            }
        }
    }
    EXPECT_EQ(withoutWaiting(*files, "nope", "a.txt"), "none");
}

// A read that must not wait skips the root's own HEAD once the root's
// folder was held with none and has not changed since; a root turned into a
// git directory afterwards changes the folder, and is refused again.
TEST_F(FileServiceFiles, RawBytesWithoutWaitingSeeARootBecomeAGitDirectory) {
    if (!onLocalFileSystem(root)) GTEST_SKIP() << "the temporary folder is not on a local disk";
    // raw() first, as the worker does: it holds the folder and leaves the
    // lookups in the kernel's caches. The folder changed just now.
    clock.set(Timestamp{static_cast<std::int64_t>(::time(nullptr)) * 1000});
    ASSERT_EQ(files->access().raw("proj", "a.txt"), "alpha");
    ASSERT_EQ(files->access().raw("proj", "sub/b.txt"), "beta");
    ASSERT_EQ(withoutWaiting(*files, "proj", "a.txt"), "alpha");
    // Once its change lies well behind, one read goes to raw(), which holds
    // the folder again; the reads after it skip the root's HEAD.
    clock.advance(3'600'000);
    EXPECT_EQ(withoutWaiting(*files, "proj", "a.txt"), "none");
    ASSERT_EQ(files->access().raw("proj", "a.txt"), "alpha");
    ASSERT_EQ(withoutWaiting(*files, "proj", "a.txt"), "alpha");
    ASSERT_EQ(withoutWaiting(*files, "proj", "sub/b.txt"), "beta");
    EXPECT_EQ(withoutWaiting(*files, "proj", "a.txt"), "alpha");

    testing::writeTreeFile(root / "HEAD", "ref: refs/heads/main\n");
    fs::create_directories(root / "objects");
    fs::create_directories(root / "refs");
    for (const char* path : {"a.txt", "sub/b.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(withoutWaiting(*files, "proj", path), "none");
        try {
            files->access().raw("proj", path);
            ADD_FAILURE() << "a file of a git directory was read";
        } catch (const DaemonError& e) {
            EXPECT_EQ(describe(e).rfind("forbidden", 0), 0u) << describe(e);
        }
        EXPECT_EQ(withoutWaiting(*files, "proj", path), "none");
    }
}

// Following a link whose access time is due an update needs a write, so a
// lookup from the kernel's caches alone gives up there and the read without
// waiting leaves the link to raw(). Under relatime the update is due while
// the link's access time is not past its change time, as it is for a link
// just made and read within one clock tick: the time is set ahead.
void accessedAhead(const fs::path& link) {
    timespec times[2]{};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec += 3600;
    times[1].tv_nsec = UTIME_OMIT;
    ASSERT_EQ(::utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST_F(FileServiceFiles, RawBytesWithoutWaitingFollowTheRootsFolder) {
    if (!onLocalFileSystem(root)) GTEST_SKIP() << "the temporary folder is not on a local disk";
    testing::writeTreeFile(temp / "third/a.txt", "third");
    // Each step changes what the root's path names: a read without waiting
    // never answers the folder that was there before, and once raw() has
    // read the new one, answers it too.
    const struct {
        const char* step;
        std::function<void()> change;
        std::string expected;
    } steps[] = {
        {"the root as saved", [] {}, "alpha"},
        {"another folder in its place",
         [&] {
             fs::rename(root, temp / "moved");
             testing::writeTreeFile(root / "a.txt", "replaced");
         },
         "replaced"},
        {"a link to the first folder in its place",
         [&] {
             fs::remove_all(root);
             fs::create_symlink(temp / "moved", root);
             accessedAhead(root);
         },
         "alpha"},
        {"the link leads elsewhere",
         [&] {
             fs::remove(root);
             fs::create_symlink(temp / "third", root);
             accessedAhead(root);
         },
         "third"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        const std::string before = withoutWaiting(*files, "proj", "a.txt");
        EXPECT_TRUE(before == "none" || before == step.expected) << before;
        ASSERT_EQ(files->access().raw("proj", "a.txt"), step.expected);
        EXPECT_EQ(withoutWaiting(*files, "proj", "a.txt"), step.expected);
    }
    fs::remove(root);
    EXPECT_EQ(withoutWaiting(*files, "proj", "a.txt"), "none");
}

// What a read that sends small files from memory answers: the bytes, "file"
// (sent from the file itself) or "none" (left to raw()).
std::string fromMemoryOrFile(FileService& files, const std::string& path) {
    const auto answer = files.access().rawFileWithoutWaiting("proj", path, 16);
    if (!answer) return "none";
    if (const auto* bytes = std::get_if<std::string>(&*answer)) return *bytes;
    return "file";
}

// A small file kept from an earlier read is answered only while the path,
// checked as every read checks it, names that very file unchanged: each step
// changes the file or the way to it, and is read twice, the second time from
// memory where it can be.
TEST_F(FileServiceFiles, SmallRawFilesComeFromMemoryOnlyWhileThePathNamesTheSameFile) {
    if (!onLocalFileSystem(root)) GTEST_SKIP() << "the temporary folder is not on a local disk";
    // Every change below is past any clock tick for the service.
    clock.set(Timestamp{(static_cast<std::int64_t>(::time(nullptr)) + 60) * 1000});
    testing::writeTreeFile(root / "big.txt", std::string(17, 'b'));
    ASSERT_EQ(files->access().raw("proj", "a.txt"), "alpha");  // holds the root's folder
    const struct {
        const char* step;
        std::function<void()> change;
        const char* path;
        std::string expected;
    } steps[] = {
        {"as written", [] {}, "a.txt", "alpha"},
        {"rewritten in place", [&] { testing::writeTreeFile(root / "a.txt", "alphabet"); }, "a.txt", "alphabet"},
        {"replaced by another file", [&] { writeFileAtomically(root / "a.txt", "omega!!!"); }, "a.txt", "omega!!!"},
        {"replaced by a link out of the root",
         [&] {
             fs::remove(root / "a.txt");
             fs::create_symlink("../outside.txt", root / "a.txt");
         },
         "a.txt", "none"},
        {"in a folder as raw() read it", [&] { ASSERT_EQ(files->access().raw("proj", "sub/b.txt"), "beta"); },
         "sub/b.txt", "beta"},
        {"its folder now a link to where it went, the file the same",
         [&] {
             fs::rename(root / "sub", temp / "elsewhere");
             fs::create_symlink(temp / "elsewhere", root / "sub");
             accessedAhead(root / "sub");
         },
         "sub/b.txt", "none"},
        {"over the size copied", [] {}, "big.txt", "file"},
        {"removed", [&] { fs::remove(root / "big.txt"); }, "big.txt", "none"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        EXPECT_EQ(fromMemoryOrFile(*files, step.path), step.expected);
        EXPECT_EQ(fromMemoryOrFile(*files, step.path), step.expected);
    }
}

// A file changed within two seconds of a read is never kept: a change in the
// same clock tick would leave its times as they were.
TEST_F(FileServiceFiles, SmallRawFilesChangedJustNowAreReadAgain) {
    if (!onLocalFileSystem(root)) GTEST_SKIP() << "the temporary folder is not on a local disk";
    clock.set(Timestamp{static_cast<std::int64_t>(::time(nullptr)) * 1000});
    ASSERT_EQ(files->access().raw("proj", "a.txt"), "alpha");
    EXPECT_EQ(fromMemoryOrFile(*files, "a.txt"), "alpha");
    testing::writeTreeFile(root / "a.txt", "ALPHA");  // the same size, likely the same tick
    EXPECT_EQ(fromMemoryOrFile(*files, "a.txt"), "ALPHA");
}

// The box's descriptors that name `folder` or a path below it.
std::size_t descriptorsUnder(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (!error && (target == folder.string() || target.starts_with(folder.string() + "/"))) ++count;
    }
    return count;
}

// The box's inotify watches on `folder` or a folder below it, as the kernel
// lists them in the descriptors' fdinfo ("inotify wd:1 ino:2a sdev:...").
std::size_t watchesUnder(const fs::path& folder) {
    std::set<ino_t> inodes;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) inodes.insert(st.st_ino);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_directory() && !entry.is_symlink() && ::lstat(entry.path().c_str(), &st) == 0)
            inodes.insert(st.st_ino);
    std::size_t count = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error).string() != "anon_inode:inotify" || error) continue;
        std::ifstream info(fs::path("/proc/self/fdinfo") / fd.path().filename());
        for (std::string line; std::getline(info, line);) {
            const auto at = line.find(" ino:");
            if (!line.starts_with("inotify ") || at == std::string::npos) continue;
            if (inodes.contains(static_cast<ino_t>(std::stoull(line.substr(at + 5), nullptr, 16)))) ++count;
        }
    }
    return count;
}

// Forgetting a root lets go of everything kept for it: the folder held open
// for raw reads, the file index and its watches, the small files kept.
// Forgetting it again, or a root never known, changes nothing, and the root
// is read as before afterwards.
TEST_F(FileServiceFiles, ForgettingARootLetsGoOfEverythingItHeld) {
    if (!onLocalFileSystem(root)) GTEST_SKIP() << "the temporary folder is not on a local disk";
    clock.set(Timestamp{(static_cast<std::int64_t>(::time(nullptr)) + 60) * 1000});
    const fs::path real = fs::canonical(root);
    ASSERT_EQ(descriptorsUnder(real), 0u);
    ASSERT_EQ(watchesUnder(real), 0u);
    auto holdEverything = [&] {
        EXPECT_FALSE(files->access().findFiles("proj", "a", 10).empty());
        files->index().waitIdle();
        EXPECT_EQ(files->access().raw("proj", "a.txt"), "alpha");
        EXPECT_EQ(fromMemoryOrFile(*files, "a.txt"), "alpha");
        EXPECT_EQ(files->access().read("proj", "a.txt").text, "alpha");
        EXPECT_GE(descriptorsUnder(real), 1u);
        EXPECT_GE(watchesUnder(real), 1u);
        EXPECT_TRUE(files->index().holds("proj"));
    };
    holdEverything();
    for (const char* id : {"proj", "proj", "never-known", ""}) {
        SCOPED_TRACE(id);
        files->forget(id);
        files->index().waitIdle();
        EXPECT_EQ(descriptorsUnder(real), 0u);
        EXPECT_EQ(watchesUnder(real), 0u);
        EXPECT_FALSE(files->index().holds("proj"));
        EXPECT_TRUE(files->index().usage().empty());
        EXPECT_EQ(withoutWaiting(*files, "proj", "a.txt"), "none");
    }
    holdEverything();
    files->removeRoot("proj");
    EXPECT_EQ(descriptorsUnder(real), 0u);
    EXPECT_EQ(watchesUnder(real), 0u);
}

TEST_F(FileServiceFiles, AnUnchangedFileIsAnsweredFromTheMemoOnlyOnceTrusted) {
    const std::string etag = *files->access().read("proj", "a.txt").etag;
    // Read within 2 s of its last change (the fake clock stands at the past):
    // the memo cannot vouch for it, so the file is read again, still unchanged.
    EXPECT_FALSE(files->access().read("proj", "a.txt", etag));
    EXPECT_TRUE(files->access().read("proj", "a.txt", contentETag("older")));
    testing::writeTreeFile(root / "a.txt", "changed");
    const auto fresh = files->access().read("proj", "a.txt", etag);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text, "changed");
}

TEST_F(FileServiceFiles, AWrittenFileJoinsTheIndexOnlyWhereAWalkWouldList) {
    testing::writeTreeFile(root / "node_modules/pkg/index.js", "x");
    testing::writeTreeFile(root / "nested/.git", "gitdir: elsewhere\n");
    testing::writeTreeFile(root / "src/main.c", "int main;");
    const auto rootReal = fs::canonical(root).string();
    auto before = files->index().snapshot("proj", rootReal, false).texts();
    ASSERT_NE(std::find(before.begin(), before.end(), "src/main.c"), before.end());
    for (const char* path : {"src/new.c", "node_modules/pkg/new.js", "nested/new.c"})
        files->access().write("proj", {.path = path, .text = "x", .create = true}, false);
    const auto after = files->index().snapshot("proj", rootReal, false).texts();
    EXPECT_NE(std::find(after.begin(), after.end(), "src/new.c"), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), "node_modules/pkg/new.js"), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), "nested/new.c"), after.end());
}

TEST_F(FileServiceFiles, AScopeThatCannotBeStoredChangesNothing) {
    const auto rootReal = fs::canonical(root).string();
    files->storage().setScope("proj", SearchScope::make(false, {"./sub/"}, {}));
    EXPECT_EQ(files->storage().scope("proj").scope.excluded, std::vector<std::string>{"sub"});
    // A folder where search.json belongs: its write fails, whoever runs the test.
    fs::remove(temp / "data/search.json");
    testing::writeTreeFile(temp / "data/search.json/keep", "x");
    EXPECT_ANY_THROW(files->storage().setScope("proj", SearchScope::make(true, {}, {})));
    EXPECT_EQ(files->storage().scope("proj").scope.excluded, std::vector<std::string>{"sub"});
    EXPECT_EQ(files->index().scope("proj").excluded, std::vector<std::string>{"sub"});
    EXPECT_FALSE(files->index().scope("proj").gitignored);
    fs::remove_all(temp / "data/search.json");
    testing::writeTreeFile(temp / "data/storage.json/keep", "x");
    EXPECT_ANY_THROW(files->storage().setStorageRules({.closedProjectMinutes = 5, .cacheDays = 2}));
    EXPECT_EQ(files->storage().storageRules(), StorageRules{});
}

TEST_F(FileServiceFiles, RepositoriesAndTheirWorktreesAreRootsToo) {
    int lookups = 0;
    files->connectGit(
        FileService::Git{.repos =
                             [&] {
                                 return std::vector<GitRepo>{{.id = "proj", .name = "Proj", .path = root.string()},
                                                             {.id = "app", .name = "App", .path = root.string()}};
                             },
                         .worktree = [&](const std::string& checkout) -> std::optional<FileRoot> {
                             ++lookups;
                             if (checkout != "app--feature") return std::nullopt;
                             return FileRoot{.id = checkout, .name = "feature", .path = (root / "sub").string()};
                         }});
    std::vector<std::string> ids;
    for (const auto& listed : files->roots()) ids.push_back(listed.id + (listed.isRepo ? " repo" : ""));
    // The folder root "proj" is shadowed by the repository of that id.
    EXPECT_EQ(ids, (std::vector<std::string>{"app repo", "proj repo"}));
    EXPECT_THROW(files->saveRoot({.id = "app", .path = root.string()}), DaemonError);
    EXPECT_THROW(files->removeRoot("proj"), DaemonError);
    EXPECT_EQ(files->access().read("app--feature", "b.txt").text, "beta");
    EXPECT_EQ(files->access().read("app--feature", "b.txt").text, "beta");
    EXPECT_EQ(lookups, 1);  // reused while young
    try {
        files->access().read("app--gone", "b.txt");
        ADD_FAILURE();
    } catch (const DaemonError& e) {
        EXPECT_EQ(describe(e), "notFound no file root app--gone");
    }
}

// Where the kernel cannot count a file's cached pages, a mapping tells the
// same: both readings agree on files just written and on one whose pages
// were dropped (where the file system lets them go).
TEST_F(FileServiceFiles, AMappingTellsCachedPagesAsTheKernelsCountDoes) {
    const struct {
        const char* name;
        std::size_t size;
        bool dropped;
    } cases[] = {
        {"empty.bin", 0, false},   {"one.bin", 1, false},          {"page.bin", 4096, false},
        {"over.bin", 4097, false}, {"large.bin", 3u << 20, false}, {"dropped.bin", 3u << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeTreeFile(root / c.name, std::string(c.size, 'x'));
        FileAccess::RawFile file = files->access().openRaw("proj", c.name);
        if (c.dropped) {
            ASSERT_EQ(::fdatasync(file.file.fd()), 0);
            ASSERT_EQ(::posix_fadvise(file.file.fd(), 0, 0, POSIX_FADV_DONTNEED), 0);
        } else {
            ASSERT_EQ(FileAccess::readRaw(file, c.name).size(), c.size);
        }
        const bool mapped = FileAccess::pagesMapped(file);
        if (!c.dropped) {
            EXPECT_TRUE(mapped);
        }
        EXPECT_EQ(mapped, FileAccess::isCached(file));
    }
}

// The read of the file a write replaces fails as the kernel fails it at the
// process's descriptor limit: the write answers that failure and writes
// nothing; only a file whose content differs is a conflict. Called on this
// thread with nothing else of the box running, so no descriptor comes free
// meanwhile.
TEST_F(FileServiceFiles, AWriteWhoseReadOfTheFileFailsIsThatFailureNeverAConflict) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized build's undefined-behaviour checker reads an object's
    // vtable through a pipe of its own; with no descriptor left it calls
    // every object it checks one of no type.
    GTEST_SKIP() << "the sanitizers' checks need a free descriptor";
#endif
    const std::string tag = etagOf(root / "a.txt");
    const WriteFileRequest request{.path = "a.txt", .text = "new", .ifMatch = tag, .create = false};
    std::string got;
    {
        const testing::NoFreeDescriptors none;
        try {
            files->access().write("proj", request, false);
            got = "ok";
        } catch (const DaemonError& e) {
            got = describe(e);
        }
    }
    EXPECT_EQ(got, "other cannot read a.txt, so it was not saved: too many open files");
    EXPECT_EQ(contents(root / "a.txt"), "alpha");
    // With descriptors again the same write goes through: the file never changed.
    EXPECT_EQ(files->access().write("proj", request, false).etag, contentETag("new"));
    EXPECT_EQ(contents(root / "a.txt"), "new");
}

}  // namespace
}  // namespace tolvan
