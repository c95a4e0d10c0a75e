/*
 * Lets mkdtemp fill in the X's of a name pattern in place, and removes the folder through an
 * error_code so the destructor never throws.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace tolvan::testing {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolvan-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tolvan::testing
