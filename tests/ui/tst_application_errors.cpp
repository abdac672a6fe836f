/*
 * Checks what becomes of exceptions thrown inside ui::guard: dropped, shown in a message box or
 * passed to an installed handler. A script answers the message boxes and records each call in
 * m_shown, so no dialog waits for a user and the tests can compare what was shown.
 */
#include "test_registry.h"
#include "ui/application_errors.h"
#include "ui/message_box.h"

#include <QPushButton>
#include <QTest>

class TestApplicationErrors : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_shown.clear();
        ui::MessageBox::setScript([this](const ui::MessageBoxCall& call) {
            m_shown.append(call);
            return QMessageBox::Ok;
        });
        // The handler is shared state that outlasts a test, and one test's handler refers to a
        // local list, so it must be reset before the next test runs.
        ui::ApplicationErrors::setHandler({});
    }

    void shouldDropASilentAbortWithoutAnyMessage()
    {
        bool ran = false;
        ui::guard([&] {
            ran = true;
            throw ui::Abort();
        });
        QVERIFY(ran);
        QVERIFY(m_shown.isEmpty());
    }

    void shouldShowTheStandardErrorMessageByDefault()
    {
        QPushButton button;
        // The guard sits inside the slot, so the exception is caught before it could pass into
        // Qt's event handling.
        QObject::connect(&button, &QPushButton::clicked, &button,
            [] { ui::guard([] { throw std::runtime_error("ORA-00942: table or view does not exist"); }); });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().icon, QMessageBox::Critical);
        QCOMPARE(m_shown.first().text, QStringLiteral("ORA-00942: table or view does not exist"));
    }

    void shouldHandOtherErrorsToTheInstalledHandler()
    {
        QStringList handled;
        ui::ApplicationErrors::setHandler(
            [&](const std::exception& error) { handled.append(QString::fromUtf8(error.what())); });
        ui::guard([] { throw std::runtime_error("boom"); });
        // An int carries no message, so the handler receives an exception reading "unknown error".
        ui::guard([] { throw 42; });
        QCOMPARE(handled, (QStringList { QStringLiteral("boom"), QStringLiteral("unknown error") }));
        QVERIFY(m_shown.isEmpty());
    }

    void shouldSurviveAHandlerThatFails()
    {
        ui::ApplicationErrors::setHandler(
            [](const std::exception&) { throw std::runtime_error("handler failed"); });
        ui::guard([] { throw std::runtime_error("first"); });
        // Only the handler's own failure reaches the user; the text "first" is not shown.
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().text, QStringLiteral("handler failed"));
    }

private:
    QList<ui::MessageBoxCall> m_shown;
};

MP_TEST(TestApplicationErrors)
#include "tst_application_errors.moc"
