#pragma once
// Row edits written to one database.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <string>

namespace tolvan {

struct WriteRequest;
struct WriteResult;

class TolvanDBWriteClient {
public:
    virtual ~TolvanDBWriteClient() = default;

    virtual WriteResult writeRows(const std::string& connectionId, const WriteRequest& request) = 0;
};

}  // namespace tolvan
