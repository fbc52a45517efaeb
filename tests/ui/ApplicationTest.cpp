// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"
#include "tests/ui/ModalDriver.h"

#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velmora;

namespace {

// Throws from an ordinary event handler and checks that the program's application object turns the
// exception into one critical message box. The test posts the event, the callback reads and
// accepts the box, and a timer shows that events are still delivered.
class FailingHandler : public QObject {
  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("The disk went away.");
        return QObject::event(event);
    }
};

TEST(Application, AnExceptionInAHandlerIsShownAndTheProgramGoesOn) {
    FailingHandler handler;
    QString caption;
    QString message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalDriver reader([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        message = box->text();
        icon = box->icon();
        box->accept();
    });
    // The event queue owns the posted event and deletes it, so it must come from new.
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    bool wentOn = false;
    QTimer::singleShot(0, &handler, [&] { wentOn = true; });

    EXPECT_TRUE(QTest::qWaitFor([&] { return wentOn; }, 5000));
    EXPECT_EQ(message, "The disk went away.");
    EXPECT_EQ(caption, "Velmora");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(reader.Count(), 1);
}

} // namespace

// The program's own application object, which no other test program uses.
int main(int argc, char** argv) {
    // A platform already chosen in the environment is kept. This has to precede the application
    // object, which reads the variable when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    velmora::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
