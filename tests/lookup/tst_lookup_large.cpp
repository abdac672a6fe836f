// A lookup over a table of 100,000 rows: the grid is handed rows as it scrolls to them.

#include "db/data_source.h"
#include "db/query.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup_fixture.h"
#include "test_registry.h"
#include "ui/data_grid.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;
using testsupport::ModalUser;

namespace {

constexpr int total = 100000;

QString largeTableDdl()
{
    // The recursive part starts at 1 and adds a row while I < 100000, so I = 99999 still yields
    // 100000 and the codes run from 1 to total, one per row.
    return u"CREATE TABLE ITEM (CODIGO NUMBER, NOME VARCHAR2(30));"
           "INSERT INTO ITEM WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
           "SELECT I, 'Item ' || I FROM N;"_s.arg(total);
}

} // namespace

class TestLookupLarge : public QObject {
    Q_OBJECT

private slots:
    void shouldShowRowsAsTheGridScrollsToThem()
    {
        testsupport::DbFixture fixture(largeTableDdl());
        TF_PesquisaGlobal5 dialog;
        int records = 0;
        int shownAtFirst = 0;
        int shownAfterScrolling = 0;
        int shownAtTheLastRecord = 0;
        // Starts at a row that cannot exist, so the check on the last row fails if the lambda
        // never sets it.
        int currentAtTheLastRecord = -1;
        ModalUser user([&](QDialog&) {
            QAbstractItemModel* model = dialog.DBGrid1->model();
            records = dialog.Query->RecordCount();
            shownAtFirst = model->rowCount();
            // Two pages down to the end of what is shown: the grid asks for the next batch.
            QScrollBar* scrollBar = dialog.DBGrid1->verticalScrollBar();
            // maximum() is read again in each pass because rows added by the pass before move the
            // end further down; processEvents lets queued work run before the next.
            for (int page = 0; page < 2; ++page) {
                scrollBar->setValue(scrollBar->maximum());
                QCoreApplication::processEvents();
            }
            shownAfterScrolling = model->rowCount();
            // Ctrl+End moves within the grid, while Last moves the query to its last record, after
            // which the grid must hold the whole table with row 99,999 current. Return then
            // confirms that row, and Open gives its CODIGO, 100000.
            QTest::keyClick(dialog.DBGrid1, Qt::Key_End, Qt::ControlModifier);
            dialog.Query->Last();
            shownAtTheLastRecord = model->rowCount();
            currentAtTheLastRecord = dialog.DBGrid1->currentIndex().row();
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        });

        const QVariant chosen = dialog.Open(u"SELECT CODIGO, NOME FROM ITEM"_s, 1, 2, 1, pgSingle);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(records, total);
        // The first batch must be more than nothing and under a hundredth of the table, that is 1
        // to 999 rows.
        QVERIFY2(shownAtFirst > 0 && shownAtFirst < total / 100, qPrintable(QString::number(shownAtFirst)));
        QVERIFY2(shownAfterScrolling > shownAtFirst && shownAfterScrolling < total,
            qPrintable(QString::number(shownAfterScrolling)));
        QCOMPARE(shownAtTheLastRecord, total);
        QCOMPARE(currentAtTheLastRecord, total - 1);
        QCOMPARE(chosen, QVariant(double(total)));
    }
};

MP_TEST(TestLookupLarge)
#include "tst_lookup_large.moc"
