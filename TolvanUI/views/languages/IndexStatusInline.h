#pragma once
// The status bar's language piece: the activity line, cut in the middle,
// and a 60 px thin bar. It fades in when the box starts installing or
// indexing and fades out when that ends. A click opens the index status
// popover through the window's flag, which the popover clears when it
// closes. GUI thread only.

#include <QAbstractButton>
#include <QPointer>

#include "TolvanUI/models/scope/ShellAreas.h"
#include "TolvanUI/views/design/popups/StatusPopover.h"

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace tolvan::ui {

class LanguageState;
class LanguageControls;
class StatusPopover;
class ThinProgress;

class IndexStatusInline : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 60;

    explicit IndexStatusInline(const ShellAreas& areas, QWidget* parent = nullptr);
    ~IndexStatusInline() override;

    // Whether there is an activity to show (the piece may still be fading).
    bool hasActivity() const { return hasActivity_; }
    const QString& activityText() const { return activityText_; }
    ThinProgress* progress() const { return progress_; }
    StatusPopover* popover() const { return popover_; }
    // Without animation the piece appears and goes at once (tests, screenshots).
    void setAnimated(bool animated) { animated_ = animated; }
    // The window's language support: its line (install marks and watch
    // included) and the popover's rows and sheet button come from it.
    void setLanguageSupport(LanguageControls* languages);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void followFlag();
    void fadeTo(bool shown);

    const ShellAreas areas_;
    QPointer<LanguageState> files_;  // gone with the window
    QPointer<LanguageControls> languages_;
    bool hasActivity_ = false;
    bool animated_ = true;
    QString activityText_;  // painted, never a mnemonic
    ThinProgress* progress_;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* fade_;
    QPointer<StatusPopover> popover_;
};

}  // namespace tolvan::ui
