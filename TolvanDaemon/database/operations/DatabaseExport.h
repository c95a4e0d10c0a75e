#pragma once
// A statement's whole result streamed out as a file, over the database
// service's sessions and history.
// Thread-safe as the database service is: it holds nothing of its own, and
// every call blocks its caller until it answers.

#include <memory>
#include <string>

#include "TolvanCore/export/ExportRequest.h"
#include "TolvanDaemon/database/ExportBytes.h"

namespace tolvan {

class DatabaseService;

class DatabaseExport {
public:
    explicit DatabaseExport(DatabaseService& service) : service_(service) {}
    DatabaseExport(const DatabaseExport&) = delete;
    DatabaseExport& operator=(const DatabaseExport&) = delete;

    // `counter` (optional) counts the rows handed to the encoder.
    ExportBytes exportResult(const std::string& connection, const ExportRequest& request,
                             std::shared_ptr<ExportCounter> counter = nullptr);

private:
    DatabaseService& service_;
};

}  // namespace tolvan
