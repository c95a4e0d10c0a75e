/*
 * Runs one language pack action directly on a data folder and turns the outcome into text and an
 * exit status. run has DataFolderGuard check the folder first, then hands the work to PackTool and
 * prints a result after that call has returned. An exception from either becomes one line on `err`
 * and status 1.
 */
#include "TolvanDaemon/cli/PacksCommand.h"

#include <chrono>
#include <cstdio>

#include "TolvanDaemon/box/DataFolderGuard.h"
#include "TolvanDaemon/packs/PackTool.h"

namespace tolvan {
namespace {

// The result is exactly `width` bytes, so the columns after it stay in line: with width 7, "1.2"
// gets four blanks, and longer text is cut.
std::string column(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    // The blank goes in front of each id but the first, so there is none at the end and an empty
    // list gives empty text.
    for (const auto& id : ids) text += (text.empty() ? "" : " ") + id;
    return text;
}

}  // namespace

std::string PacksCommand::listLine(const LanguagePackInfo& row) {
    std::string size = "-";
    // A row without a positive size keeps the "-".
    if (row.size >= 1) {
        char text[32];
        // Megabytes of 1024 * 1024 bytes: 1572864 prints as "1.5 MB".
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(row.size) / 1048576.0);
        size = text;
    }
    std::string line = std::string(row.installed ? "*" : " ") + " " + column(row.id, 11) + " " +
                       column(row.version, 7) + " " + column(size, 7) + " " + row.bundle + "  .";
    // The dot of the first extension already ends the line above, so the loop adds dots from the
    // second on: "py" and "pyi" give ".py .pyi".
    for (std::size_t i = 0; i < row.extensions.size(); ++i) line += (i == 0 ? "" : " .") + row.extensions[i];
    return line;
}

int PacksCommand::run(const PacksCommandOptions& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path data = std::filesystem::absolute(options.data);
    try {
        // The same data folder the box would open, checked as the box does.
        DataFolderGuard::checked(data, [&err](const std::string& line) { err << line << "\n" << std::flush; });
        switch (options.action) {
            case PacksCommandOptions::Action::List:
                for (const auto& row : PackTool::list(data)) out << listLine(row) << "\n";
                break;
            case PacksCommandOptions::Action::Install: {
                // The steady clock is not moved by changes to the system time, so the duration
                // cannot come out negative.
                const auto start = std::chrono::steady_clock::now();
                PackTool::install(data, options.ids);
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                char text[64];
                std::snprintf(text, sizeof text, "%.2f", seconds);
                out << "installed " << joined(options.ids) << " in " << text << " s\n";
                break;
            }
            // Prints nothing on success; the exit status tells.
            case PacksCommandOptions::Action::Remove: PackTool::remove(data, options.id); break;
            // The ids are taken before anything is written: a failed export or
            // import prints nothing on standard output.
            case PacksCommandOptions::Action::Export: {
                // The tool gets an absolute path, while the message repeats the file as it was
                // typed.
                const auto ids = PackTool::exportTo(data, std::filesystem::absolute(options.file));
                out << "exported " << joined(ids) << " to " << options.file << "\n";
                break;
            }
            case PacksCommandOptions::Action::Import: {
                const auto ids = PackTool::importArchive(data, std::filesystem::absolute(options.file));
                out << "imported " << joined(ids) << "\n";
                break;
            }
        }
    } catch (const std::exception& e) {
        // Flushed before the error is written, so that results already printed come first when
        // both streams share a terminal.
        out << std::flush;
        err << "tolvand: " << e.what() << "\n" << std::flush;
        return 1;
    }
    out << std::flush;
    return 0;
}

}  // namespace tolvan
