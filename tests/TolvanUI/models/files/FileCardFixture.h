#pragma once
// A file card on "src/app.ts" of root "r" over a scripted box and a manual
// clock, with helpers to script the file's versions. GUI thread only; no
// threads, no sleeps.

#include <memory>
#include <optional>
#include <string>

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

inline FileContent fileCardVersion(const std::string& text, const std::string& etag,
                                   const std::string& path = "src/app.ts") {
    FileContent file;
    file.root = "r";
    file.path = path;
    file.text = text;
    file.size = static_cast<std::int64_t>(text.size());
    file.etag = etag;
    file.modified = Timestamp::fromMillis(1'700'000'000'000);
    return file;
}

struct FileCard {
    tolvan::testing::FakeClientPtr client;
    ManualClock clock;
    std::unique_ptr<FileCardModel> model;

    explicit FileCard(const std::string& path = "src/app.ts") {
        model = std::make_unique<FileCardModel>(TestClientExecutor::calls(client, clock), clock, "r", path);
    }

    void drain() { ManualClock::drain(); }
    // Loads `text` as the file's version `etag`.
    void open(const std::string& text, const std::string& etag) {
        client->answer("readFile", fileCardVersion(text, etag, model->path()));
        auto loading = model->load();
        drain();
    }
    void refresh() {
        auto refreshing = model->disk().refresh();
        drain();
    }
    void save() {
        auto saving = model->save();
        drain();
    }
    std::vector<WriteFileRequest> writes() const {
        std::vector<WriteFileRequest> out;
        for (const auto& call : client->calls("writeFile")) out.push_back(call.args.at(1).get<WriteFileRequest>());
        return out;
    }
};

}  // namespace tolvan::ui::testing
