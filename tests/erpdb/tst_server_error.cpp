/*
 * Checks that the message puts ORA- and the code, padded to five digits, before the text, while
 * code() keeps the plain number.
 */
#include "backend/server_error.h"
#include "test_registry.h"

#include <QTest>

class TestServerError : public QObject {
    Q_OBJECT
private slots:
    void shouldWriteTheCodeWithFiveDigits()
    {
        const backend::ServerError error(942, QStringLiteral("table or view does not exist"));
        QCOMPARE(error.message(), QStringLiteral("ORA-00942: table or view does not exist"));
        QCOMPARE(error.code(), 942);
    }
};

MP_GUILESS_TEST(TestServerError)
#include "tst_server_error.moc"
