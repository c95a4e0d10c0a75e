#pragma once
// One error banner: a warning mark, the sentence as given, Details (when it
// has details), Open in Terminal (when it names a folder) and Dismiss; the
// details in a read-only monospaced area that scrolls beyond 180 px, with
// Copy. A new banner (new id) gets a new view, so it starts collapsed again
// (expanded when TOLVAN_DEMO_ERROR_DETAILS is present). GUI thread only.

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/scope/banners/BannerControls.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tolvan::ui {

class IconButton;
class SystemActions;

class ErrorBannerView : public QWidget {
    Q_OBJECT
public:
    ErrorBannerView(BannerControls& banners, ErrorBanner banner, SystemActions& system, QWidget* parent = nullptr);

    const ErrorBanner& banner() const { return banner_; }
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);

    QPushButton* detailsButton() const { return details_; }
    QPushButton* terminalButton() const { return terminal_; }
    QPushButton* copyButton() const { return copy_; }
    IconButton* dismissButton() const { return dismiss_; }
    QPlainTextEdit* detailsText() const { return detailsText_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitDetails();

    QPointer<BannerControls> banners_;
    ErrorBanner banner_;
    SystemActions& system_;
    bool expanded_ = false;
    QLabel* sentence_ = nullptr;
    QPushButton* details_ = nullptr;
    QPushButton* terminal_ = nullptr;
    QPushButton* copy_ = nullptr;
    IconButton* dismiss_ = nullptr;
    QWidget* detailsArea_ = nullptr;
    QPlainTextEdit* detailsText_ = nullptr;
};

}  // namespace tolvan::ui
