// The editable grid driven from the keyboard: cells typed and left with Tab, rows added, cancelled
// and deleted, with nothing written on standard error.

#include "db/data_source.h"
#include "db/query.h"
#include "ui/editable_data_grid.h"

#include "db_fixture.h"
#include "focused_window.h"
#include "message_log.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A window with a field and a grid over the bands of FAIXA, edited in memory.
class GridWindow : public QDialog {
public:
    GridWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(grid);
        bands->setDatabaseName(u"Data_Base"_s);
        bands->setSQL(
            { u"SELECT DESCRICAO, VALOR_INICIAL, VALOR_FINAL FROM FAIXA ORDER BY VALOR_INICIAL"_s });
        bands->setCachedUpdates(true);
        bands->declareField(u"DESCRICAO"_s, db::FieldType::String);
        bands->declareField(u"VALOR_INICIAL"_s, db::FieldType::Float);
        bands->declareField(u"VALOR_FINAL"_s, db::FieldType::Float);
        bands->Open();
        source->setDataSet(bands);
        grid->setDataSource(source);
    }

    // "DESCRICAO FIRST-LAST" per row, as the grid shows them.
    QStringList rows() const
    {
        QStringList texts;
        const QAbstractItemModel& model = *grid->model();
        for (int row = 0; row < model.rowCount(); ++row)
            texts << u"%1 %2-%3"_s.arg(model.index(row, 0).data().toString(),
                model.index(row, 1).data().toString(), model.index(row, 2).data().toString());
        return texts;
    }

    // Owned by the window, which goes before them.
    db::Query* bands = new db::Query(this);
    db::DataSource* source = new db::DataSource(this);
    QLineEdit* field = new QLineEdit(this);
    ui::EditableDataGrid* grid = new ui::EditableDataGrid(this);
};

// Presses the keys of SCRIPT on the focused control: steps separated by "|", each a key name
// (Tab, Up, Down, Esc, Ctrl+Del) or a text to type.
void press(const QString& script)
{
    static const QHash<QString, QKeyCombination> keys {
        { u"Tab"_s, Qt::Key_Tab },
        { u"Up"_s, Qt::Key_Up },
        { u"Down"_s, Qt::Key_Down },
        { u"Esc"_s, Qt::Key_Escape },
        { u"Ctrl+Del"_s, QKeyCombination(Qt::ControlModifier, Qt::Key_Delete) },
    };
    for (const QString& step : script.split(u'|')) {
        QWidget* focused = QApplication::focusWidget();
        if (const auto key = keys.constFind(step); key != keys.cend())
            QTest::keyClick(focused, key->key(), key->keyboardModifiers());
        else
            QTest::keyClicks(focused, step);
    }
}

} // namespace

class TestEditableDataGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void init()
    {
        // Any warning but the headless platform's own fails the test.
        QTest::failOnWarning(QRegularExpression(u"^(?!This plugin does not support propagateSizeHints)"_s));
    }

    void shouldEditFromTheKeyboardWithoutWarnings_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a new row typed cell by cell")
            << 2 << u"Down|Longo|Tab|40|Tab|50|Up"_s
            << QStringList { u"À Vista 0-0"_s, u"Curto 1-10"_s, u"Médio 11-30"_s, u"Longo 40-50"_s }
            << QStringList {};
        QTest::newRow("a cell retyped, left with Tab and the row with Down")
            << 0 << u"Hoje|Tab|Down"_s << QStringList { u"Hoje 0-0"_s, u"Curto 1-10"_s, u"Médio 11-30"_s }
            << QStringList {};
        QTest::newRow("Esc cancels a row edited in two cells")
            << 1 << u"Breve|Tab|2|Esc"_s
            << QStringList { u"À Vista 0-0"_s, u"Curto 1-10"_s, u"Médio 11-30"_s } << QStringList {};
        QTest::newRow("Esc drops a new row being typed")
            << 2 << u"Down|Longo|Tab|40|Esc"_s
            << QStringList { u"À Vista 0-0"_s, u"Curto 1-10"_s, u"Médio 11-30"_s } << QStringList {};
        QTest::newRow("Ctrl+Del deletes the row after the confirmation")
            << 1 << u"Ctrl+Del"_s << QStringList { u"À Vista 0-0"_s, u"Médio 11-30"_s }
            << QStringList { ui::EditableDataGrid::deleteQuestion() };
    }

    void shouldEditFromTheKeyboardWithoutWarnings()
    {
        QFETCH(int, startRow);
        QFETCH(QString, keys);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, messages);
        testsupport::DbFixture fixture(
            u"CREATE TABLE FAIXA (DESCRICAO TEXT, VALOR_INICIAL NUMBER, VALOR_FINAL NUMBER);"
            "INSERT INTO FAIXA VALUES ('À Vista', 0, 0);"
            "INSERT INTO FAIXA VALUES ('Curto', 1, 10);"
            "INSERT INTO FAIXA VALUES ('Médio', 11, 30);"_s);
        testsupport::MessageLog log;
        GridWindow window;
        QVERIFY(testsupport::showWithFocusIn(window, window.field));
        QCOMPARE(window.rows().size(), 3);
        // Clicked into the cell: its editor opens with the focus.
        QTest::mouseClick(window.grid->viewport(), Qt::LeftButton, {},
            window.grid->visualRect(window.grid->model()->index(startRow, 0)).center());
        QTRY_VERIFY(window.grid->viewport()->isAncestorOf(QApplication::focusWidget()));

        press(keys);

        QCOMPARE(log.texts(), messages);
        QCOMPARE(window.bands->State(), db::DataSetState::Browse);
        QCOMPARE(window.rows(), rows);
    }
};

MP_TEST(TestEditableDataGrid)
#include "tst_editable_data_grid.moc"
