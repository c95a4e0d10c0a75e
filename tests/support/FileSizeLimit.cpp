/*
 * Saves both limits but lowers only the soft one, so the destructor can raise it again without
 * privilege, which a lowered hard limit would not allow.
 */
#include "tests/support/FileSizeLimit.h"

#include <cerrno>
#include <system_error>

namespace tolvan::testing {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0)
        throw std::system_error(errno, std::generic_category(), "getrlimit");
    rlimit lowered = previous_;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) throw std::system_error(errno, std::generic_category(), "setrlimit");
}

FileSizeLimit::~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }

}  // namespace tolvan::testing
