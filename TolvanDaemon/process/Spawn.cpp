/*
 * Turns a set of options into one posix_spawn call and hands back the box's pipe ends. The run
 * makes the pipes, lists the file actions, picks what to start (the program, its keeper or
 * /bin/sh) and builds the C arrays, all before the spawn; a step that fails throws Failure. The
 * child performs the file actions in the order they were added, so its streams are wired before
 * the other descriptors are closed, and the folder is entered last. Reading a pipe is separate and
 * keeps no state between calls.
 */
#include "TolvanDaemon/process/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "TolvanDaemon/process/RunKeeper.h"

extern char** environ;

namespace tolvan {
namespace {

constexpr std::size_t kPipeChunk = 65536;
constexpr std::size_t kPipeReadLimit = 16u << 20;

// A box started with its standard descriptors closed hands out 0, 1 and 2
// to new pipes; those numbers are the child's standard streams, so the box's
// ends must live above them.
int lifted(int fd) {
    if (fd > 2) return fd;
    // Takes the lowest free number from 3 up and sets close-on-exec on it, which a plain dup would
    // leave off.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return fd;
    ::close(fd);
    return moved;
}

struct Pipe {
    FileHandle read;
    FileHandle write;
};

Pipe makePipe(const std::string& path) {
    int fds[2] = {-1, -1};
    // Close-on-exec from the start, so a program that another thread starts at this moment cannot
    // inherit an end and hold the pipe open. The child's copy made by dup2 does not carry the
    // flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw Spawn::Failure(path, errno);
    Pipe p{FileHandle(lifted(fds[0])), FileHandle(lifted(fds[1]))};
    return p;
}

class FileActions {
public:
    FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~FileActions() {
        // Only an object that init has set up may be destroyed, hence ok_.
        if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    // A copy would share what the C object owns and destroy it twice.
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class Attributes {
public:
    Attributes() { ok_ = ::posix_spawnattr_init(&attr_) == 0; }
    ~Attributes() {
        if (ok_) ::posix_spawnattr_destroy(&attr_);
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attr_; }

private:
    posix_spawnattr_t attr_{};
    bool ok_ = false;
};

// The posix_spawn functions return the error number instead of setting errno, so the result itself
// becomes the Failure's code.
void check(int result, const std::string& path) {
    if (result != 0) throw Spawn::Failure(path, result);
}

void wireStream(FileActions& actions, int target, const FileHandle* childEnd, int nullFlags, const std::string& path) {
    if (childEnd != nullptr) {
        check(::posix_spawn_file_actions_adddup2(actions.get(), childEnd->fd(), target), path);
    } else {
        check(::posix_spawn_file_actions_addopen(actions.get(), target, "/dev/null", nullFlags, 0), path);
    }
}

void configureAttributes(Attributes& attr, const Spawn::Options& options, const std::string& path) {
    if (!attr.ok()) throw Spawn::Failure(path, ENOMEM);
    // Blocked and ignored signals survive an exec. Without these two flags, a signal the box
    // blocks or ignores would stay so in the child, and a stop might not reach it.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A session leader cannot be moved into another group, and setsid has
    // made it the leader of a new one already.
    if (options.newSession) {
        flags |= POSIX_SPAWN_SETSID;
    } else if (options.newProcessGroup) {
        // Group 0 stands for the child's own pid, so the child leads the new group.
        check(::posix_spawnattr_setpgroup(attr.get(), 0), path);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    sigset_t none;
    sigemptyset(&none);
    check(::posix_spawnattr_setsigmask(attr.get(), &none), path);
    sigset_t all;
    sigfillset(&all);
    // The action of these two signals cannot be changed, so they are not asked for.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    check(::posix_spawnattr_setsigdefault(attr.get(), &all), path);
    check(::posix_spawnattr_setflags(attr.get(), flags), path);
}

// NUL-terminated copies with the terminating null entry posix_spawn wants.
class CStrings {
public:
    explicit CStrings(std::vector<std::string> texts) : texts_(std::move(texts)) {
        pointers_.reserve(texts_.size() + 1);
        // The pointers are taken once the texts sit in their final vector; adding a text later
        // could move them and leave the pointers dangling.
        for (std::string& t : texts_) pointers_.push_back(t.data());
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

}  // namespace

Spawn::Failure::Failure(std::string path, int code)
    : path_(std::move(path)), code_(code), text_(std::string(std::strerror(code)) + " (" + path_ + ")") {}

Spawn::Result Spawn::run(const std::string& path, const std::vector<std::string>& args, const Options& options) {
    std::optional<Pipe> in, out, err;
    if (options.pipeInput) in = makePipe(path);
    if (options.pipeOutput) out = makePipe(path);
    if (options.pipeErrors) err = makePipe(path);

    FileActions actions;
    if (!actions.ok()) throw Failure(path, ENOMEM);
    wireStream(actions, STDIN_FILENO, in ? &in->read : nullptr, O_RDONLY, path);
    wireStream(actions, STDOUT_FILENO, out ? &out->write : nullptr, O_WRONLY, path);
    wireStream(actions, STDERR_FILENO, err ? &err->write : nullptr, O_WRONLY, path);
    // Descriptors the box opened without close-on-exec (by a library, say)
    // must not reach the child either.
    check(::posix_spawn_file_actions_addclosefrom_np(actions.get(), 3), path);

    // A keeper that cannot be executed is no error: the program then starts directly and the
    // result says kept is false.
    const bool kept = options.keeper && ::access(options.keeper->c_str(), X_OK) == 0;
    // Only an absolute path is tested, because a relative one may be meant from options.folder,
    // while access would resolve it from the box's current folder.
    if (kept && path.starts_with('/') && ::access(path.c_str(), X_OK) != 0) throw Failure(path, errno);
    const std::string started = kept ? options.keeper->string() : path;
    const std::vector<std::string> startedArgs = kept ? RunKeeper::arguments(path, args) : args;
    std::string program = started;
    std::vector<std::string> argv;
    argv.reserve(startedArgs.size() + 1);
    argv.push_back(started);
    argv.insert(argv.end(), startedArgs.begin(), startedArgs.end());
    if (options.folder) {
        // When the action cannot be added, the shell becomes the program and enters the folder
        // itself. What it then replaces itself with is still the keeper, if there is one.
        if (::posix_spawn_file_actions_addchdir_np(actions.get(), options.folder->c_str()) != 0) {
            program = "/bin/sh";
            argv = throughShell(*options.folder, started, startedArgs);
        }
    }

    Attributes attr;
    configureAttributes(attr, options, path);

    std::vector<std::string> envTexts;
    if (options.environment) {
        envTexts.reserve(options.environment->size());
        for (const auto& [name, value] : *options.environment) envTexts.push_back(name + "=" + value);
    } else {
        for (char** e = environ; e != nullptr && *e != nullptr; ++e) envTexts.emplace_back(*e);
    }
    CStrings argvC(std::move(argv));
    CStrings envC(std::move(envTexts));

    pid_t pid = 0;
    // The returned code also covers a folder that cannot be entered or a program that cannot be
    // executed in the child, so both surface here as a Failure naming the path.
    const int rc = ::posix_spawn(&pid, program.c_str(), actions.get(), attr.get(), argvC.get(), envC.get());
    if (rc != 0) throw Failure(path, rc);

    // The child's ends close here, with the pipes, so an end of file reaches
    // the box once the child (and whatever it started) lets go of them.
    Result result;
    result.child = std::make_shared<Child>(pid);
    result.kept = kept;
    if (in) result.input = std::move(in->write);
    if (out) result.output = std::move(out->read);
    if (err) result.errors = std::move(err->read);
    return result;
}

// Ends at end of file, when nothing is waiting, or on an error. Only the first sets atEnd, so no
// bytes with atEnd false does not mean the stream is over. Stopping at the limit leaves atEnd
// false too, and the caller has to read again.
Spawn::PipeRead Spawn::readPipe(int fd) {
    PipeRead result;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return result;
    std::array<char, kPipeChunk> buffer{};
    while (result.bytes.size() < kPipeReadLimit) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            result.atEnd = true;
            break;
        }
        if (n < 0) break;
        result.bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return result;
}

// With folder "/a b", path /bin/ls and argument -l, the script sees "/a b" as $1, enters it,
// shifts it away and executes /bin/ls -l; the "sh" entry only fills $0. Passing the values as
// parameters keeps their spaces and quotes out of the script text, and the -- keeps a folder
// starting with a dash from being read as an option.
std::vector<std::string> Spawn::throughShell(const std::filesystem::path& folder, const std::string& path,
                                             const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/bin/sh",       "-c", "cd -- \"$1\" && shift && exec \"$@\"", "sh",
                                     folder.string(), path};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

Spawn::Environment Spawn::processEnvironment() {
    Environment env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const std::size_t eq = entry.find('=');
        // Entries without a name or without '=' are skipped. Only the first '=' splits, so A=b=c
        // gives A the value b=c, and of two entries with one name the first is kept.
        if (eq == std::string_view::npos || eq == 0) continue;
        env.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
    return env;
}

}  // namespace tolvan
