#pragma once
// Every write that another device asked for and the remote gate decided on
// (allowed or refused), newest 200 in memory, each also logged as
// "tolvand: write from another device: " and the write's summary. Thread-safe.
// The log needs no more of its record than summary(), so it is written over
// the record type and this header stays free of the Git records.

#include <string>
#include <utility>

#include "TolvanDaemon/base/ActivityLog.h"

namespace tolvan {

struct RemoteGitWrite;

template <typename Write>
class BasicRemoteWriteLog final : public ActivityLog<Write> {
public:
    explicit BasicRemoteWriteLog(LogSink sink = standardErrorSink())
        : ActivityLog<Write>(
              "tolvand: write from another device: ", [](const Write& w) { return w.summary(); }, std::move(sink)) {}
};

using RemoteWriteLog = BasicRemoteWriteLog<RemoteGitWrite>;

}  // namespace tolvan
