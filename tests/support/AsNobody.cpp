/*
 * Forks a child that gives up root, runs the caller's function and sends its text back through a
 * pipe. The parent collects that text until the child's end of the pipe closes or the deadline
 * passes, then reaps the child in either case. The ownership helper prepares files for such a run
 * and looks up the same user and group ids, so both sides agree on who nobody is.
 */
#include "tests/support/AsNobody.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <stdexcept>

namespace tolvan::testing {
namespace {

// The ids Debian gives nobody, when the user database has no entry.
constexpr uid_t kNobodyId = 65534;

// A pipe may take fewer bytes than offered, so this goes on from where the last write stopped. Any
// failure but an interruption ends it quietly, and the reader gets a shorter text.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

uid_t nobodyUser() {
    const passwd* user = ::getpwnam("nobody");
    return user ? user->pw_uid : kNobodyId;
}

// This is the primary group of the user's own entry, not a group looked up by name; on Debian that
// group is called nogroup.
gid_t nobodyGroup() {
    const passwd* user = ::getpwnam("nobody");
    return user ? user->pw_gid : kNobodyId;
}

void giveToNobody(const std::filesystem::path& path) {
    const auto own = [](const std::filesystem::path& p) {
        // lchown changes a link itself, so a link inside the tree does not hand over a target
        // outside it.
        if (::lchown(p.c_str(), nobodyUser(), nobodyGroup()) != 0)
            throw std::runtime_error("cannot hand " + p.string() + " to nobody");
    };
    own(path);
    // symlink_status does not follow links, so a link to a folder ends here with just the link
    // handed over.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) own(entry.path());
}

std::string runAsNobody(const std::function<std::string()>& body, std::chrono::steady_clock::duration deadline) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    // The ids are looked up before the fork, because a lookup in the child could wait on a lock
    // that another thread of the parent held.
    const uid_t user = nobodyUser();
    const gid_t group = nobodyGroup();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string answer;
        // The order matters: clearing the groups and setting the group id need root, which setuid
        // gives away. The last test keeps the body from running if the child is still root.
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0 || ::geteuid() == 0) {
            answer = "threw: cannot become nobody";
        } else {
            try {
                answer = body();
            } catch (const std::exception& e) {
                answer = std::string("threw: ") + e.what();
            } catch (...) {
                answer = "threw: something";
            }
        }
        // The _exit that follows closes the write end, which the parent takes as the end of the
        // answer, and skips the exit handlers and stdio buffers inherited from the parent.
        writeAll(pipeFds[1], answer);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!ended) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // The time left is worked out anew on each pass, so an answer arriving in pieces cannot
        // stretch the deadline. Stopping at zero also keeps a negative value from poll, which
        // would wait without limit.
        if (left.count() <= 0) break;
        pollfd wait{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ended = true;
        else answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    // Without the kill, the waitpid below could block on a child that is still running. The
    // timeout is thrown after the reaping, so no zombie is left.
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!ended) throw std::runtime_error("the part run as nobody did not answer in time");
    return answer;
}

}  // namespace tolvan::testing
