// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/AboutBox.h"
#include "tests/ui/ModalDriver.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

TEST(AboutBox, ShowsTheVersionBesideTheNameAndClosesWithOk) {
    velmora::AboutBox box;
    EXPECT_EQ(box.windowTitle(), "Version information");
    EXPECT_EQ(box.size(), QSize(360, 114));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Raised inside a lowered edge.
    EXPECT_EQ(box.panel->frameShape(), QFrame::Box);
    EXPECT_EQ(box.panel->frameShadow(), QFrame::Sunken);

    QRect name, version, notice, damage, risk, webSite, ok;
    ModalDriver reader([&](QWidget* modal) {
        const auto place = [&](QWidget* widget) {
            return QRect(widget->mapTo(modal, QPoint(0, 0)), widget->size());
        };
        name = place(box.productName);
        version = place(box.version);
        notice = place(box.copyright);
        damage = place(box.damageNotice);
        risk = place(box.riskNotice);
        webSite = place(box.webSiteButton);
        ok = place(box.okButton);
        QTest::keyClick(KeyTarget(modal), Qt::Key_Return);
    });
    EXPECT_EQ(box.exec(), 1);

    EXPECT_EQ(box.productName->text(), "Velmora");
    EXPECT_EQ(box.version->text(), "Version 1.00 (beta14)");
    EXPECT_EQ(box.damageNotice->text(), "This program may damage your files.");
    EXPECT_EQ(box.riskNotice->text(), "Use it at your own risk.");
    EXPECT_EQ(version.top(), name.top());
    EXPECT_GT(version.left(), name.right());
    EXPECT_LT(name.bottom(), notice.top());
    EXPECT_LT(notice.bottom(), damage.top());
    EXPECT_LT(damage.bottom(), risk.top());
    EXPECT_LE(risk.bottom(), box.panel->geometry().bottom());
    EXPECT_EQ(box.webSiteButton->text(), "&WebSite");
    EXPECT_EQ(box.okButton->text(), "&OK");
    EXPECT_LT(webSite.bottom(), ok.top());
    EXPECT_GT(webSite.left(), box.panel->geometry().right());
}
