#pragma once
// The grid's edits saved in one transaction (or previewed first, as the
// connection's access asks), over the database service's sessions.
// Thread-safe as the database service is: it holds nothing of its own, and
// every call blocks its caller until it answers.

#include <string>

#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"

namespace tolvan {

class DatabaseService;

class DatabaseGridSave {
public:
    explicit DatabaseGridSave(DatabaseService& service) : service_(service) {}
    DatabaseGridSave(const DatabaseGridSave&) = delete;
    DatabaseGridSave& operator=(const DatabaseGridSave&) = delete;

    WriteResult write(const std::string& connection, const WriteRequest& request);

private:
    DatabaseService& service_;
};

}  // namespace tolvan
