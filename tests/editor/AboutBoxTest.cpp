// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/About.h"
#include "tests/editor/ModalDriver.h"

#include <QTest>

#include <gtest/gtest.h>

// Fixed properties are read before the box is shown. Positions are read by the driver's callback
// while exec() runs, and Return ends the box from there.
TEST(AboutBox, ShowsTheVersionBesideTheNameAndClosesWithOk) {
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "Version information");
    EXPECT_EQ(box.size(), QSize(360, 114));
    // Equal least and greatest sizes mean that the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The mask is false only when neither button is set.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Raised inside a lowered edge.
    EXPECT_EQ(box.Panel1->frameShape(), QFrame::Box);
    EXPECT_EQ(box.Panel1->frameShadow(), QFrame::Sunken);

    QRect name, version, notice, damage, risk, webSite, ok;
    ModalDriver reader([&](QWidget* modal) {
        // mapTo() gives a position in the box's own coordinates, so widgets with different parents
        // can be compared.
        const auto place = [&](QWidget* widget) {
            return QRect(widget->mapTo(modal, QPoint(0, 0)), widget->size());
        };
        name = place(box.ProductName);
        version = place(box.Version);
        notice = place(box.Copyright);
        damage = place(box.Comments);
        risk = place(box.Comments2);
        webSite = place(box.URLBtn);
        ok = place(box.OKButton);
        QTest::keyClick(KeyTarget(modal), Qt::Key_Return);
    });
    // exec() returns only after the callback has pressed Return, so the rectangles are compared
    // below it.
    EXPECT_EQ(box.exec(), 1);

    EXPECT_EQ(box.ProductName->text(), "Velmora");
    EXPECT_EQ(box.Version->text(), "Version 1.00 (beta14)");
    EXPECT_EQ(box.Comments->text(), "This program may damage your files.");
    EXPECT_EQ(box.Comments2->text(), "Use it at your own risk.");
    EXPECT_EQ(version.top(), name.top());
    // QRect::right() is left + width - 1, the last column inside, so a greater left means that the
    // two do not overlap.
    EXPECT_GT(version.left(), name.right());
    EXPECT_LT(name.bottom(), notice.top());
    EXPECT_LT(notice.bottom(), damage.top());
    EXPECT_LT(damage.bottom(), risk.top());
    EXPECT_LE(risk.bottom(), box.Panel1->geometry().bottom());
    EXPECT_EQ(box.URLBtn->text(), "&WebSite");
    EXPECT_EQ(box.OKButton->text(), "&OK");
    EXPECT_LT(webSite.bottom(), ok.top());
    EXPECT_GT(webSite.left(), box.Panel1->geometry().right());
}
