/*
 * The first use of the sandbox builds one static object that points the process environment at a
 * temporary home, and its destructor removes that folder at exit. git() makes sure of the sandbox,
 * then runs the command while feeding its input and draining both of its outputs at the same time.
 * FakeGit changes an environment variable and has GitInstall check again, both when it is made and
 * when it goes.
 */
#include "tests/TolvanDaemon/support/GitSandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "TolvanDaemon/git/GitInstall.h"
#include "TolvanDaemon/process/Spawn.h"

namespace tolvan::testing {
namespace {

std::string readAll(int fd) {
    std::string out;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // An interrupted read is tried again; end of file or another error ends the loop, and what
        // was read so far is returned.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

struct Sandbox {
    std::filesystem::path home;
    Sandbox() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvan-git-home-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so tmpl holds the real folder name
        // afterwards.
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        home = tmpl;
        std::filesystem::create_directories(home / ".config");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::unsetenv("GIT_CONFIG_GLOBAL");
        writeText(home / ".gitconfig",
                  "[user]\n\tname = Tolvan Test\n\temail = test@example.invalid\n[init]\n\tdefaultBranch = main\n");
    }
    ~Sandbox() {
        // With an error code remove_all reports failure without throwing a filesystem error out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

Sandbox& sandbox() {
    static Sandbox s;
    return s;
}

}  // namespace

void useGitSandbox() { sandbox(); }

const std::filesystem::path& sandboxHome() { return sandbox().home; }

std::string git(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& input) {
    useGitSandbox();
    // With -C git itself changes into dir, so the working directory of the test process stays as
    // it was.
    std::vector<std::string> all = {"-C", dir.string()};
    all.insert(all.end(), args.begin(), args.end());
    Spawn::Options options;
    options.pipeInput = true;
    options.pipeOutput = true;
    options.pipeErrors = true;
    Spawn::Result r = Spawn::run("/usr/bin/git", all, options);
    // Input, output and errors each get a thread of their own, the caller taking output. Pipes
    // hold a limited amount, so finishing one stream before touching the next could leave git and
    // the test each waiting for the other.
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = ::write(r.input.fd(), input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Closing gives git its end of file, also when input is empty; a command that reads
        // standard input to the end would otherwise not finish.
        r.input.close();
    });
    std::string err;
    std::thread errReader([&] { err = readAll(r.errors.fd()); });
    const std::string out = readAll(r.output.fd());
    writer.join();
    // err is written by this thread, so it may be read only after the join.
    errReader.join();
    const auto status = r.child->reap(true);
    if (!status || status->signalled || status->code != 0) {
        std::string command = "git";
        for (const std::string& a : args) command += " " + a;
        throw std::runtime_error(command + " failed: " + err);
    }
    return out;
}

void initRepo(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    git(dir, {"init", "-q", "-b", "main"});
    writeText(dir / "README", "hello\n");
    git(dir, {"add", "README"});
    git(dir, {"commit", "-q", "-m", "first"});
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!ready()) {
        // The deadline is looked at only after ready() has failed, so even a patience of zero gets
        // one try.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void writeScript(const std::filesystem::path& file, const std::string& body) {
    writeText(file, "#!/bin/sh\n" + body);
    ::chmod(file.c_str(), 0755);
}

FakeGit::FakeGit(const std::filesystem::path& script) {
    useGitSandbox();
    ::setenv("TOLVAN_GIT", script.c_str(), 1);
    // The variable must be set before the recheck, and the destructor keeps the same order when it
    // unsets it.
    GitInstall::recheck();
}

FakeGit::~FakeGit() {
    ::unsetenv("TOLVAN_GIT");
    GitInstall::recheck();
}

}  // namespace tolvan::testing
