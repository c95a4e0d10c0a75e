/*
 * Puts an alert up over a shown host widget, finds its QMessageBox among the host's children and
 * answers it through its own button. The awaited result comes back through two flags, one for
 * having been answered and one for the choice.
 */
#include "TolvanUI/views/tool/ToolAlertDialog.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tolvan::ui {
namespace {

// The alert's text carries paths and what a command printed: markup in it
// is shown as it is, never drawn or followed as a link.
TEST(ToolAlertDialog, ShowsItsTextAsPlainTextAndAnswersTheButton) {
    QWidget host;
    host.resize(400, 300);
    host.show();
    const QString text = QStringLiteral("Could not link <a href=\"https://example.org\">/usr/local/bin/tolvan</a>.");
    bool answered = false;
    bool chosen = false;
    // The flags come in as parameters, not captures: the closure dies at the end of this
    // statement, while the coroutine still waits.
    auto asking = [](QWidget* parent, ToolAlert alert, bool& answered, bool& chosen) -> QCoro::Task<> {
        chosen = co_await ToolAlertDialog::ask(parent, std::move(alert));
        answered = true;
    }(&host, ToolAlert{text, QStringLiteral("Try Again"), true}, answered, chosen);
    QApplication::processEvents();
    auto* box = host.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(), text);
    const auto labels = box->findChildren<QLabel*>();
    // QMessageBox gives no access to the label that draws this text, so it is found by content.
    const auto note = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
    ASSERT_NE(note, labels.end());
    EXPECT_EQ((*note)->textFormat(), Qt::PlainText);
    EXPECT_FALSE((*note)->openExternalLinks());

    QPushButton* again = nullptr;
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("Try Again")) again = qobject_cast<QPushButton*>(b);
    ASSERT_NE(again, nullptr);
    again->click();
    // Bounded, so an alert that never answers fails below instead of hanging.
    for (int i = 0; i < 5 && !answered; ++i) QApplication::processEvents();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(chosen);
}

}  // namespace
}  // namespace tolvan::ui
