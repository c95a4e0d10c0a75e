#pragma once
// Runs a program with its arguments (never through a shell string) and
// answers how it ended. The desktop runs it with QProcess; tests may run the
// command without its administrator prompt, or script the answer.
// GUI thread only.

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tolvan::ui {

struct CommandOutcome {
    bool started = false;
    int exitCode = -1;
    QString errorOutput;  // what it wrote to standard error, trimmed
    bool operator==(const CommandOutcome&) const = default;
};

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // argv[0] is the program.
    virtual QCoro::Task<CommandOutcome> run(QStringList argv) = 0;
};

// Runs the command as a child process, without blocking the event loop.
class ProcessCommandRunner final : public CommandRunner {
public:
    QCoro::Task<CommandOutcome> run(QStringList argv) override;
};

}  // namespace tolvan::ui
