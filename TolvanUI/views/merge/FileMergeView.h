#pragma once
// The merge window: one merge session shown as three columns (the left
// side, the editable result, the right side), a bar of take buttons per
// conflict, folded long clean runs, a header that counts what is left to
// pick and steps from conflict to conflict, and Apply and Cancel. The owner
// (a file card, or the Git conflict merge) holds the session and acts in
// its apply and cancel actions; the window itself hands nothing back and
// closes when the owner lets go of the session. GUI thread only.

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <QDialog>
#include <QPointer>

#include "TolvanUI/models/merge/FileMergeSession.h"

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace tolvan::ui {

class BarButton;
class FileMergeRow;
class FileMergeSession;
class PartButton;
class Prefs;

class FileMergeView : public QDialog {
    Q_OBJECT
public:
    FileMergeView(FileMergeSession& session, const QString& title, std::function<void()> apply,
                  std::function<void()> cancel, Prefs& prefs, QWidget* parent = nullptr);
    ~FileMergeView() override;

    FileMergeSession* session() const { return session_; }
    const QString& title() const { return title_; }
    // Calls the owner's apply action, only while no conflict is open;
    // otherwise says what is missing and applies nothing.
    void applyResult();
    void reject() override;
    // The owner closes the window itself (with done()): Apply and Cancel
    // (also Escape and the window's close) only call its actions, since an
    // apply may fail and a cancel may ask first.
    void setOwnerCloses(bool on) { ownerCloses_ = on; }
    // What the footer says Apply does, for an owner whose Apply does not
    // put the result into a card.
    void setFooterNote(const QString& note);

    FileMergeRow* row(int id) const;
    QLabel* summaryLabel() const { return summary_; }
    QLabel* noteLabel() const { return note_; }
    PartButton* applyButton() const { return apply_; }
    PartButton* cancelButton() const { return cancelButton_; }
    BarButton* previousButton() const { return previous_; }
    BarButton* nextButton() const { return next_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Where the last scroll to a conflict goes; none until one happens.
    std::optional<int> scrollTarget() const { return scrollTarget_; }

private:
    QWidget* buildHeader();
    QWidget* buildHeadings();
    QWidget* buildFooter();
    void buildRows();
    void replaceRow(int id);
    void refreshCounts();
    void partChanged(int id);
    void currentChanged();
    void scrollToRow(int id);

    QPointer<FileMergeSession> session_;
    QString title_;
    std::function<void()> applyAction_;
    std::function<void()> cancelAction_;
    Prefs& prefs_;
    std::set<int> expanded_;
    std::vector<FileMergeRow*> rows_;
    std::optional<int> shownCurrent_;
    std::optional<int> scrollTarget_;
    bool closing_ = false;
    bool ownerCloses_ = false;
    QString footerNote_;

    QLabel* summary_ = nullptr;
    QLabel* note_ = nullptr;
    BarButton* previous_ = nullptr;
    BarButton* next_ = nullptr;
    PartButton* apply_ = nullptr;
    PartButton* cancelButton_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QPropertyAnimation* scrollAnimation_ = nullptr;
};

}  // namespace tolvan::ui
