#pragma once
// A card's failed load or run, in its body: the error as a sentence with a
// warning sign, where in the statement it happened (line, column and the
// text from there on), then the database's detail, hint and SQL state. All
// of it selectable plain text. GUI thread only.

#include <optional>

#include <QWidget>

#include "TolvanCore/base/APIError.h"

class QLabel;

namespace tolvan::ui {

class ErrorBox : public QWidget {
    Q_OBJECT
public:
    ErrorBox(const APIError& error, const std::optional<QString>& sql, QWidget* parent = nullptr);

    // The lines shown, top to bottom, for tests and accessibility.
    QStringList lines() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTones();
    QLabel* addLine(const QString& text, double size, bool mono, int tone);
    std::vector<std::pair<QLabel*, int>> labels_;
};

}  // namespace tolvan::ui
