#pragma once
// The commits of a log card as a flat item list for a list view: one row per
// row of the card's model (a commit listed, or one of the log not read yet,
// which shows nothing), grown in place as pages arrive (rows inserted, never
// a reset), replaced only when the log is loaded anew. Display is the
// subject, the tool tip the row's hash text; the view's delegate reads the
// card's model for the rest. GUI thread only.

#include <QAbstractListModel>
#include <QPointer>

#include "TolvanUI/models/log/LogCardModel.h"

namespace tolvan::ui {

class LogCardModel;

class LogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { HashRole = Qt::UserRole + 1 };

    explicit LogListModel(LogCardModel& log, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    LogCardModel& log() const { return *log_; }

private:
    // Takes the model's row count, then repaints the rows that changed.
    void follow(int first, int count);

    QPointer<LogCardModel> log_;
    int count_ = 0;
};

}  // namespace tolvan::ui
