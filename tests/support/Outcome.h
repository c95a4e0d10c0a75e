#pragma once
// One line for what a client call did: "done", the answer's JSON, or
// "error <code>: <message>" (with " [<sqlstate>]" for database errors), so a
// table of cases can compare in-process and HTTP clients by text.

#include <string>
#include <type_traits>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan::testing {

template <class Call>
std::string outcome(Call call) {
    try {
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            return "done";
        } else {
            return encodeJson(call(), false);
        }
    } catch (const APIError& error) {
        return "error " + error.code + ": " + error.message + (error.sqlstate ? " [" + *error.sqlstate + "]" : "");
    }
}

}  // namespace tolvan::testing
