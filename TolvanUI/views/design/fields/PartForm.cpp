/*
 * Stacks sections of rows on one scrolled page and switches them between a boxed window look and a
 * flush sheet look. All spacing that depends on the look is set in applyMetrics(), which runs
 * again after a section is added, the look changes or the scrolling state flips. That state is
 * measured anew on resizes and on the page's layout requests, and it feeds back into the bottom
 * margin.
 */
#include "TolvanUI/views/design/fields/PartForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "TolvanUI/views/design/PartPaint.h"
#include "TolvanUI/views/design/PartTone.h"

namespace tolvan::ui {
namespace {

// The rounded box behind a section's rows (drawn only outside a sheet).
class FormSectionBox : public QWidget {
public:
    using QWidget::QWidget;
    // Written by applyMetrics(), which also asks for the repaint; setting it alone does not redraw
    // the box.
    bool boxed = true;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!boxed) return;
        QPainter painter(this);
        const bool dark = PartTone::isDark(this);
        PartPaint::fillRounded(painter, rect(), 9, PartTone::color(PartTone::Panel, dark));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PartTone::color(PartTone::BoxEdge, dark), 0.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 9, 9);
    }
};

class FormPage : public QWidget {
public:
    using QWidget::QWidget;
    bool tinted = true;

protected:
    void paintEvent(QPaintEvent*) override {
        if (tinted) QPainter(this).fillRect(rect(), PartTone::color(PartTone::Canvas, this));
    }
};

}  // namespace

PartForm::PartForm(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_ = new FormPage;
    pageLayout_ = new QVBoxLayout(page_);
    pageLayout_->setSpacing(16);
    // This stretch stays the last item of the page and takes up spare height, so short forms keep
    // their sections at the top.
    pageLayout_->addStretch(1);
    setWidget(page_);
    // Content that grows or shrinks changes the page without resizing the form itself, so the page
    // has to be watched too.
    page_->installEventFilter(this);
    applyMetrics();
}

// The returned row has no parent yet; addSection() gives it one. Its horizontal padding is also
// left to applyMetrics().
QWidget* PartForm::row(const QString& label, QWidget* content) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("formRow"));
    row->setMinimumHeight(26);
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(12);
    auto* name = new QLabel(label, row);
    name->setTextFormat(Qt::PlainText);
    name->setFont(PartPaint::font(12));
    // A label that needs 70 pixels gets 96, one that needs 130 gets 130. With the fixed size
    // policy, a narrow form squeezes the content and not the label.
    name->setMinimumWidth(std::max(96, name->sizeHint().width()));
    name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    PartTone::setTone(name, PartTone::Text);
    layout->addWidget(name);
    if (content) {
        content->setParent(row);
        // A plain label as content counts as a read-only value: its font, alignment and tone are
        // overwritten here, while other widgets keep their own.
        if (auto* value = qobject_cast<QLabel*>(content)) {
            value->setFont(PartPaint::font(11));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            PartTone::setTone(value, PartTone::Muted);
        }
        layout->addWidget(content, 1, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        layout->addStretch(1);
    }
    return row;
}

// The form takes the rows over as children of the section's box. It also keeps their pointers for
// applyMetrics(), so a row must stay alive as long as the form uses it.
void PartForm::addSection(const QString& header, const std::vector<QWidget*>& rows, const QString& footer) {
    Section section;
    auto* holder = new QWidget(page_);
    section.layout = new QVBoxLayout(holder);
    section.layout->setContentsMargins(0, 0, 0, 0);
    if (!header.isEmpty()) {
        auto* label = new QLabel(header, holder);
        label->setTextFormat(Qt::PlainText);
        label->setFont(PartPaint::font(11, QFont::DemiBold));
        label->setFixedHeight(20);
        PartTone::setTone(label, PartTone::Muted);
        section.header = label;
        section.layout->addWidget(label);
    }
    if (!rows.empty()) {
        auto* box = new FormSectionBox(holder);
        section.rowsLayout = new QVBoxLayout(box);
        section.rowsLayout->setSpacing(0);
        for (QWidget* row : rows) {
            row->setParent(box);
            section.rowsLayout->addWidget(row);
        }
        section.box = box;
        section.rows = rows;
        section.layout->addWidget(box);
    }
    if (!footer.isEmpty()) {
        auto* label = new QLabel(footer, holder);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(PartPaint::font(11));
        PartTone::setTone(label, PartTone::Muted);
        section.footer = label;
        section.layout->addWidget(label);
    }
    // Inserted before the trailing stretch, so sections appear in the order they were added.
    pageLayout_->insertWidget(pageLayout_->count() - 1, holder);
    sections_.push_back(section);
    applyMetrics();
}

void PartForm::setInSheet(bool inSheet) {
    if (inSheet_ == inSheet) return;
    inSheet_ = inSheet;
    applyMetrics();
}

int PartForm::bottomMargin() const { return inSheet_ && scrolls_ ? 12 : 0; }

// Safe to repeat at any time, since it sets absolute values from inSheet_ and scrolls_ and
// accumulates nothing.
void PartForm::applyMetrics() {
    const int side = inSheet_ ? 20 : 16;
    const int top = inSheet_ ? 0 : 16;
    pageLayout_->setContentsMargins(side, top, side, top + bottomMargin());
    // The cast holds because the constructor makes page_ a FormPage; the same goes for each
    // section's box, which addSection() creates.
    static_cast<FormPage*>(page_)->tinted = !inSheet_;
    const int inner = inSheet_ ? 0 : 12;
    for (Section& s : sections_) {
        s.layout->setSpacing(inSheet_ ? 4 : 6);
        if (s.header) s.header->setContentsMargins(inner, 0, inner, 0);
        if (s.footer) s.footer->setContentsMargins(inner, 0, inner, 0);
        if (s.box) {
            static_cast<FormSectionBox*>(s.box)->boxed = !inSheet_;
            s.rowsLayout->setContentsMargins(0, inSheet_ ? 0 : 4, 0, inSheet_ ? 0 : 4);
            // Replaces whatever margins a row's layout had. A row without a layout is left as it
            // is.
            for (QWidget* row : s.rows)
                if (row->layout()) row->layout()->setContentsMargins(inner, 3, inner, 3);
            s.box->update();
        }
    }
    page_->update();
}

void PartForm::trackScrolling() {
    // The extra margin is taken out so that it cannot influence the decision that creates it. With
    // 400 pixels of content in a sheet, a viewport of 395 scrolls and the hint becomes 412; when
    // the viewport grows to 405, 412 - 12 = 400 fits again, while the raw 412 would keep the form
    // marked as scrolling.
    const int content = page_->layout()->sizeHint().height() - bottomMargin();
    const bool scrolls = content > viewport()->height() + 0.5;
    // applyMetrics() changes margins, which posts another layout request and leads back here; this
    // return ends that round.
    if (scrolls == scrolls_) return;
    scrolls_ = scrolls;
    applyMetrics();
}

void PartForm::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    trackScrolling();
}

void PartForm::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) PartTone::retone(this);
}

// Only observes: the page still receives its events through the base class's answer.
bool PartForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        trackScrolling();
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace tolvan::ui
