/*
 * Runs one child process and folds its end into a CommandOutcome, suspending the coroutine while
 * it waits.
 */
#include "TolvanUI/models/tool/CommandRunner.h"

#include <memory>

#include <QCoroProcess>
#include <QProcess>

namespace tolvan::ui {

QCoro::Task<CommandOutcome> ProcessCommandRunner::run(QStringList argv) {
    CommandOutcome outcome;
    // Gives the same answer as a failed start: `started` stays false.
    if (argv.isEmpty()) co_return outcome;
    const QString program = argv.takeFirst();
    const auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(argv);
    // Keeps standard output out of the error text.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    auto wrapped = qCoro(*process);
    // The administrator prompt waits for a person, so there is no time limit.
    const bool started = co_await wrapped.start();
    if (!started) co_return outcome;
    outcome.started = true;
    co_await wrapped.waitForFinished(-1);
    // After a crash the exit code has no meaning, so -1 stands in and cannot pass for success.
    outcome.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    outcome.errorOutput = QString::fromUtf8(process->readAllStandardError()).trimmed();
    co_return outcome;
}

}  // namespace tolvan::ui
