// Saving the whole result of the statement that ran to a CSV or JSON file
// through the box's export, which runs the statement again from its start.
// The box writes into a hidden file beside the target, which is renamed over
// the target only when the export ended well, so a failure never leaves a
// half-written file or harms an earlier one; the hidden file is removed on
// failure. Only a regular file is replaced, and only after the user allowed
// it. One export per card at a time.
#include "TolvanUI/models/query/QueryExport.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

#include "TolvanCore/client/TolvanDatabaseClient.h"
#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {
namespace {

QString queryExportFailed(const QString& message) { return QStringLiteral("Export failed: ") + message; }

std::filesystem::path queryExportPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// None when `target` is a regular file or nothing, else why it is no export target.
std::optional<QString> queryExportRefusal(const std::filesystem::path& target, const QString& name) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (error) return QString::fromStdString(error.message());
    if (status.type() != std::filesystem::file_type::regular) return name + QStringLiteral(" is not a regular file.");
    return std::nullopt;
}

// Clears `exporting` and answers the waiting exports on every way out,
// unless the card is gone.
struct QueryExportMark {
    QPointer<QueryExport> model;
    std::function<void(const QString&)> end;
    QString note = queryExportFailed(QStringLiteral("the export was interrupted."));
    ~QueryExportMark() {
        if (model) end(note);
    }
};

}  // namespace

QueryExport::QueryExport(ClientCalls calls, const std::string& connectionId, const std::optional<QueryRan>& ran,
                         QObject* parent)
    : QObject(parent), calls_(std::move(calls)), connectionId_(connectionId), ran_(ran) {}

QueryExport::~QueryExport() {
    for (const auto& wake : std::exchange(waiters_, {}))
        wake->fire(QStringLiteral("Export failed: the card was closed."));
}

void QueryExport::setExporting(std::optional<ExportFormat> format) {
    setIfChanged(this, exporting_, format, &QueryExport::exportingChanged);
}

void QueryExport::setAsking(std::optional<Ask> ask) {
    // Announced on every set, so a repeated question shows again.
    asking_ = std::move(ask);
    Q_EMIT askingChanged();
}

void QueryExport::dropAsking(const Uuid& presented) {
    if (asking_ && asking_->id == presented) setAsking(std::nullopt);
}

void QueryExport::ended(const QString& note) {
    setExporting(std::nullopt);
    for (const auto& wake : std::exchange(waiters_, {})) wake->fire(note);
}

QCoro::Task<std::optional<QString>> QueryExport::exportResult(ExportFormat format, QString path) {
    co_return co_await exportTo(format, std::move(path), false);
}

QCoro::Task<std::optional<QString>> QueryExport::confirm(Ask presented) {
    dropAsking(presented.id);
    co_return co_await exportTo(presented.format, std::move(presented.path), true);
}

QCoro::Task<std::optional<QString>> QueryExport::exportTo(ExportFormat format, QString path, bool replace) {
    if (!ran_) co_return QStringLiteral("Run the query first.");
    if (exporting_) {
        // The running export answers for this one too.
        const auto wake = Wakeup<QString>::make();
        waiters_.push_back(wake);
        co_return co_await *wake;
    }
    const QString name = QFileInfo(path).fileName();
    const std::filesystem::path target = queryExportPath(path);
    if (name.isEmpty()) co_return queryExportFailed(QStringLiteral("no file was chosen."));
    if (const auto refusal = queryExportRefusal(target, name)) co_return queryExportFailed(*refusal);
    if (!replace && QFileInfo::exists(path)) {
        setAsking(Ask{Uuid::random(), format, path});
        co_return std::nullopt;
    }

    QPointer<QueryExport> self(this);
    setExporting(format);
    QueryExportMark mark{self, [self](const QString& note) { self->ended(note); }};
    const QString partialName =
        QStringLiteral(".") + name + QStringLiteral(".partial-") + QString::fromStdString(Uuid::random().text());
    const QString partial = QFileInfo(path).dir().filePath(partialName);
    const std::filesystem::path partialPath = queryExportPath(partial);

    ExportRequest request;
    request.sql = ran_->sql;
    request.format = format;
    request.params = ran_->params;  // never the row cap: the file gets the whole result
    const ClientCalls calls = calls_;
    auto save = [id = connectionId_, request, partialPath](TolvanDatabaseClient& c) {
        try {
            return c.exportResult(id, request, partialPath);
        } catch (const std::system_error& error) {
            // A file the writer could not open or fill: its reason, not the box's.
            throw APIError(std::string(fileIOCode), error.code().message());
        }
    };
    auto answer = co_await calls.run(std::move(save));

    // The file is put in place or removed even when the card closed meanwhile.
    std::error_code ignored;
    QString note;
    if (!answer) {
        std::filesystem::remove(partialPath, ignored);
        note = queryExportFailed(QString::fromStdString(answer.error().message));
    } else {
        std::optional<QString> failure;
        if (replace) {
            // Still a regular file (or gone): the rename replaces it in one step.
            failure = queryExportRefusal(target, name);
            std::error_code renamed;
            if (!failure) std::filesystem::rename(partialPath, target, renamed);
            if (renamed) failure = QString::fromStdString(renamed.message());
        } else if (!QFile::rename(partial, path)) {
            // Never replaces: a file that appeared meanwhile was not allowed to go.
            failure = QFileInfo::exists(path) ? name + QStringLiteral(" already exists.")
                                              : QStringLiteral("cannot write ") + name + QStringLiteral(".");
        }
        if (failure) {
            std::filesystem::remove(partialPath, ignored);
            note = queryExportFailed(*failure);
        } else {
            const QLocale locale;
            note = QStringLiteral("Exported ");
            if (answer->rows)
                note += locale.toString(static_cast<qlonglong>(*answer->rows)) +
                        (*answer->rows == 1 ? QStringLiteral(" row, ") : QStringLiteral(" rows, "));
            note += locale.formattedDataSize(answer->bytes, 1, QLocale::DataSizeSIFormat) + QStringLiteral(" to ") +
                    name + QStringLiteral(".");
        }
    }
    mark.note = note;
    co_return note;
}

}  // namespace tolvan::ui
