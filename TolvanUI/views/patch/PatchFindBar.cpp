#include "TolvanUI/views/patch/PatchFindBar.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/views/patch/PatchScrollView.h"
#include "TolvanUI/views/patch/PatchTextView.h"

namespace tolvan::ui {
namespace {

QPushButton* patchFindBarButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

PatchFindBar::PatchFindBar(PatchScrollView& pane) : QWidget(&pane), pane_(pane) {
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    find_ = new QLineEdit(this);
    find_->setPlaceholderText(QStringLiteral("Find"));
    find_->setClearButtonEnabled(true);
    note_ = new QLabel(this);
    auto* previous = patchFindBarButton(QStringLiteral("Previous"), this);
    auto* next = patchFindBarButton(QStringLiteral("Next"), this);
    auto* done = patchFindBarButton(QStringLiteral("Done"), this);
    row->addWidget(find_, 1);
    row->addWidget(note_);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(done);

    connect(find_, &QLineEdit::textEdited, this, [this] {
        if (find_->text().isEmpty()) {
            note_->clear();
            return;
        }
        findFrom(anchor_, false);
    });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(done, &QPushButton::clicked, this, &PatchFindBar::close);
    find_->installEventFilter(this);
    hide();
}

QSize PatchFindBar::sizeHint() const { return layout()->sizeHint(); }

void PatchFindBar::open(const std::optional<QString>& seed) {
    if (seed) find_->setText(*seed);
    anchor_ = std::min(pane_.textView()->caret(), pane_.textView()->anchor());
    note_->clear();
    const bool was = isVisibleTo(&pane_);
    show();
    if (!was) Q_EMIT visibilityChanged();
    find_->setFocus(Qt::ShortcutFocusReason);
    find_->selectAll();
}

void PatchFindBar::close() {
    const bool was = isVisibleTo(&pane_);
    hide();
    if (was) Q_EMIT visibilityChanged();
    pane_.textView()->setFocus(Qt::OtherFocusReason);
}

bool PatchFindBar::findFrom(qsizetype position, bool backwards) {
    const QString needle = find_->text();
    const auto& document = pane_.textView()->document();
    if (needle.isEmpty() || !document) return false;
    const QString& text = document->text();
    qsizetype at = -1;
    if (backwards) {
        // A match must end at or before `position`.
        const qsizetype from = position - needle.size();
        if (from >= 0) at = text.lastIndexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0) at = text.lastIndexOf(needle, -1, Qt::CaseInsensitive);  // wrap to the end
    } else {
        at = text.indexOf(needle, position, Qt::CaseInsensitive);
        if (at < 0) at = text.indexOf(needle, 0, Qt::CaseInsensitive);  // wrap to the start
    }
    if (at < 0) {
        note_->setText(QStringLiteral("Not found"));
        QApplication::beep();
        return false;
    }
    note_->clear();
    pane_.textView()->setSelection(at, at + needle.size());
    pane_.reveal(at);
    return true;
}

bool PatchFindBar::findNext(bool backwards) {
    const PatchTextView* view = pane_.textView();
    const qsizetype start = std::min(view->caret(), view->anchor());
    const qsizetype end = std::max(view->caret(), view->anchor());
    const bool found = findFrom(backwards ? start : end, backwards);
    if (found) anchor_ = std::min(view->caret(), view->anchor());
    return found;
}

bool PatchFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == find_ && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Escape && press->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
            findNext(press->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tolvan::ui
