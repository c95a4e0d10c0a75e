// The program as a user installs it: `cmake --install` of this build into a
// fresh prefix, then everything run and read from there. The programs must
// find their packs, queries and each other from their own files; the desktop
// entry, the metainfo and the user unit must pass their formats' own
// validators and name the installed programs; nothing installed may reach
// back into the build or source folders.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanDaemon/cli/TolvandCommandLine.h"
#include "TolvanUI/models/tool/CommandLineTool.h"
#include "TolvanUI/models/tool/CommandRunner.h"
#include "Tolvanbox/DesktopIdentity.h"
#include "tests/TolvanUI/support/FinishTask.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/GitSandbox.h"
#include "tests/support/OwnFolders.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

namespace fs = std::filesystem;
using tolvan::testing::ChildProgram;

struct InstalledRun {
    int status = -1;
    std::string out;
    std::string err;
};

InstalledRun runInstalled(const fs::path& log, const std::string& program, const std::vector<std::string>& arguments) {
    std::error_code ignored;
    fs::remove(log, ignored);
    ChildProgram child(program, arguments, log);
    InstalledRun result;
    result.out = child.rest();
    result.status = child.wait();
    result.err = readFileIfExists(log, 1 << 20).value_or("");
    return result;
}

std::string installedText(const fs::path& file) { return readFileIfExists(file, 64 << 20).value_or(""); }

// The value of `key` in the file's main group, as written.
std::optional<std::string> keyValue(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return std::nullopt;
}

// A desktop entry's value with its string escapes undone.
std::optional<std::string> desktopValue(const fs::path& file, const std::string& key) {
    const std::optional<std::string> raw = keyValue(file, key);
    if (!raw) return raw;
    std::string value;
    for (std::size_t i = 0; i < raw->size(); ++i) {
        if ((*raw)[i] != '\\' || i + 1 == raw->size()) {
            value += (*raw)[i];
            continue;
        }
        const char next = (*raw)[++i];
        value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return value;
}

// The words a launcher runs for an Exec value: double quotes group, and
// inside them a backslash takes the next character; "%%" is a per cent sign.
std::vector<std::string> desktopExecWords(const std::string& value) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            if (c == '"') quoted = false;
            else if (c == '\\' && i + 1 < value.size()) word += value[++i];
            else if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') word += value[++i];
            else word += c;
        } else if (c == ' ') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            word += value[++i];
        } else {
            word += c;
        }
        inWord = true;
    }
    if (inWord) words.push_back(word);
    return words;
}

// The words systemd runs for an ExecStart value: double quotes group, and
// inside them a backslash takes the next character; "%%" is a per cent sign
// everywhere, "$$" a dollar sign in the arguments.
std::vector<std::string> unitExecWords(const std::string& value) {
    std::vector<std::string> words = desktopExecWords(value);
    for (std::size_t i = 1; i < words.size(); ++i)
        for (std::size_t at = 0; (at = words[i].find("$$", at)) != std::string::npos; ++at) words[i].erase(at, 1);
    return words;
}

bool isElfFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// A prefix whose path holds what a desktop entry and a unit must quote or
// escape: blanks, a per cent sign, a dollar sign, quotes and a letter beyond
// ASCII.
const char* const kHostileFolder = "Tolvan's tools 100% $HOME \"ü\"";

// Unsets variables for its lifetime, then puts back the ones that were set.
class ScopedUnset {
public:
    explicit ScopedUnset(std::vector<std::string> names) {
        for (std::string& name : names) {
            const char* value = ::getenv(name.c_str());
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name.c_str());
        }
    }
    ~ScopedUnset() {
        for (const auto& [name, value] : saved_)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
    }
    ScopedUnset(const ScopedUnset&) = delete;
    ScopedUnset& operator=(const ScopedUnset&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class InstallLayout : public ::testing::Test {
protected:
    // Installs this build under `folder` of a fresh temporary folder.
    fs::path install(const std::string& folder) {
        const fs::path prefix = dir_ / folder;
        const InstalledRun installed = runInstalled(dir_ / "install.log", TOLVAN_CMAKE_COMMAND,
                                                    {"--install", TOLVAN_BUILD_DIR, "--prefix", prefix});
        EXPECT_EQ(installed.status, 0) << installed.out << installed.err;
        return prefix;
    }
    const fs::path& dir() const { return dir_.path(); }

private:
    tolvan::testing::TempDir dir_;
};

// The files a user finds in the prefix, as the formats want them: every
// program, pack and icon in place, the desktop entry and the metainfo passing
// their validators, the entry's Exec and the unit's ExecStart naming the
// installed programs however the prefix is spelt, and nothing that names the
// build or source folders or leans on them to load.
TEST_F(InstallLayout, EveryFileIsInPlaceValidAndNamesOnlyThePrefix) {
    for (const char* folder : {"plain", kHostileFolder}) {
        SCOPED_TRACE(folder);
        const tolvan::testing::OwnFolders own(dir());
        const fs::path prefix = install(folder);
        const std::string id = DesktopIdentity::kAppId;
        const fs::path entry = prefix / "share" / "applications" / (id + ".desktop");
        const fs::path metainfo = prefix / "share" / "metainfo" / (id + ".metainfo.xml");
        const fs::path unit = prefix / "share" / "systemd" / "user" / "tolvand.service";
        const fs::path icons = prefix / "share" / "icons" / "hicolor";
        for (const fs::path& program : {prefix / "bin" / "Tolvanbox", prefix / "bin" / "tolvand"})
            EXPECT_EQ(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::others_exec) << program;
        const fs::path doc = prefix / "share" / "doc" / "tolvanbox";
        const fs::path manuals = prefix / "share" / "man" / "man1";
        std::vector<fs::path> files{entry,
                                    metainfo,
                                    unit,
                                    icons / "scalable" / "apps" / (id + ".svg"),
                                    prefix / "lib" / "tolvanbox" / "TolvanKit_TolvanSymbols.bundle" / "queries",
                                    doc / "copyright",
                                    doc / "changelog.gz",
                                    manuals / "tolvand.1.gz",
                                    manuals / "Tolvanbox.1.gz"};
        for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"})
            files.push_back(icons / size / "apps" / (id + ".png"));
        for (const fs::path& file : files) EXPECT_TRUE(fs::exists(file)) << file;

        const InstalledRun desktop = runInstalled(dir() / "check.log", TOLVAN_DESKTOP_FILE_VALIDATE, {entry});
        EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
        EXPECT_EQ(desktop.out + desktop.err, "");
        const InstalledRun appstream =
            runInstalled(dir() / "check.log", TOLVAN_APPSTREAMCLI, {"validate", "--strict", "--no-net", metainfo});
        EXPECT_EQ(appstream.status, 0) << appstream.out << appstream.err;
        // The whole tree as a software centre reads it: the entry the metainfo
        // launches and the icon that entry names.
        const InstalledRun tree =
            runInstalled(dir() / "check.log", TOLVAN_APPSTREAMCLI, {"validate-tree", "--strict", "--no-net", prefix});
        EXPECT_EQ(tree.status, 0) << tree.out << tree.err;

        const std::optional<std::string> exec = desktopValue(entry, "Exec");
        ASSERT_TRUE(exec);
        EXPECT_EQ(desktopExecWords(*exec), std::vector<std::string>{(prefix / "bin" / "Tolvanbox").string()}) << *exec;
        EXPECT_EQ(desktopValue(entry, "Icon"), id);
        // systemd reads the unit as it would to start it, and checks that
        // the program its ExecStart names is there to run.
        const InstalledRun verify =
            runInstalled(dir() / "check.log", TOLVAN_SYSTEMD_ANALYZE, {"verify", "--user", unit});
        EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
        const std::optional<std::string> start = keyValue(unit, "ExecStart");
        ASSERT_TRUE(start);
        std::vector<std::string> words = unitExecWords(*start);
        // systemd takes no quote in a program's name: such a path goes to env.
        if (!words.empty() && words.front() == "/usr/bin/env") words.erase(words.begin());
        EXPECT_EQ(words, (std::vector<std::string>{(prefix / "bin" / "tolvand").string(), "serve"})) << *start;

        // The data folder of a user whose XDG_DATA_HOME is the prefix's
        // share folder (the prefix ~/.local) holds nothing installed.
        const fs::path data = prefix / "share" / "tolvanbox";
        EXPECT_FALSE(fs::exists(fs::symlink_status(data))) << data;

        // Every third-party source built in has its paragraph and its licence
        // text in the copyright file: tree-sitter for the programs, each
        // grammar object for itself.
        const std::string copyright = installedText(doc / "copyright");
        EXPECT_TRUE(copyright.starts_with(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\nUpstream-Name: Tolvanbox\n"))
            << copyright.substr(0, 200);
        EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2027 The Tolvanbox developers\nLicense: Expat\n"),
                  std::string::npos);
        EXPECT_NE(copyright.find("\nFiles: *bin/Tolvanbox *bin/tolvand\nCopyright: 2027 The Tolvanbox developers\n"),
                  std::string::npos);
        EXPECT_NE(copyright.find("C library of tree-sitter 0.25.1"), std::string::npos);
        // The project's own terms close the file, as its LICENSE has them.
        EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted, free of charge"), std::string::npos);
        EXPECT_TRUE(copyright.ends_with(" SOFTWARE.\n")) << copyright.substr(copyright.size() - 200);

        // Nothing installed names the build or the source folder, and no
        // program or grammar asks the loader to look there.
        std::error_code error;
        int grammars = 0;
        for (fs::recursive_directory_iterator it(prefix, error), end; !error && it != end; it.increment(error)) {
            const fs::path path = it->path();
            if (path.extension() == ".so") {
                ++grammars;
                const std::string relative = fs::relative(path, prefix).string();
                const std::size_t stanza = copyright.find("\nFiles: *" + relative + "\n");
                ASSERT_NE(stanza, std::string::npos) << relative;
                const std::size_t license = copyright.find("\nLicense: ", stanza + 1);
                const std::size_t next = copyright.find("\n\n", stanza + 1);
                ASSERT_LT(license, next) << relative;
                // The licence's own text follows its name.
                EXPECT_NE(copyright.substr(license, next - license).find("\n "), std::string::npos) << relative;
            }
            if (it->is_symlink()) {
                ADD_FAILURE() << "a link in the install: " << path;
            } else if (!it->is_regular_file()) {
                continue;
            } else if (isElfFile(path)) {
                const InstalledRun dynamic = runInstalled(dir() / "check.log", TOLVAN_READELF, {"-d", path});
                EXPECT_EQ(dynamic.status, 0) << path << dynamic.err;
                EXPECT_EQ(dynamic.out.find("PATH)"), std::string::npos) << path << "\n" << dynamic.out;
            } else {
                const std::string text = installedText(path);
                EXPECT_EQ(text.find(TOLVAN_BUILD_DIR), std::string::npos) << path;
                EXPECT_EQ(text.find(TOLVAN_SOURCE_DIR), std::string::npos) << path;
            }
        }
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(grammars, 19);
    }
}

// The installed programs run from the prefix: tolvand answers its version and
// installs a pack from the packs installed beside it; the window walks its
// smoke test offscreen without missing its queries; the tolvand beside the
// window is the one its command-line tool links, the link is made, runs the
// installed program and goes again.
TEST_F(InstallLayout, TheInstalledProgramsFindTheirPacksAndEachOther) {
    const fs::path prefix = install(kHostileFolder);
    const fs::path bin = prefix / "bin";
    const tolvan::testing::OwnFolders own(dir());
    const std::string version = TolvandCommandLine::versionText() + "\n";

    const InstalledRun asked = runInstalled(dir() / "tolvand.log", bin / "tolvand", {"--version"});
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_EQ(asked.out, version);
    // The window answers too, without a display to open a window on.
    {
        const ScopedUnset noDisplay({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        const InstalledRun window = runInstalled(dir() / "window.log", bin / "Tolvanbox", {"--version"});
        EXPECT_EQ(window.status, 0) << window.err;
        EXPECT_EQ(window.out, version);
        EXPECT_EQ(window.err, "");
        const InstalledRun help = runInstalled(dir() / "window.log", bin / "Tolvanbox", {"--help"});
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_TRUE(help.out.starts_with("Usage: Tolvanbox [--version] [--help]")) << help.out;
    }
    const fs::path data = dir() / "pack-data";
    ::unsetenv("TOLVAN_PACK_SOURCE");
    const InstalledRun packs =
        runInstalled(dir() / "tolvand.log", bin / "tolvand", {"packs", "install", "python", "--data", data});
    EXPECT_EQ(packs.status, 0) << packs.out << packs.err;
    EXPECT_TRUE(packs.out.starts_with("installed python in ")) << packs.out;
    const InstalledRun listed = runInstalled(dir() / "tolvand.log", bin / "tolvand", {"packs", "list", "--data", data});
    EXPECT_NE(listed.out.find("* python "), std::string::npos) << listed.out;

    tolvan::testing::GitSandbox sandbox;
    const fs::path repo = sandbox.makeRepo("shop");
    tolvan::testing::GitSandbox::write(repo, "src/cart.py", "def total(items):\n    return sum(items)\n");
    sandbox.git(repo, {"add", "-A"});
    sandbox.git(repo, {"commit", "-q", "-m", "First"});
    tolvan::testing::GitSandbox::write(repo, "src/cart.py", "def total(items):\n    return sum(items) + 1\n");
    tolvan::testing::execSQLite(repo / "shop.db", "create table items(id integer primary key, name text);");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TOLVAN_SMOKE", repo.c_str(), 1);
    ::setenv("TOLVAN_SMOKE_DATA", (dir() / "smoke-data").c_str(), 1);
    ::setenv("TOLVAN_SMOKE_TIMEOUT", "100", 1);
    const InstalledRun window = runInstalled(dir() / "window.log", bin / "Tolvanbox", {});
    for (const char* variable : {"TOLVAN_SMOKE", "TOLVAN_SMOKE_DATA", "TOLVAN_SMOKE_TIMEOUT"}) ::unsetenv(variable);
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_NE(window.err.find("smoke: all ok\n"), std::string::npos) << window.err;
    EXPECT_EQ(window.err.find("TolvanKit_TolvanSymbols.bundle"), std::string::npos) << window.err;

    const std::optional<QString> helper = CommandLineTool::findHelper(QString::fromStdString(bin.string()));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->toStdString(), (bin / "tolvand").string());
    const fs::path link = dir() / "home" / ".local" / "bin" / "tolvand";
    ProcessCommandRunner runner;
    CommandLineTool tool(CommandLineTool::besideProgram(QString::fromStdString(bin.string())),
                         QString::fromStdString(link.string()), false, runner);
    EXPECT_EQ(tool.state().kind, AgentSetup::LinkState::Kind::Absent);
    tolvan::testing::finishTask(tool.install());
    EXPECT_EQ(tool.state().kind, AgentSetup::LinkState::Kind::Installed) << tool.explanation().toStdString();
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(link, error), bin / "tolvand");
    const InstalledRun linked = runInstalled(dir() / "tolvand.log", link, {"--version"});
    EXPECT_EQ(linked.out, version) << linked.err;
    tolvan::testing::finishTask(tool.uninstall());
    EXPECT_EQ(tool.state().kind, AgentSetup::LinkState::Kind::Absent);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link, error)));

    // The window's icon: the files installed above the program, each size
    // the tile as drawn for it, opaque at its centre with its rounded
    // corners clear. A program with no icons above it has none.
    const QIcon icon = DesktopIdentity::installedIcon(QString::fromStdString(bin.string()));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(qAlpha(small.pixel(8, 8)), 255);
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_TRUE(
        DesktopIdentity::installedIcon(QString::fromStdString((dir() / "elsewhere" / "bin").string())).isNull());
}

// What lies at a path, as `ls -l` tells it: its kind and a link's text.
std::string entryAt(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return "nothing";
    if (fs::is_symlink(status)) return "a link to " + fs::read_symlink(path, error).string();
    return fs::is_regular_file(status) ? "a file" : "something else";
}

// The README's home install, ~/.local: the tolvand beside the window is the
// command-line tool's link path itself. The menu item, in every state that
// path can be in, shows it installed or says why not, and never makes a link
// there, least of all one to itself; the tolvand put back by an install runs.
TEST_F(InstallLayout, TheCommandLineToolOfAHomeInstallIsTheProgramItselfInEveryStateOfItsPath) {
    const fs::path prefix = install("home/.local");
    const fs::path bin = prefix / "bin";
    const fs::path link = bin / "tolvand";
    const tolvan::testing::OwnFolders own(dir());
    const std::string version = TolvandCommandLine::versionText() + "\n";
    ProcessCommandRunner runner;
    CommandLineTool tool(CommandLineTool::besideProgram(QString::fromStdString(bin.string())),
                         QString::fromStdString(link.string()), false, runner);
    std::vector<ToolAlert> shown;
    CommandLineTool::Ask ask = [&](ToolAlert alert) -> QCoro::Task<bool> {
        shown.push_back(alert);
        co_return true;  // every button a person could choose
    };

    const struct {
        const char* name;
        std::function<void()> setup;
        std::string entry;  // at the link path, before and after the menu
        bool installed;
        bool warning;
    } states[] = {
        {"the program itself", [] {}, "a file", true, false},
        {"nothing: the program removed by hand", [&] { fs::remove(link); }, "nothing", false, true},
        {"another file", [&] { std::ofstream(link) << "notes\n"; }, "a file", false, true},
        {"a dangling link", [&] { fs::create_symlink(dir() / "gone" / "tolvand", link); },
         "a link to " + (dir() / "gone" / "tolvand").string(), false, true},
        // What the menu used to make here when told the program was not its link.
        {"a link to itself", [&] { fs::create_symlink(link, link); }, "a link to " + link.string(), false, true},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        std::error_code ignored;
        fs::remove(link, ignored);
        install("home/.local");
        if (std::string(state.name) != "the program itself") fs::remove(link);
        state.setup();
        ASSERT_EQ(entryAt(link), state.entry);
        shown.clear();
        tolvan::testing::finishTask(tool.installFromMenu(ask));
        EXPECT_EQ(entryAt(link), state.entry);
        EXPECT_EQ(tool.state().kind == AgentSetup::LinkState::Kind::Installed, state.installed)
            << tool.explanation().toStdString();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].warning, state.warning) << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].button, "");
        if (state.installed) {
            EXPECT_EQ(shown[0].text.toStdString(),
                      link.string() + " is the tolvand of this copy of Tolvanbox, installed there with it.");
            EXPECT_EQ(runInstalled(dir() / "tolvand.log", link, {"--version"}).out, version);
        }
    }
}

// The README's home install over an older one that put its packs and
// queries into share/tolvanbox, the data folder under ~/.local: the new install
// writes nothing there, the box uses the folder with everything the user had
// in it, and the uninstall removes what was installed and nothing of the
// data folder, even a file the manifest names there.
TEST_F(InstallLayout, AHomeInstallOverAnOlderOneKeepsTheUsersDataAndItsUninstallTouchesNoneOfIt) {
    const fs::path prefix = dir() / "home" / ".local";
    const fs::path data = prefix / "share" / "tolvanbox";
    const fs::path oldQueries = data / "TolvanKit_TolvanSymbols.bundle" / "queries" / "python";
    const fs::path oldSite = data / "packs" / "tree-sitter" / "tree-sitter-python" / "releases" / "download" / "v0";
    for (const fs::path& folder : {oldQueries, oldSite, data / "investigations", data / "packs" / "user@1"})
        fs::create_directories(folder);
    const std::vector<fs::path> usersFiles{data / "projects.json",
                                           data / "devices.json",
                                           data / "investigations" / "w1.json",
                                           data / "packs" / "user@1" / "pack.json",
                                           oldQueries / "tags.scm",
                                           oldSite / "tree-sitter-python.so"};
    for (const fs::path& file : usersFiles) std::ofstream(file) << "kept\n";
    ::chmod(data.c_str(), 0755);

    ASSERT_EQ(install("home/.local"), prefix);
    // A staged install, as the package's, is not recorded as this machine's.
    {
        ::setenv("DESTDIR", (dir() / "staged").c_str(), 1);
        const InstalledRun staged = runInstalled(dir() / "install.log", TOLVAN_CMAKE_COMMAND,
                                                 {"--install", TOLVAN_BUILD_DIR, "--prefix", "/usr"});
        ::unsetenv("DESTDIR");
        EXPECT_EQ(staged.status, 0) << staged.out << staged.err;
        EXPECT_TRUE(fs::is_regular_file(dir() / "staged" / "usr" / "bin" / "tolvand"));
    }
    const std::string manifestText = installedText(fs::path(TOLVAN_BUILD_DIR) / "installed_files.txt");
    EXPECT_NE(manifestText.find((prefix / "bin" / "tolvand").string() + "\n"), std::string::npos) << manifestText;
    EXPECT_NE(manifestText.find((prefix / "share" / "applications").string()), std::string::npos) << manifestText;
    EXPECT_EQ(manifestText.find("/usr/"), std::string::npos) << manifestText;
    for (const fs::path& file : usersFiles) EXPECT_EQ(installedText(file), "kept\n") << file;
    EXPECT_EQ(manifestText.find(data.string() + "/"), std::string::npos);

    // The box opens that data folder by default and installs a pack into it.
    const tolvan::testing::OwnFolders own(dir());
    ::setenv("XDG_DATA_HOME", (prefix / "share").c_str(), 1);
    ::unsetenv("TOLVAN_PACK_SOURCE");
    const InstalledRun packs =
        runInstalled(dir() / "tolvand.log", prefix / "bin" / "tolvand", {"packs", "install", "python"});
    EXPECT_EQ(packs.status, 0) << packs.out << packs.err;
    EXPECT_TRUE(packs.out.starts_with("installed python in ")) << packs.out << packs.err;
    // The older install's leftovers are named, once, and kept.
    EXPECT_EQ(packs.err, "tolvand: " + data.string() +
                             " holds the packs and queries an older install put there (TolvanKit_TolvanSymbols.bundle "
                             "and the site folders in packs/); they are no longer read and can be removed, the box's "
                             "own files stay; the folder is made 0700 again\n");
    struct stat st {};
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_regular_file(data / "packs" / "python@0.23.6" / "grammar.so"));
    for (const fs::path& file : usersFiles) EXPECT_EQ(installedText(file), "kept\n") << file;

    // The uninstall of the README, with a record that also names a file of
    // the data folder, as an older layout's manifest did.
    const fs::path manifest = dir() / "install_manifest.txt";
    {
        std::ofstream out(manifest);
        out << manifestText << "\n" << (oldSite / "tree-sitter-python.so").string() << "\n";
    }
    const InstalledRun uninstall =
        runInstalled(dir() / "uninstall.log", TOLVAN_CMAKE_COMMAND,
                     {"-DMANIFEST=" + manifest.string(), "-P",
                      (fs::path(TOLVAN_SOURCE_DIR) / "packaging" / "Uninstall.cmake").string()});
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
    EXPECT_NE(uninstall.out.find("Kept, in the data folder: " + (oldSite / "tree-sitter-python.so").string()),
              std::string::npos)
        << uninstall.out;
    for (const fs::path& file : usersFiles) EXPECT_EQ(installedText(file), "kept\n") << file;
    EXPECT_TRUE(fs::is_regular_file(data / "packs" / "python@0.23.6" / "grammar.so"));
    EXPECT_FALSE(fs::exists(prefix / "bin" / "tolvand"));
    EXPECT_FALSE(fs::exists(prefix / "bin" / "Tolvanbox"));
    EXPECT_FALSE(fs::exists(prefix / "lib" / "tolvanbox")) << "its emptied folders go too";
    EXPECT_TRUE(fs::is_directory(prefix / "bin")) << "a folder others share stays";
}

}  // namespace
}  // namespace tolvan::ui
