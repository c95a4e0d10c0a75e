/*
 * Picks the data folder from the environment first and the password entry next, without creating
 * it.
 */
#include "TolvanCore/io/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tolvan {

std::filesystem::path defaultDataFolder() {
    // An empty or relative XDG_DATA_HOME is passed over, so it cannot tie the folder to the
    // current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "tolvanbox";
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = "/tmp";
    }
    return home / ".local" / "share" / "tolvanbox";
}

}  // namespace tolvan
