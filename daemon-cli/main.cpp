// tolvand: the box as a headless daemon with its command line.

#include <CLI/CLI.hpp>

#include <iostream>

#include "TolvanCore/io/DataFolder.h"

int main(int argc, char** argv) {
    CLI::App app{"tolvand: the Tolvanbox box as a daemon"};
    std::string data = tolvan::defaultDataFolder().string();
    app.add_option("--data", data, "data folder");
    CLI11_PARSE(app, argc, argv);
    std::cerr << "tolvand: data folder " << data << "\n";
    return 0;
}
