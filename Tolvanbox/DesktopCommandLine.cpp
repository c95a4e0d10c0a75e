/*
 * Answers the arguments that only want text: the first such word decides what is written to the
 * given stream, and the result becomes the exit status. An empty result means no word matched and
 * start-up goes on.
 */
#include "Tolvanbox/DesktopCommandLine.h"

#include <cstdio>
#include <string_view>

#include "TolvanDaemon/cli/TolvandCommandLine.h"

namespace tolvan::ui {

std::string DesktopCommandLine::versionText() { return TolvandCommandLine::versionText(); }

std::string DesktopCommandLine::helpText() {
    return "Usage: Tolvanbox [--version] [--help] [Qt's options]\n"
           "\n"
           "The desktop program of Tolvanbox: the Git repositories, folders and database\n"
           "connections of a project in one window of cards, with the box run in this\n"
           "process. A second start shows the windows of the copy that runs.\n"
           "\n"
           "Options:\n"
           "  --help     print this help and end\n"
           "  --version  print the version and end\n"
           "\n"
           "Qt's own options (-platform, -display, -style, ...) are taken too. The\n"
           "program quits on SIGTERM or SIGINT as Quit does, its windows saved first.\n"
           "Its data folder is $XDG_DATA_HOME/tolvanbox, else ~/.local/share/tolvanbox;\n"
           "tolvand, beside it, is the same box without a window.\n";
}

std::optional<int> DesktopCommandLine::answer(int argc, const char* const* argv, std::FILE* out) {
    // Starts at 1 to pass over the program's own name. With `-style x --help --version` two words
    // are skipped, the help is printed, and the version is not.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        std::string text;
        if (word == "--version") text = versionText() + "\n";
        else if (word == "--help" || word == "-h") text = helpText();
        else continue;
        std::fputs(text.c_str(), out);
        // Buffered text may reach the file only at the flush, so a full disk can show here and
        // gives status 1.
        return std::fflush(out) == 0 ? 0 : 1;
    }
    return std::nullopt;
}

}  // namespace tolvan::ui
