/*
 * Checks how canonicalPath turns typed paths into absolute ones, with home, links, dots and
 * missing parts resolved. The tests steer it through HOME and the current directory, both shared
 * by the whole process, so two scoped helpers set them and restore them on leaving the test.
 */
#include "TolvanCore/io/CanonicalPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied before setenv, which may invalidate the pointer getenv returned. An old_ without
        // a value means the variable was unset, and the destructor unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Not copied, so the name must outlive this object, as a literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const fs::path& p) : old_(fs::current_path()) { fs::current_path(p); }
    ~ScopedCurrentPath() { fs::current_path(old_); }

private:
    fs::path old_;
};

TEST(CanonicalPath, ExpandsResolvesAndTidies) {
    testing::TempDir tmp;
    // The temporary folder may itself lie behind a link, so expectations are built on its resolved
    // path.
    const std::string root = fs::canonical(tmp.path()).string();
    fs::create_directories(tmp / "real/sub");
    fs::create_symlink(tmp / "real", tmp / "link");
    fs::create_symlink("real/sub", tmp / "relative-link");
    const ScopedEnv home("HOME", root);
    // Declared after tmp, so the current directory leaves the folder before tmp is destroyed.
    const ScopedCurrentPath here(tmp / "real");

    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {root + "/real/sub", root + "/real/sub"},
        {root + "/real/sub/", root + "/real/sub"},
        {root + "/real/./sub/../sub", root + "/real/sub"},
        {root + "/link/sub", root + "/real/sub"},
        {root + "/relative-link", root + "/real/sub"},
        {root + "/link/../real", root + "/real"},  // ".." after the link is resolved on the target
        {root + "/missing/../real/x/./y", root + "/real/x/y"},
        {"~", root},
        {"~/link", root + "/real"},
        {"sub", root + "/real/sub"},
        {"./sub/..", root + "/real"},
        {"", root + "/real"},
        {"/", "/"},
        {"~no-such-user-tolvan/x", root + "/real/~no-such-user-tolvan/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(canonicalPath(c.in), c.out);
    }
}

TEST(CanonicalPath, TildeNamesAUsersHome) {
    const passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    const std::string expected = canonicalPath(me->pw_dir);
    EXPECT_EQ(canonicalPath(std::string("~") + me->pw_name), expected);
}

}  // namespace
}  // namespace tolvan
