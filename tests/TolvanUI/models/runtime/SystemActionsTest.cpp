/*
 * Checks which addresses may be handed on for opening, and that a mail address built from free
 * text keeps that text intact. The second test also passes its result through the first check, so
 * a built mail address has to be openable.
 */
#include "TolvanUI/models/runtime/SystemActions.h"

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

TEST(SystemActions, OnlyWebAndMailAddressesOpen) {
    const struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://tolvanbox.example/releases/1.2", true},
        {"http://localhost:6868/", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:feedback@tolvanbox.example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"vscode://file/home/you/x", false},
        {"https://", false},
        {"relative/path", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SystemActions::isOpenableUrl(QUrl(QString(c.url))), c.opens);
    }
}

TEST(SystemActions, MailAddressesKeepPlusSignsAndLineBreaks) {
    const QUrl url =
        SystemActions::mailUrl("feedback@tolvanbox.example", "Tolvanbox 1.0 feedback", "C++ & SQL\nline 2 = ok?");
    EXPECT_TRUE(SystemActions::isOpenableUrl(url));
    // A bare "&" would begin a new field, and "+" is read as a space by some mail programs, so
    // both have to be percent-encoded.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QString("mailto:feedback@tolvanbox.example?subject=Tolvanbox%201.0%20feedback"
                      "&body=C%2B%2B%20%26%20SQL%0Aline%202%20%3D%20ok%3F"));
}

}  // namespace
}  // namespace tolvan::ui
