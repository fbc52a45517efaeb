// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/AboutBox.h"
#include "dialogs/ManualAddress.h"
#include "tests/ui/ModalDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

// Drives the about box the way a user would and then checks which address its manual link opens.
// In the first test a callback runs while exec() blocks, notes where the controls stand and
// presses Return; the notes are compared after exec() has returned. The second test shows no
// window: it creates empty files and asks ManualAddress to choose between them.
TEST(AboutBox, ShowsTheVersionBesideTheNameAndClosesWithOk) {
    velmora::AboutBox box;
    EXPECT_EQ(box.windowTitle(), "Version information");
    EXPECT_EQ(box.size(), QSize(360, 114));
    // Equal least and greatest sizes mean that the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Raised inside a lowered edge.
    EXPECT_EQ(box.panel()->frameShape(), QFrame::Box);
    EXPECT_EQ(box.panel()->frameShadow(), QFrame::Sunken);

    QRect name, version, notice, damage, risk, webSite, ok;
    ModalDriver reader([&](QWidget* modal) {
        // Controls may sit under different parents, so their corners are mapped to the box before
        // they are compared.
        const auto place = [&](QWidget* widget) {
            return QRect(widget->mapTo(modal, QPoint(0, 0)), widget->size());
        };
        name = place(box.productName());
        version = place(box.version());
        notice = place(box.copyright());
        damage = place(box.damageNotice());
        risk = place(box.riskNotice());
        webSite = place(box.webSiteButton());
        ok = place(box.okButton());
        QTest::keyClick(KeyTarget(modal), Qt::Key_Return);
    });
    // 1 is QDialog::Accepted, so Return has to act as OK; a box that was merely closed would
    // return 0.
    EXPECT_EQ(box.exec(), 1);

    EXPECT_EQ(box.productName()->text(), "Velmora");
    // The version --version prints.
    EXPECT_EQ(box.version()->text(), "Version " VELMORA_VERSION);
    EXPECT_EQ(box.damageNotice()->text(), "This program may damage your files.");
    EXPECT_EQ(box.riskNotice()->text(), "Use it at your own risk.");
    EXPECT_EQ(version.top(), name.top());
    EXPECT_GT(version.left(), name.right());
    EXPECT_LT(name.bottom(), notice.top());
    EXPECT_LT(notice.bottom(), damage.top());
    EXPECT_LT(damage.bottom(), risk.top());
    EXPECT_LE(risk.bottom(), box.panel()->geometry().bottom());
    EXPECT_EQ(box.webSiteButton()->text(), "&WebSite");
    EXPECT_EQ(box.okButton()->text(), "&OK");
    EXPECT_LT(webSite.bottom(), ok.top());
    EXPECT_GT(webSite.left(), box.panel()->geometry().right());
}

TEST(AboutBox, TheWebSiteIsTheInstalledManualElseTheSourcesOne) {
    QTemporaryDir dir;
    const QString installed = dir.filePath("installed.html");
    const QString source = dir.filePath("source.html");
    const QString missing = dir.filePath("missing.html");
    for (const QString& path : {installed, source}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QUrl web("https://velmora.example/manual.html");
    // An existing local home page wins over the source's manual, and a missing one gives way to
    // it. When neither file exists, or no source path is given, the home page comes back
    // unchanged. A web address is kept even though the source file exists.
    const struct {
        QUrl homePage;
        QString sourceManual;
        QUrl expected;
    } cases[] = {
        {QUrl::fromLocalFile(installed), source, QUrl::fromLocalFile(installed)},
        {QUrl::fromLocalFile(missing), source, QUrl::fromLocalFile(source)},
        {QUrl::fromLocalFile(missing), missing, QUrl::fromLocalFile(missing)},
        {QUrl::fromLocalFile(missing), QString(), QUrl::fromLocalFile(missing)},
        {web, source, web},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(velmora::ManualAddress(c.homePage, c.sourceManual), c.expected)
            << c.homePage.toString().toStdString();
    }
}
