#pragma once
// The banners at the bottom of a project window, over everything else: the
// error banner above the information banner, 8 px apart, at most 680 px
// wide; below them, while the box finds no git, the advice to install it.
// The information banner shows its button only while the model's action
// belongs to its text; its text keeps one line while that fits and wraps
// within the column otherwise, so it is read whole; its timeout is the
// model side's (InfoBannerTimer). The column sizes itself; its host places
// it. GUI thread only.

#include <QPointer>
#include <QWidget>

#include "TolvanUI/models/scope/ShellAreas.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tolvan::ui {

class BannerButton;
class BannerControls;
class ErrorBannerView;
class GitReads;
class IconButton;
class SystemActions;

class BannerColumn : public QWidget {
    Q_OBJECT
public:
    BannerColumn(const ShellAreas& areas, SystemActions& system, QWidget* parent = nullptr);

    ErrorBannerView* errorView() const { return error_; }
    QWidget* infoView() const { return info_; }
    QLabel* infoText() const { return infoText_; }
    BannerButton* infoAction() const { return infoAction_; }
    IconButton* infoDismiss() const { return infoDismiss_; }
    // Shown while the box finds no git: the advice with Copy and Check Again.
    QWidget* gitAdvice() const { return advice_; }
    BannerButton* adviceCopy() const { return adviceCopy_; }
    BannerButton* adviceCheck() const { return adviceCheck_; }
    bool isEmpty() const;
    // The host's width: the column is at most 680 px wide and keeps 16 px
    // clear on either side.
    void setAvailableWidth(int width);

Q_SIGNALS:
    // The column's size or content changed; the host places it again.
    void relayoutWanted();

private:
    void errorChanged();
    void infoChanged();
    void adviceChanged();
    // One line at its natural width when that fits beside the button and
    // the dismiss mark within the column, else wrapped at the room left.
    void fitInfoText();

    QPointer<BannerControls> banners_;
    QPointer<GitReads> git_;
    SystemActions& system_;
    QVBoxLayout* column_ = nullptr;
    ErrorBannerView* error_ = nullptr;
    QWidget* info_ = nullptr;
    QLabel* infoText_ = nullptr;
    BannerButton* infoAction_ = nullptr;
    IconButton* infoDismiss_ = nullptr;
    QWidget* advice_ = nullptr;
    QLabel* adviceText_ = nullptr;
    BannerButton* adviceCopy_ = nullptr;
    BannerButton* adviceCheck_ = nullptr;
    int width_ = 640;
};

}  // namespace tolvan::ui
