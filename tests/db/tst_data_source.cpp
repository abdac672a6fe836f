// The item model over a dataset: columns and rows as grids show them, following the current
// record, held still while controls are disabled, edits through the dataset.

#include "db/data_source.h"
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"

#include "db_fixture.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const auto bandsDdl
    = u"CREATE TABLE FAIXA (DESCRICAO VARCHAR2(30), VALOR_INICIAL NUMBER, VALOR_FINAL NUMBER);"
      "INSERT INTO FAIXA VALUES ('À Vista', 0, 0);"
      "INSERT INTO FAIXA VALUES ('5 Dias', 1, 5);"
      "INSERT INTO FAIXA VALUES ('10 Dias', 6, 10);"
      "INSERT INTO FAIXA VALUES ('28 Dias', 11, 28.5);"_s;

void openBands(db::Query& query)
{
    query.setDatabaseName(u"Data_Base"_s);
    query.setSQL({ u"SELECT DESCRICAO, VALOR_INICIAL, VALOR_FINAL FROM FAIXA ORDER BY VALOR_INICIAL"_s });
    query.setCachedUpdates(true);
    query.declareField(u"DESCRICAO"_s, db::FieldType::String, u"Descrição"_s);
    query.declareField(u"VALOR_INICIAL"_s, db::FieldType::Float, u"Valor Inicial"_s);
    query.Open();
}

} // namespace

class TestDataSource : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void shouldShowFieldsAsColumnsAndFollowTheCurrentRecord()
    {
        testsupport::DbFixture fixture(bandsDdl);
        db::Query query;
        db::DataSource model;
        // Checks every signal and answer of the model against what views rely on.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDataSet(&query);
        QCOMPARE(model.rowCount(), 0);
        openBands(query);

        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Descrição"_s);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), u"VALOR_FINAL"_s);
        QCOMPARE(model.data(model.index(3, 2)).toString(), u"28,5"_s);
        QCOMPARE(model.data(model.index(0, 0)).toString(), u"À Vista"_s);
        QCOMPARE(model.data(model.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);
        QCOMPARE(model.currentRow(), 0);

        QSignalSpy current(&model, &db::DataSource::currentRowChanged);
        query.Next();
        query.Last();
        QCOMPARE(current.count(), 2);
        QCOMPARE(current.last().at(0).toInt(), 3);

        QVERIFY(model.setCurrentRow(1));
        QCOMPARE(query.RecNo(), 2);

        query.Close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }

    void shouldHandRowsToViewsABatchAtATime()
    {
        testsupport::DbFixture fixture(bandsDdl);
        db::Query query;
        db::DataSource model;
        // Checks every signal and answer of the model against what views rely on.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setFetchSize(2);
        model.setDataSet(&query);
        openBands(query);

        QCOMPARE(model.rowCount(), 2);
        QVERIFY(model.canFetchMore(QModelIndex()));
        model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(!model.canFetchMore(QModelIndex()));

        // The cursor moved past what is shown: the rows up to it are shown first
        query.Close();
        openBands(query);
        QCOMPARE(model.rowCount(), 2);
        QSignalSpy current(&model, &db::DataSource::currentRowChanged);
        query.Last();
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.at(0).at(0).toInt(), 3);

        // A record appended after rows not shown yet
        query.Close();
        openBands(query);
        query.Append();
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.data(model.index(3, 0)).toString(), u"28 Dias"_s);
        query.Cancel();
        QCOMPARE(model.rowCount(), 4);

        model.setFetchSize(0);
        query.Close();
        openBands(query);
        QCOMPARE(model.rowCount(), 4);
    }

    void shouldHoldBackRowSignalsWhileControlsAreDisabled()
    {
        testsupport::DbFixture fixture(bandsDdl);
        db::Query query;
        openBands(query);
        db::DataSource model;
        // Checks every signal and answer of the model against what views rely on.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDataSet(&query);
        QSignalSpy current(&model, &db::DataSource::currentRowChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        query.DisableControls();
        query.DisableControls();
        query.Last();
        query.Insert();
        query.FieldByName(u"DESCRICAO").setAsString(u"novo"_s);
        query.Post();
        query.Prior();
        query.EnableControls();
        QVERIFY(query.ControlsDisabled());
        QCOMPARE(current.count() + reset.count() + inserted.count() + changed.count(), 0);
        QCOMPARE(model.rowCount(), 4); // the model has not been told yet

        query.EnableControls();
        QVERIFY(!query.ControlsDisabled());
        QCOMPARE(reset.count(), 1);
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.at(0).at(0).toInt(), 2);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.data(model.index(3, 0)).toString(), u"novo"_s);

        // Nothing happened while disabled: nothing to tell.
        query.DisableControls();
        query.EnableControls();
        QCOMPARE(reset.count(), 1);
    }

    void shouldShowTheRecordBeingInsertedAsARow()
    {
        testsupport::DbFixture fixture(bandsDdl);
        db::Query query;
        openBands(query);
        db::DataSource model;
        // Checks every signal and answer of the model against what views rely on.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDataSet(&query);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        query.setRecNo(2);
        query.Insert();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(model.rowCount(), 5);
        query.FieldByName(u"DESCRICAO").setAsString(u"novo"_s);
        QCOMPARE(model.data(model.index(1, 0)).toString(), u"novo"_s);
        QCOMPARE(model.data(model.index(2, 0)).toString(), u"5 Dias"_s);
        query.Cancel();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(1, 0)).toString(), u"5 Dias"_s);
    }

    void shouldEditThroughTheDataSet()
    {
        testsupport::DbFixture fixture(bandsDdl);
        db::Query query;
        openBands(query);
        db::DataSource model;
        // Checks every signal and answer of the model against what views rely on.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDataSet(&query);
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
        query.setBeforePost([](db::Query& dataSet) {
            if (dataSet.FieldByName(u"VALOR_FINAL").AsFloat()
                < dataSet.FieldByName(u"VALOR_INICIAL").AsFloat())
                throw db::Abort();
        });

        QVERIFY(model.setData(model.index(2, 2), u"9"_s));
        QCOMPARE(query.RecNo(), 3);
        QCOMPARE(query.State(), db::DataSetState::Edit);
        QVERIFY(model.setCurrentRow(0)); // leaving the row posts it
        QCOMPARE(query.State(), db::DataSetState::Browse);
        query.setRecNo(3);
        QCOMPARE(query.FieldByName(u"VALOR_FINAL").AsFloat(), 9.0);

        // Refused: the record stays in editing and the cursor where it was
        QVERIFY(model.setData(model.index(1, 2), u"0,5"_s));
        QVERIFY(!model.setCurrentRow(3));
        QCOMPARE(query.State(), db::DataSetState::Edit);
        QCOMPARE(query.RecNo(), 2);
        QCOMPARE(model.data(model.index(1, 2)).toString(), u"0,5"_s);

        // Text that is no number goes to the error handler, not through the view: to the
        // application's when the model has none of its own
        {
            testsupport::UnhandledErrorsSpy unhandled;
            QVERIFY(!model.setData(model.index(1, 2), u"cinco"_s));
            QCOMPARE(unhandled.messages.size(), 1);
            QVERIFY2(unhandled.messages.front().contains(u"'cinco'"), qPrintable(unhandled.messages.front()));
        }
        QString error;
        model.setErrorHandler([&](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const db::Error& e) {
                error = e.message();
            }
        });
        QVERIFY(!model.setData(model.index(1, 2), u"cinco"_s));
        QVERIFY2(error.contains(u"'cinco'"), qPrintable(error));

        model.setReadOnly(true);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    }

    void shouldTakeWhatTheUserTypesInAGridWithoutPostingOnEnter()
    {
        testsupport::DbFixture fixture(bandsDdl);
        db::Query query;
        openBands(query);
        db::DataSource model;
        model.setDataSet(&query);
        QTableView view;
        view.setModel(&model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        view.setCurrentIndex(model.index(2, 2)); // "10 Dias", final value 10
        QTest::keyClick(&view, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), u"10"_s);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, u"9,5"_s);
        QTest::keyClick(editor, Qt::Key_Return);

        // The record waits in editing for the rest of its values; the cursor went to it.
        QTRY_COMPARE(query.State(), db::DataSetState::Edit); // the editor commits from the event loop
        QTRY_VERIFY(QApplication::focusWidget() == &view); // editor closed
        QCOMPARE(query.State(), db::DataSetState::Edit);
        QCOMPARE(query.RecNo(), 3);
        QCOMPARE(query.FieldByName(u"VALOR_FINAL").AsFloat(), 9.5);
        QCOMPARE(model.data(model.index(2, 2)).toString(), u"9,5"_s);
    }
};

MP_TEST(TestDataSource)
#include "tst_data_source.moc"
