// The consultation base window: "&Localizar" lets the focused field finish first, and a click on
// a grid's column title orders the grid's query by that column.

#include "forms/C_Consult_Form5.h"

#include "controls/NumEdit.h"
#include "data/siLangDispatcher.h"
#include "db/data_source.h"
#include "db/query.h"
#include "ui/application_errors.h"

#include "db_fixture.h"

#include "focused_window.h"
#include "test_registry.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The codes are inserted in ascending order but the names are not, so an order by name (Couro,
// Osso, Sebo) differs visibly from the order of insertion.
const auto productsDdl = u"CREATE TABLE PRODUTO (CODIGO NUMBER, NOME VARCHAR2(30));"
                         "INSERT INTO PRODUTO VALUES (1, 'Sebo');"
                         "INSERT INTO PRODUTO VALUES (2, 'Couro');"
                         "INSERT INTO PRODUTO VALUES (3, 'Osso');"_s;
const auto productsSql = u"SELECT CODIGO, NOME FROM PRODUTO"_s;
// Both markers are SQL comments on lines of their own, so they mark places in the query without
// changing its result.
const auto whereMarker = u"/* Clausula WHERE */"_s;
const auto orderByMarker = u"/* Clausula ORDER BY */"_s;

// A consultation window over a query of products, with a code field to locate by.
class ProductsWindow : public TF_Consult_Form5 {
public:
    // The query is prepared but not opened, so a test that never opens it can do without a
    // database fixture.
    explicit ProductsWindow(const QStringList& sql = { productsSql })
    {
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL(sql);
        source.setDataSet(&query);
        grid->setModel(&source);
        formLayout()->addWidget(code);
        formLayout()->addWidget(grid);
        bindTitleClick(*grid);
        // The exit handler runs inside Qt's signal delivery, through which an exception must not
        // travel. The guard catches it and passes it to the application's error handler, where the
        // tests collect it.
        connect(code, &TNumEdit::OnExit, this, [this] { ui::guard([this] { codeExit(); }); });
    }

    void B_LocalizaClick() override
    {
        // The base class goes first because it makes the focused field finish, and that runs
        // codeExit() and refreshes lookedUp. After typing 3, lookedUp changes from -1 to 3 and
        // only then is it recorded; the other way round, -1 would be.
        TF_Consult_Form5::B_LocalizaClick();
        located.append(lookedUp);
    }

    // The column title as the user clicks it.
    void clickTitle(int column)
    {
        // The click goes to the header's viewport, which is what receives mouse events in a scroll
        // area. It aims at the middle of the section, since a press near an edge could start a
        // resize: a section at 100 with width 80 is clicked at 140.
        QHeaderView* header = grid->horizontalHeader();
        const QPoint middle(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    QStringList column(int field)
    {
        // This walks the query itself and leaves it at the end, so the current row is lost. The
        // field index counts from zero: 0 is CODIGO and 1 is NOME.
        QStringList values;
        for (query.First(); !query.Eof(); query.Next())
            values.append(query.Fields(field).AsString());
        return values;
    }

    // The source refers to the query, so the query is declared first and destroyed last. The two
    // widgets below are children of the window, which deletes them.
    db::Query query;
    db::DataSource source;
    TNumEdit* code = new TNumEdit(this);
    QTableView* grid = new QTableView(this);
    bool exitFails = false;
    // The value -1 means that no exit has completed, so locating too early shows up as -1 in the
    // list.
    long double lookedUp = -1;
    QList<long double> located;

private:
    void codeExit()
    {
        // The throw comes before the assignment, so a failed exit leaves lookedUp as it was.
        if (exitFails)
            throw std::runtime_error("Produto não cadastrado");
        lookedUp = code->Value();
    }
};

} // namespace

// Errors raised while an event is handled cannot reach a test as exceptions. The handler installed
// for each test gathers their messages in m_errors, and the tests check that list, often to prove
// that it is empty.
class TestConsultForm5 : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_errors.clear();
        ui::ApplicationErrors::setHandler(
            [this](const std::exception& error) { m_errors.append(QString::fromUtf8(error.what())); });
    }
    // The handler captures this object, so it must not stay installed after the test.
    void cleanup() { ui::ApplicationErrors::setHandler({}); }

    void shouldOfferItsButtons()
    {
        ProductsWindow window;
        QCOMPARE(window.B_Sair->toolTip(), u"Fechar a janela"_s);
        QCOMPARE(window.B_Localiza->text(), u"&Localizar"_s);
        QCOMPARE(window.B_Localiza->toolTip(), u"Localiza um registro"_s);
        QCOMPARE(window.b_detalhe->text(), u"&Detalhes"_s);
        QCOMPARE(window.b_imprime->toolTip(), u"Imprimir os dados da consulta"_s);
        QCOMPARE(window.b_grafico->text(), u"&Gráfico"_s);
        // Before show() every child reports itself as not visible, so the check on b_grafico would
        // prove nothing without it.
        window.show();
        QVERIFY(window.B_Localiza->isVisible());
        QVERIFY(!window.b_grafico->isVisible());
    }

    void shouldTranslateTheTextsOfEachBaseWindow_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sair");
        QTest::addColumn<QString>("sairHint");
        QTest::addColumn<QString>("localiza");
        QTest::newRow("Spanish") << 2 << u"<Insertar un Título>"_s << u"&Salir"_s << u"Cerrar la ventana"_s
                                 << u"&Localizar"_s;
        QTest::newRow("English") << 3 << u"<Insert a Title>"_s << u"&Close"_s << u"Close the window"_s
                                 << u"&Find"_s;
        QTest::newRow("back to Portuguese")
            << 1 << u"<Inserir um Título>"_s << u"&Sair"_s << u"Fechar a janela"_s << u"&Localizar"_s;
    }

    void shouldTranslateTheTextsOfEachBaseWindow()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, sair);
        QFETCH(QString, sairHint);
        QFETCH(QString, localiza);
        data::TsiLangDispatcher dispatcher;
        ProductsWindow window;
        // The window first gets a language other than the one under test: 2 when the row asks for
        // 1, otherwise 1. The row for Portuguese thus checks a real change back and not the texts
        // the window was built with.
        dispatcher.setActiveLanguage(language == 1 ? 2 : 1);

        dispatcher.setActiveLanguage(language);

        // The application hands the language change to its windows as a posted event.
        QTRY_COMPARE(window.windowTitle(), title);
        // Once the title has changed, the other texts are compared without polling, so they must
        // change in the same step.
        QCOMPARE(window.B_Sair->text(), sair);
        // The consultation window's own hint, not the single-record window's "Fechar a tela".
        QCOMPARE(window.B_Sair->toolTip(), sairHint);
        QCOMPARE(window.B_Localiza->text(), localiza);
    }

    void shouldLetTheFocusedFieldFinishBeforeLocating()
    {
        testsupport::DbFixture fixture(productsDdl);
        ProductsWindow window;
        // The field needs real focus, because finishing it is what triggers the exit under test.
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        QTest::keyClicks(window.code, u"3"_s);

        QTest::mouseClick(window.B_Localiza, Qt::LeftButton);

        // Exactly one entry is expected: -1 would mean locating before the exit, and a second
        // entry locating twice.
        QCOMPARE(window.located, QList<long double> { 3 });
        QVERIFY(m_errors.isEmpty());
    }

    void shouldNotLocateWhenTheFieldsExitFails()
    {
        ProductsWindow window;
        window.exitFails = true;
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        QTest::keyClicks(window.code, u"9"_s);

        QTest::mouseClick(window.B_Localiza, Qt::LeftButton);

        // The failure is reported once, and locating is given up instead of going on with an old
        // value.
        QCOMPARE(m_errors, QStringList { u"Produto não cadastrado"_s });
        QVERIFY(window.located.isEmpty());
    }

    void shouldOrderByTheClickedTitle_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("sqlAfter");
        QTest::addColumn<QStringList>("names");

        // The original text stays untouched at the top, and both markers are added even though
        // there is no WHERE part to mark.
        QTest::newRow("no markers: both markers and the order appended")
            << QStringList { productsSql } << 1
            << QStringList { productsSql, whereMarker, orderByMarker, u"ORDER BY \"NOME\""_s }
            << QStringList { u"Couro"_s, u"Osso"_s, u"Sebo"_s };
        // The filter line between the markers has to survive. It removes code 1 (Sebo), so
        // ordering by code leaves Couro (2) and Osso (3).
        QTest::newRow("markers of an earlier sort: only the ORDER BY part replaced")
            << QStringList { productsSql, whereMarker, u"WHERE CODIGO > 1"_s, orderByMarker,
                   u"ORDER BY \"NOME\""_s }
            << 0
            << QStringList { productsSql, whereMarker, u"WHERE CODIGO > 1"_s, orderByMarker,
                   u"ORDER BY \"CODIGO\""_s }
            << QStringList { u"Couro"_s, u"Osso"_s };
        // A marker at index 0 is treated as not found, so a second ORDER BY marker is appended and
        // the first one stays where it was.
        QTest::newRow("the marker on the first line counts as none")
            << QStringList { orderByMarker, productsSql } << 1
            << QStringList { orderByMarker, productsSql, whereMarker, orderByMarker, u"ORDER BY \"NOME\""_s }
            << QStringList { u"Couro"_s, u"Osso"_s, u"Sebo"_s };
        // The field is named NOME "P". Each quote inside it is doubled and the whole is quoted
        // once more, which gives "NOME ""P""".
        QTest::newRow("a field name with a double quote: doubled inside the quotes")
            << QStringList { u"SELECT CODIGO, NOME AS \"NOME \"\"P\"\"\" FROM PRODUTO"_s } << 1
            << QStringList { u"SELECT CODIGO, NOME AS \"NOME \"\"P\"\"\" FROM PRODUTO"_s, whereMarker,
                   orderByMarker, u"ORDER BY \"NOME \"\"P\"\"\""_s }
            << QStringList { u"Couro"_s, u"Osso"_s, u"Sebo"_s };
    }

    void shouldOrderByTheClickedTitle()
    {
        QFETCH(QStringList, sql);
        QFETCH(int, column);
        QFETCH(QStringList, sqlAfter);
        QFETCH(QStringList, names);

        // The fixture is declared before the window and therefore outlives it.
        testsupport::DbFixture fixture(productsDdl);
        ProductsWindow window(sql);
        window.query.Open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCursor* cursorWhileOpening = nullptr;
        Qt::CursorShape shapeWhileOpening = Qt::ArrowCursor;
        // The callback is set after the first Open(), so it sees only the reopening that the click
        // causes. It copies the shape, because the override cursor may be gone once the click
        // returns.
        window.query.setAfterOpen([&](db::Query&) {
            cursorWhileOpening = QGuiApplication::overrideCursor();
            if (cursorWhileOpening)
                shapeWhileOpening = cursorWhileOpening->shape();
        });

        window.clickTitle(column);

        // Errors are compared first, so a failing query shows its message instead of just a wrong
        // row count.
        QCOMPARE(m_errors, QStringList {});
        QCOMPARE(window.query.SQL(), sqlAfter);
        QVERIFY(window.query.Active());
        QCOMPARE(window.source.rowCount(), names.size());
        QCOMPARE(window.column(1), names);
        // The pointer is only tested for null here and must not be dereferenced, as the cursor it
        // pointed to has been removed.
        QVERIFY(cursorWhileOpening);
        QCOMPARE(shapeWhileOpening, Qt::WaitCursor);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void shouldReplaceOnlyTheOrderOnASecondClick()
    {
        testsupport::DbFixture fixture(productsDdl);
        ProductsWindow window;
        window.query.Open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The first click appends the markers and the second has to find them again. The text
        // stays at four lines, with only the last one changed from NOME to CODIGO.
        window.clickTitle(1);
        window.clickTitle(0);

        QCOMPARE(window.query.SQL(),
            (QStringList { productsSql, whereMarker, orderByMarker, u"ORDER BY \"CODIGO\""_s }));
        QCOMPARE(window.column(0), (QStringList { u"1"_s, u"2"_s, u"3"_s }));
    }

    void shouldRestoreTheCursorWhenTheQueryFails()
    {
        testsupport::DbFixture fixture(productsDdl);
        ProductsWindow window;
        window.query.Open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The table disappears after the query was opened successfully, so the failure can only
        // come from the reopening that the click causes.
        fixture.exec(u"DROP TABLE PRODUTO;"_s);

        window.clickTitle(1);

        QCOMPARE(m_errors.size(), 1);
        // After the failure the query stays closed, and the wait cursor must not be left behind.
        QVERIFY(!window.query.Active());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

private:
    QStringList m_errors;
};

MP_TEST(TestConsultForm5)
#include "tst_consult_form5.moc"
