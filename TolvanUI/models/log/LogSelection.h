#pragma once
// The selected commit of a log card's list and the details read of commits
// so far, one read per commit. Part of the card's LogCardModel and reached
// through its selection(). GUI thread only; the read checks the selection
// is still there after its await.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class LogSelection : public QObject {
    Q_OBJECT
public:
    // `listed` tells whether a hash is a row of the card's list.
    LogSelection(ClientCalls calls, std::string repoID, std::function<bool(const std::string&)> listed);
    ~LogSelection() override;
    LogSelection(const LogSelection&) = delete;
    LogSelection& operator=(const LogSelection&) = delete;

    const std::optional<std::string>& selected() const { return selected_; }
    // Selects a listed commit (or nothing); a hash not listed is ignored.
    void setSelected(const std::optional<std::string>& hash);
    // A fresh list: the selection stays while it is listed, else `first`.
    void keepOrSelect(const std::optional<std::string>& first);
    const std::map<std::string, GitCommitDetail>& details() const { return details_; }
    const GitCommitDetail* detailOf(const std::string& hash) const;
    const std::optional<APIError>& detailError() const { return detailError_; }
    // Fetches the selected commit's detail unless it is already fetched.
    QCoro::Task<> loadDetail();

Q_SIGNALS:
    void selectedChanged();
    void detailsChanged();
    void detailErrorChanged();

private:
    ClientCalls calls_;
    const std::string repoID_;
    std::function<bool(const std::string&)> listed_;
    std::optional<std::string> selected_;
    std::map<std::string, GitCommitDetail> details_;
    std::optional<APIError> detailError_;
};

}  // namespace tolvan::ui
