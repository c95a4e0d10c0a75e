/*
 * Rethrows the stored exception to find out its type, since a pointer to it reveals nothing by
 * itself.
 */
#include "TolvanCore/text/ExceptionMessage.h"

namespace tolvan {

std::string exceptionMessage(std::exception_ptr error, std::string_view otherwise) {
    // Must come first: rethrowing a null pointer is undefined.
    if (!error) return std::string(otherwise);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {}
    return std::string(otherwise);
}

}  // namespace tolvan
