#pragma once
// How the in-process client runs one service call: whatever the service
// throws leaves as the APIError the box's route answers for it.

#include <exception>
#include <utility>

#include "TolvanDaemon/base/DaemonError.h"

namespace tolvan {

template <class Call>
decltype(auto) inProcess(Call&& call) {
    try {
        return std::forward<Call>(call)();
    } catch (...) {
        throw DaemonError::wrapping(std::current_exception()).apiError();
    }
}

}  // namespace tolvan
