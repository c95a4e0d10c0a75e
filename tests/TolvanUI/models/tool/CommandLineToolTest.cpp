/*
 * Checks the tool that puts a link to the tolvand program into a bin folder, replaces it and takes
 * it away, together with the file functions beneath it. Each test builds real files and links in a
 * temporary folder, points a tool at them, runs its tasks to the end and then looks at the disk as
 * well as at the reported state. A user link is changed directly, a system link through a command
 * runner, which the tests replace to record, delay or script the answers.
 */
#include "TolvanUI/models/tool/CommandLineTool.h"

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TolvanUI/models/tool/CommandRunner.h"
#include "TolvanUI/models/tool/LinkFiles.h"
#include "tests/TolvanUI/support/FinishTask.h"

namespace tolvan::ui {
namespace {

namespace fs = std::filesystem;
using LinkKind = AgentSetup::LinkState::Kind;

// Runs the privileged command for real, only without the administrator
// prompt, so the fixed shell programs are exercised on real files. A hook
// runs just before, to change the link behind the tool's back.
class PromptlessRunner final : public CommandRunner {
public:
    // The order matters: the command is recorded as the tool gave it, the hook then changes the
    // disk, and only after that comes a scripted answer or the real run. Tests can thus see
    // "pkexec" in the record although it is never started.
    QCoro::Task<CommandOutcome> run(QStringList argv) override {
        commands.push_back(argv);
        if (before) before();
        // A scripted outcome is used once and runs nothing, so the disk stays as it was.
        if (!scripted.empty()) {
            const CommandOutcome outcome = scripted.front();
            scripted.pop_front();
            co_return outcome;
        }
        // Only the leading word is removed; the rest runs with the rights of the test, which
        // suffice inside the temporary folder.
        if (!argv.isEmpty() && argv.front() == "pkexec") argv.removeFirst();
        co_return co_await process.run(argv);
    }
    ProcessCommandRunner process;
    std::vector<QStringList> commands;
    std::function<void()> before;
    std::deque<CommandOutcome> scripted;
};

// One temporary folder per test or case, deleted with this object. The program lies in app/ and
// the link three levels down in home/.local/bin, which is why "../../../app/tolvand" reaches the
// program from the link. The paths are only names until one of the make functions creates
// something there.
struct Folder {
    QTemporaryDir dir;
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    std::string helper() const { return path("app/tolvand"); }
    std::string link() const { return path("home/.local/bin/tolvand"); }
    // The tool of a program in app/, with its tolvand beside it (made when
    // `withHelper`).
    CommandLineTool::HelperFinder finder(bool withHelper = true) const {
        // Without the helper the folder is still named, but nothing is in it. The tool can look
        // there again later, so a test may add or delete the program after the tool is made.
        if (withHelper) makeProgram(helper());
        return CommandLineTool::besideProgram(dir.filePath("app"));
    }
    static void makeProgram(const std::string& at) {
        fs::create_directories(fs::path(at).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the file is
        // written before its mode changes.
        std::ofstream(at) << "#!/bin/sh\n";
        fs::permissions(at, fs::perms::owner_all);
    }
    void makeLink(const std::string& target) const {
        fs::create_directories(fs::path(link()).parent_path());
        // The target need not exist, so dangling links can be made too. An entry already at the
        // link path makes this throw, so a test has to remove the old one first.
        fs::create_symlink(target, link());
    }
    void makeFile(const std::string& at) const {
        fs::create_directories(fs::path(at).parent_path());
        std::ofstream(at) << "not a link";
    }
};

// Each case prepares the link path, then compares everything the tool shows for it. The button is
// empty where the tool offers no action: for a file or folder that is not a link, and when there
// is no program to link. Only the first of these is marked as danger.
TEST(CommandLineTool, StateRowAndExplanationFollowWhatLiesAtTheLinkPath) {
    struct Case {
        const char* name;
        std::function<void(const Folder&)> setup;
        bool hasHelper;
        LinkKind kind;
        QString rowText;  // "$L" stands for the link path
        QString button;
        bool danger;
        QString explanationStart;
    };
    const Case cases[] = {
        {"nothing there", [](const Folder&) {}, true, LinkKind::Absent, "Not installed", "Install…", false,
         "tolvand is not in $F."},
        {"our link", [](const Folder& f) { f.makeLink(f.helper()); }, true, LinkKind::Installed, "$L", "Uninstall…",
         false, "$L links to this copy"},
        // A link elsewhere counts by its text, which is never resolved: this
        // one points at nothing.
        {"a link elsewhere", [](const Folder& f) { f.makeLink("/opt/other/tolvand"); }, true, LinkKind::OtherLink,
         "Links to /opt/other/tolvand", "Replace…", false, "$L links to /opt/other/tolvand, not"},
        {"a relative link to the same place", [](const Folder& f) { f.makeLink("../../../app/tolvand"); }, true,
         LinkKind::OtherLink, "Links to ../../../app/tolvand", "Replace…", false, "$L links to ../../../app/tolvand"},
        {"a plain file", [](const Folder& f) { f.makeFile(f.link()); }, true, LinkKind::OtherFile,
         "Another file is there", "", true, "$L is a file that is not Tolvanbox's link."},
        {"a folder", [](const Folder& f) { fs::create_directories(f.link()); }, true, LinkKind::OtherFile,
         "Another file is there", "", true, "$L is a file"},
        {"no tolvand in this build", [](const Folder& f) { f.makeLink("/opt/other/tolvand"); }, false,
         LinkKind::NoHelper, "Not in this build", "", false,
         "There is no tolvand beside this Tolvanbox program to link."},
        // Our link, dangling since the tolvand beside the program went.
        {"our link to a tolvand that went", [](const Folder& f) { f.makeLink(f.helper()); }, false, LinkKind::NoHelper,
         "Not in this build", "", false, "There is no tolvand beside this Tolvanbox program to link."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        c.setup(f);
        PromptlessRunner runner;
        // The link is prepared before the finder creates the program, and the tool is built last,
        // so its first reading sees the finished setup. The false marks a link that needs no
        // administrator.
        CommandLineTool tool(f.finder(c.hasHelper), QString::fromStdString(f.link()), false, runner);
        const QString link = QString::fromStdString(f.link());
        const QString folder = QString::fromStdString(fs::path(f.link()).parent_path().string());
        // The text is taken by value because replace changes it in place, and the table must stay
        // as it is.
        auto expand = [&](QString text) { return text.replace("$L", link).replace("$F", folder); };
        EXPECT_EQ(tool.state().kind, c.kind);
        EXPECT_EQ(tool.linkRow().text, expand(c.rowText));
        EXPECT_EQ(tool.linkRow().button, c.button);
        EXPECT_EQ(tool.linkRow().danger, c.danger);
        EXPECT_TRUE(tool.explanation().startsWith(expand(c.explanationStart))) << tool.explanation().toStdString();
        EXPECT_FALSE(tool.linkRow().buttonToolTip.contains("administrator"));
        // The path for snippets depends on the program, not on the link: the full path when it
        // exists, else the bare name.
        EXPECT_EQ(tool.snippetPath(), c.hasHelper ? QString::fromStdString(f.helper()) : QString("tolvand"));
    }
}

// One tool goes through a series of states, each step starting from what the last one left on
// disk.
TEST(CommandLineTool, InstallsReplacesAndRemovesTheUserLinkWithoutPrivilege) {
    Folder f;
    PromptlessRunner runner;
    CommandLineTool tool(f.finder(), QString::fromStdString(f.link()), false, runner);
    const QString folder = QString::fromStdString(fs::path(f.link()).parent_path().string());

    tolvan::testing::finishTask(tool.install());  // the folder does not exist yet
    EXPECT_EQ(tool.state().kind, LinkKind::Installed);
    // The link holds the program's full path as its text, which is what later marks it as this
    // copy's own.
    EXPECT_EQ(fs::read_symlink(f.link()), f.helper());
    EXPECT_EQ(tool.result(), (ToolResult{"tolvand is in " + folder + ". Agents can run tolvand mcp.", false}));

    // A second install finds the link in place and says so with "already" instead of reporting a
    // new one.
    tolvan::testing::finishTask(tool.install());
    EXPECT_EQ(tool.result(), (ToolResult{"tolvand is in " + folder + " already.", false}));

    // The tool is not told of this change, so the install that follows has to read the disk again
    // to see the other link.
    fs::remove(f.link());
    f.makeLink("/opt/other/tolvand");
    tolvan::testing::finishTask(tool.install());  // replaces the other link, never what it points to
    EXPECT_EQ(fs::read_symlink(f.link()), f.helper());

    tolvan::testing::finishTask(tool.uninstall());
    EXPECT_EQ(tool.state().kind, LinkKind::Absent);
    // symlink_status looks at the entry itself. Plain exists would follow a link and also report
    // false for one that dangles.
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.link())));
    EXPECT_EQ(tool.result(), (ToolResult{"tolvand is no longer in " + folder + ".", false}));
    // None of the steps so far may have gone through the runner, which is where a password prompt
    // would come from.
    EXPECT_TRUE(runner.commands.empty());

    f.makeFile(f.link());
    tolvan::testing::finishTask(tool.install());  // a file that is not our link is never replaced
    EXPECT_EQ(tool.state().kind, LinkKind::OtherFile);
    // A link to a regular file would fail here, as the link is not followed, so this shows that
    // the file itself is still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.link())));
}

// The program is never created in these cases: whether a link is ours is decided by the text it
// holds, not by what it leads to.
TEST(LinkFiles, RemovesOnlyALinkThatStillPointsToThisProgram) {
    struct Case {
        const char* name;
        std::function<void(const Folder&)> setup;
        LinkFiles::Removal removal;
        bool stillThere;
    };
    const Case cases[] = {
        {"our link", [](const Folder& f) { f.makeLink(f.helper()); }, LinkFiles::Removal::Removed, false},
        {"pointed elsewhere at the last moment", [](const Folder& f) { f.makeLink("/opt/other/tolvand"); },
         LinkFiles::Removal::NotOurs, true},
        {"a file with the same name", [](const Folder& f) { f.makeFile(f.link()); }, LinkFiles::Removal::NotOurs, true},
        {"nothing", [](const Folder& f) { fs::create_directories(fs::path(f.link()).parent_path()); },
         LinkFiles::Removal::Missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        c.setup(f);
        // Read before the call, so that an entry which must survive can be compared with its
        // earlier state and not just found to exist.
        const auto before = LinkFiles::read(f.link());
        std::string error;
        EXPECT_EQ(LinkFiles::unlinkIfPointsTo(f.link(), f.helper(), error), c.removal) << error;
        EXPECT_EQ(LinkFiles::read(f.link()).exists, c.stillThere);
        if (c.stillThere) {
            EXPECT_EQ(LinkFiles::read(f.link()), before);
        }
        // Nothing is left under a temporary name.
        int entries = 0;
        // Iterating needs the folder to exist, which is why even the "nothing" case creates it.
        // One entry is the file or link left alone; a second would be a leftover from the removal.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(f.link()).parent_path())) ++entries;
        EXPECT_EQ(entries, c.stillThere ? 1 : 0);
    }
}

// The link lies in the temporary folder too, but the tool is told it needs an administrator, so
// its changes go through the runner. First the real command runs, then the link changes during a
// removal, and last come scripted failures.
TEST(CommandLineTool, SystemLinkGoesThroughTheAdministratorPromptAndItsAnswers) {
    Folder f;
    PromptlessRunner runner;
    const std::string link = f.path("system/bin/tolvand");
    CommandLineTool tool(f.finder(), QString::fromStdString(link), true, runner);
    EXPECT_TRUE(tool.linkRow().buttonToolTip.endsWith("Asks for an administrator's password."));

    // The folder system/bin does not exist yet, so the privileged command has to create it as well
    // as the link.
    tolvan::testing::finishTask(tool.install());
    ASSERT_EQ(runner.commands.size(), 1u);
    EXPECT_EQ(runner.commands[0].front(), "pkexec");
    EXPECT_EQ(fs::read_symlink(link), f.helper());
    EXPECT_EQ(tool.state().kind, LinkKind::Installed);

    // Someone points the link elsewhere while the password dialog is open:
    // the privileged removal checks again and leaves it.
    runner.before = [&] {
        // When this runs the tool has already decided to remove its own link, so only a check
        // inside the command itself can still notice the change.
        fs::remove(link);
        fs::create_symlink("/opt/other/tolvand", link);
    };
    tolvan::testing::finishTask(tool.uninstall());
    EXPECT_EQ(fs::read_symlink(link), "/opt/other/tolvand");
    // The state is read again after the command, so it shows the other link and not the one the
    // tool expected.
    EXPECT_EQ(tool.state().kind, LinkKind::OtherLink);
    // Otherwise the hook would also run before each scripted answer below.
    runner.before = nullptr;

    const QString folder = QString::fromStdString(fs::path(link).parent_path().string());
    const struct {
        const char* name;
        CommandOutcome outcome;
        std::optional<ToolResult> result;
    } answers[] = {
        {"dialog dismissed", {true, 126, ""}, std::nullopt},
        {"command failed",
         {true, 1, "warning\nln: failed to create symbolic link"},
         ToolResult{"Could not change " + folder + ": ln: failed to create symbolic link", true}},
        {"failed without a message", {true, 127, ""}, ToolResult{"Could not change " + folder + ": error", true}},
    };
    // A dismissed prompt, code 126, is no error and leaves no result. Other failures show the last
    // line of the output, so "warning" is left out, or the word "error" when there is none.
    // Scripted answers change nothing on disk, so each row starts from the same foreign link.
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        runner.scripted.push_back(a.outcome);
        tolvan::testing::finishTask(tool.install());
        EXPECT_EQ(tool.result(), a.result);
    }
}

// An alert with a button asks a question, one without only reports. Choosing Uninstall therefore
// shows two alerts, the question and the report, while Cancel ends after the first and leaves the
// link.
TEST(CommandLineTool, MenuFlowAsksOnlyWhereTheStateCallsForIt) {
    struct Case {
        const char* name;
        std::function<void(const Folder&)> setup;
        std::vector<bool> answers;     // per alert, in order
        std::vector<QString> buttons;  // the alerts' buttons ("" for OK only)
        std::vector<bool> warnings;
        LinkKind after;
    };
    const Case cases[] = {
        {"absent: installs without a question, then reports",
         [](const Folder&) {},
         {true},
         {""},
         {false},
         LinkKind::Installed},
        {"installed, Cancel: nothing more",
         [](const Folder& f) { f.makeLink(f.helper()); },
         {false},
         {"Uninstall"},
         {false},
         LinkKind::Installed},
        {"installed, Uninstall: removed, then reported",
         [](const Folder& f) { f.makeLink(f.helper()); },
         {true, true},
         {"Uninstall", ""},
         {false, false},
         LinkKind::Absent},
        {"other link, Replace",
         [](const Folder& f) { f.makeLink("/opt/x"); },
         {true, true},
         {"Replace", ""},
         {false, false},
         LinkKind::Installed},
        {"other file: a warning only",
         [](const Folder& f) { f.makeFile(f.link()); },
         {true},
         {""},
         {true},
         LinkKind::OtherFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        c.setup(f);
        PromptlessRunner runner;
        CommandLineTool tool(f.finder(), QString::fromStdString(f.link()), false, runner);
        std::vector<ToolAlert> shown;
        std::size_t next = 0;
        // The lambda is a coroutine that uses its captures by reference, so they and `ask` have to
        // outlive the task, which is finished within this loop pass.
        CommandLineTool::Ask ask = [&](ToolAlert alert) -> QCoro::Task<bool> {
            shown.push_back(alert);
            // Once the answers run out it says no, so an unexpected extra alert ends up in the
            // count below instead of reading past the end.
            co_return next < c.answers.size() ? c.answers[next++] : false;
        };
        tolvan::testing::finishTask(tool.installFromMenu(ask));
        // This must stop the test on a mismatch, since the loop below uses the same index for all
        // three lists.
        ASSERT_EQ(shown.size(), c.buttons.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].button, c.buttons[i]);
            EXPECT_EQ(shown[i].warning, c.warnings[i]);
        }
        EXPECT_EQ(tool.state().kind, c.after);
    }
}

// A home install: the program's own bin folder is the link's, so the
// tolvand beside the window lies at the link's path itself. It reads as
// installed and is never removed or replaced by a link; and once it is gone,
// no link is made to where it was, which would point at itself.
TEST(CommandLineTool, InAHomeInstallTheHelperAtTheLinksPathIsInstalledAndNeverLinkedToItself) {
    Folder f;
    const std::string link = f.link();
    const QString bin = QString::fromStdString(fs::path(link).parent_path().string());
    // The program is written where the link would otherwise be, and the finder below is given that
    // same folder.
    Folder::makeProgram(link);
    PromptlessRunner runner;
    CommandLineTool tool(CommandLineTool::besideProgram(bin), QString::fromStdString(link), false, runner);
    // The whole state is compared, as the kind alone would be the same for an ordinary link to the
    // program.
    EXPECT_EQ(tool.state(), (AgentSetup::LinkState{LinkKind::Installed, "", true}));
    EXPECT_EQ(tool.explanation(),
              QString::fromStdString(link) + " is the tolvand of this copy of Tolvanbox, installed there with it.");
    // Only the text is set, so the row has no button that could remove the program.
    EXPECT_EQ(tool.linkRow(), (ToolLinkRow{QString::fromStdString(link)}));
    EXPECT_EQ(tool.snippetPath(), QString::fromStdString(link));

    std::vector<ToolAlert> shown;
    CommandLineTool::Ask ask = [&](ToolAlert alert) -> QCoro::Task<bool> {
        shown.push_back(alert);
        co_return true;  // every button a person could choose
    };
    tolvan::testing::finishTask(tool.installFromMenu(ask));
    // Even with yes to everything there is just one alert, the explanation, and it has no button
    // to agree to.
    EXPECT_EQ(shown, (std::vector<ToolAlert>{{tool.explanation(), "", false}}));
    // Called directly, without the menu in between, both must still leave the program alone:
    // uninstall because it is no link, install because it is already there.
    tolvan::testing::finishTask(tool.uninstall());
    tolvan::testing::finishTask(tool.install());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(tool.result(), (ToolResult{"tolvand is in " + bin + " already.", false}));

    // Removed by hand: read again at the next click, nothing to link.
    fs::remove(link);
    // Cleared so that the count below covers this click only.
    shown.clear();
    tolvan::testing::finishTask(tool.installFromMenu(ask));
    EXPECT_EQ(tool.state().kind, LinkKind::NoHelper);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].warning);
    // A link made now would lead to its own path, and only symlink_status would notice it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));

    // Installed again: the same tool finds it.
    Folder::makeProgram(link);
    // No click happens here to read the disk again, so the tool is asked to do it.
    tool.refresh();
    EXPECT_EQ(tool.state(), (AgentSetup::LinkState{LinkKind::Installed, "", true}));
}

// The link is made only to a program that is there, and never so that it
// points at itself, however the target is spelt or reached.
TEST(LinkFiles, NeverLinksToNothingOrToItself) {
    Folder f;
    const std::string link = f.link();
    fs::create_directories(fs::path(link).parent_path());
    Folder::makeProgram(f.helper());
    // This one reaches the link path in a single step, so linking to it would close a circle
    // between the two. It can be made now, while the link path is still empty.
    const std::string viaLink = f.path("app/to-the-link");
    fs::create_symlink(link, viaLink);
    // The same place as the link, but a different string, so comparing the text alone would miss
    // it.
    const std::string spelt = f.path("home/.local/bin/../bin/tolvand");
    const struct {
        const char* name;
        std::string target;
        std::optional<std::string> refusal;
    } cases[] = {
        {"the program", f.helper(), std::nullopt},
        {"nothing there", f.path("app/gone"), f.path("app/gone") + " is not there"},
        {"the link's own path", link, link + " is the link's own path: the link would point at itself"},
        {"the link's path in other words", spelt, spelt + " is the link's own path: the link would point at itself"},
        {"a link to the link's path", viaLink, viaLink + " is the link's own path: the link would point at itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal can be asked for beforehand without touching the disk, and linking must give
        // the same answer. No value means that the link may be made, or was made.
        EXPECT_EQ(LinkFiles::refusal(c.target, link), c.refusal);
        EXPECT_EQ(LinkFiles::link(c.target, link), c.refusal);
        EXPECT_EQ(fs::exists(fs::symlink_status(link)), !c.refusal);
        if (!c.refusal) {
            EXPECT_EQ(fs::read_symlink(link), c.target);
            // Removed again so that the next rows start with nothing at the link path, where any
            // link found must be a new one.
            fs::remove(link);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui
