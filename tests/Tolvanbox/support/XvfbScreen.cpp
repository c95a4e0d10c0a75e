/*
 * Starts a private X server, points this process's DISPLAY at it and drives it through xdotool run
 * in a shell. The constructor waits for the server's line with its number before it sets DISPLAY;
 * each xdotool command then names that display itself. The destructor puts DISPLAY back first,
 * then ends the server unless kill() already did.
 */
#include "tests/Tolvanbox/support/XvfbScreen.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace tolvan::testing {
namespace {

// A shell word: the text in single quotes.
std::string quoted(const std::string& text) {
    std::string out = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the word, adds \' and
    // reopens it: a'b becomes 'a'\''b'.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs `command` in a shell and answers its standard output and status.
std::pair<std::string, int> runShell(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    std::string out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // A shell ended by a signal has no exit code and answers -1.
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

XvfbScreen::XvfbScreen(const std::filesystem::path& logFile, int width, int height)
    : server_("/usr/bin/Xvfb",
              {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
               std::to_string(width) + "x" + std::to_string(height) + "x24"},
              logFile) {
    const std::optional<std::string> number = server_.line();
    if (!number || number->empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + *number;
    // Copied before setenv replaces the value; with none set, previous_ stays empty and the
    // destructor unsets DISPLAY.
    if (const char* before = ::getenv("DISPLAY")) previous_ = before;
    ::setenv("DISPLAY", display_.c_str(), 1);
}

XvfbScreen::~XvfbScreen() {
    if (previous_) ::setenv("DISPLAY", previous_->c_str(), 1);
    else ::unsetenv("DISPLAY");
    // After kill() the process has been waited for, so its pid may belong to another one.
    if (!killed_) {
        ::kill(server_.pid(), SIGTERM);
        server_.wait();
    }
}

void XvfbScreen::kill() {
    ::kill(server_.pid(), SIGKILL);
    server_.wait();
    killed_ = true;
}

std::string XvfbScreen::xdotool(const std::string& arguments) const {
    // `arguments` stays unquoted so that the shell splits it; 2>&1 brings xdotool's error text
    // into the exception.
    const auto [out, status] = runShell("DISPLAY=" + quoted(display_) + " xdotool " + arguments + " 2>&1");
    if (status != 0)
        throw std::runtime_error("xdotool " + arguments + " failed (" + std::to_string(status) + "): " + out);
    return out;
}

std::string XvfbScreen::waitForWindow(const std::string& windowClass) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
        // The class is matched as a pattern: without ^ and $, "box" would also find "toolbox".
        const auto [out, status] = runShell("DISPLAY=" + quoted(display_) + " xdotool search --onlyvisible --class " +
                                            quoted("^" + windowClass + "$") + " 2>/dev/null");
        if (status == 0 && !out.empty()) return out.substr(0, out.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("no window of the class " + windowClass + " on " + display_);
}

}  // namespace tolvan::testing
