#pragma once
// Saving the whole result a query card ran to a CSV or JSON file: written to
// a hidden file beside the target, then renamed over it; the partial file is
// removed on failure. The answer is the note ("Exported …" or "Export
// failed: …"), or none when the target exists: then `asking` holds the
// question and `confirm` with the presented copy goes on. One export per
// card at a time: a later call waits for the running one and answers its
// note. GUI thread only; after its await an export checks itself.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/export/ExportFormat.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/query/QueryRan.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

template <class T>
class Wakeup;

class QueryExport : public QObject {
    Q_OBJECT
public:
    // A save that waits for the user to allow replacing the file already at
    // `path`; a new id per question.
    struct Ask {
        Uuid id = Uuid::random();
        ExportFormat format = ExportFormat::Csv;
        QString path;
        bool operator==(const Ask&) const = default;
    };

    // `connectionId` and `ran` are the card's own, read when an export
    // starts: the card owns this part and outlives it.
    QueryExport(ClientCalls calls, const std::string& connectionId, const std::optional<QueryRan>& ran,
                QObject* parent = nullptr);
    // The exports still waiting are answered that the card was closed.
    ~QueryExport() override;

    QCoro::Task<std::optional<QString>> exportResult(ExportFormat format, QString path);
    QCoro::Task<std::optional<QString>> confirm(Ask presented);
    // The question's Cancel; a newer question is left alone.
    void dropAsking(const Uuid& presented);
    const std::optional<ExportFormat>& exporting() const { return exporting_; }
    const std::optional<Ask>& asking() const { return asking_; }

Q_SIGNALS:
    void exportingChanged();
    void askingChanged();

private:
    void setExporting(std::optional<ExportFormat> format);
    void setAsking(std::optional<Ask> ask);
    QCoro::Task<std::optional<QString>> exportTo(ExportFormat format, QString path, bool replace);
    void ended(const QString& note);

    ClientCalls calls_;
    const std::string& connectionId_;
    const std::optional<QueryRan>& ran_;
    std::optional<ExportFormat> exporting_;
    std::optional<Ask> asking_;
    std::vector<std::shared_ptr<Wakeup<QString>>> waiters_;  // later exports wait for the running one
};

}  // namespace tolvan::ui
