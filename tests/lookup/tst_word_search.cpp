// The word-search lookup dialogs as their users drive them: a word typed and searched, titles
// clicked, the row chosen with the keys and the mouse.

#include "data/U_Datamodule_Library.h"
#include "db/query.h"
#include "erp_database.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup_fixture.h"
#include "test_locale.h"
#include "test_registry.h"
#include "ui/data_grid.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::ModalUser;

namespace {

// The caller's statement as the report window writes its product lookup.
const auto productQuery = u"SELECT CODIGO, DESCRICAO AS \"Descrição\", UNIDADE FROM PRODUTO"_s;

// Puts WORD in place of the search word, as typing it over the selected text does (the test's
// keyboard types ASCII only), and presses Enter in it.
void searchFor(lookup::WordSearchDialog& dialog, const QString& word)
{
    // The field may still hold the word of an earlier search; insert replaces what is selected.
    dialog.Word_Search->selectAll();
    dialog.Word_Search->insert(word);
    QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
}

// The lines of the dialog's statement that start with PREFIX.
QStringList linesStarting(const lookup::WordSearchDialog& dialog, const QString& prefix)
{
    QStringList lines;
    // An empty result tells that no such line has been written, which is how the tests see whether
    // a search ran.
    for (const QString& line : dialog.Query->SQL()) {
        if (line.startsWith(prefix))
            lines << line;
    }
    return lines;
}

// Both variants are handled through their common base, so one slot can drive either. Open is not
// called that way, hence openVariant below.
std::unique_ptr<lookup::WordSearchDialog> newDialog(bool variant5)
{
    if (variant5)
        return std::make_unique<TF_PesquisaGlobal5>();
    return std::make_unique<TF_PesquisaGlobal2>();
}

// Open of whichever variant DIALOG is.
QVariant openVariant(lookup::WordSearchDialog& dialog, const QString& sql, int resultField, int defaultField,
    int defaultOperator, pgStyle style)
{
    // newDialog makes no other type than these two, so once the first cast fails the static_cast
    // below is valid. Handing in another subclass would need a branch of its own.
    if (auto* variant5 = dynamic_cast<TF_PesquisaGlobal5*>(&dialog))
        return variant5->Open(sql, resultField, defaultField, defaultOperator, style);
    return static_cast<TF_PesquisaGlobal2&>(dialog).Open(
        sql, resultField, defaultField, defaultOperator, style);
}

QStringList descriptions(const lookup::WordSearchDialog& dialog)
{
    return testsupport::columnTexts(*dialog.DBGrid1, 1);
}

// Suppliers with names longer than a default column, as the report window's supplier lookup lists them.
QString suppliersDdl()
{
    return u"CREATE TABLE FORNECEDOR (CODIGO NUMBER, NOME VARCHAR2(60), CIDADE VARCHAR2(40));"
           "INSERT INTO FORNECEDOR VALUES (1, 'Márcio Gonçalves de Albuquerque Figueiredo', 'Campo Grande');"
           "INSERT INTO FORNECEDOR VALUES (2, 'Agropecuária Três Irmãos do Pantanal Ltda', 'Aquidauana');"
           "INSERT INTO FORNECEDOR VALUES (3, 'Ana', 'Dourados');"_s;
}

// What a column of GRID needs to show its title and its texts whole; hidden columns need nothing.
int neededWidth(const QTableView& grid, int column)
{
    if (grid.isColumnHidden(column))
        return 0;
    // QTableView makes sizeHintForColumn protected, while QAbstractItemView has it public, so the
    // call goes through the base reference; it is virtual and still runs the table's own.
    const QAbstractItemView& view = grid;
    return std::max(view.sizeHintForColumn(column), grid.horizontalHeader()->sectionSizeHint(column));
}

} // namespace

// The test slots share one shape: a database, a dialog and a ModalUser are set up first, then Open
// runs the ModalUser's lambda and returns when the dialog has closed. The lambda stores what it
// sees, and the checks come after Open, because a failing check inside it would leave just the
// lambda.
class TestWordSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void shouldSearchAsTheReportWindowDoes_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QVariant>("result");
        // The search is by beginning, so Carne de boi is not found. The dialog stays open with two
        // matches and is then cancelled, hence the null result.
        QTest::newRow("two matches stay open on the first")
            << u"boi"_s << QStringList { u"Boi gordo"_s, u"Boi magro"_s } << QVariant();
        // A single match makes the search confirm by itself: Open returns code 3 with no key
        // pressed after the search.
        QTest::newRow("one match closes with its code")
            << u"vac"_s << QStringList { u"Vaca"_s } << QVariant(3.0);
    }

    void shouldSearchAsTheReportWindowDoes()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, found);
        QFETCH(QVariant, result);
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal5 dialog;
        QStringList shown;
        QString current;
        QString whereLine;
        bool openAfterSearch = false;
        ModalUser user([&](QDialog&) {
            searchFor(dialog, word);
            // Taken before the Escape below, which is sent just when the search has left the
            // dialog open.
            openAfterSearch = dialog.isVisible();
            shown = descriptions(dialog);
            current = dialog.Query->FieldByName(u"Descrição").AsString();
            // Joining with a bar makes a second WHERE line show up in the comparison.
            whereLine = linesStarting(dialog, u"WHERE"_s).join(u'|');
            if (dialog.isVisible())
                QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
        });

        // Field numbers count from 1: CODIGO is the result and "Descrição" the column searched.
        // Comparison 1 is Iniciado in this variant.
        const QVariant chosen = dialog.Open(productQuery, 1, 2, 1, pgWordSearch);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        // In '%1%' the placeholder is %1 and the last % is the LIKE wildcard, so boi gives 'BOI%'.
        // The word is in upper case to match UPPER around the column.
        QCOMPARE(whereLine, u"WHERE UPPER(\"Descrição\") LIKE '%1%' "_s.arg(word.toUpper()));
        QCOMPARE(shown, found);
        QCOMPARE(openAfterSearch, found.size() > 1);
        QCOMPARE(current, found.first());
        QCOMPARE(chosen, result);
    }

    void shouldSizeTheColumnsToTheDialogAndTheirTexts_data()
    {
        QTest::addColumn<bool>("variant5");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("statement");
        const auto suppliers = u"SELECT CODIGO, NOME AS \"Nome\", CIDADE FROM FORNECEDOR"_s;
        QTest::newRow("variant 5 as it opens") << true << u"none"_s << suppliers;
        QTest::newRow("variant 2 as it opens") << false << u"none"_s << suppliers;
        QTest::newRow("variant 5 sorted by a title") << true << u"sort"_s << suppliers;
        // The word a is in all three names, so the search keeps the three rows that are checked
        // below.
        QTest::newRow("variant 2 after a search") << false << u"search"_s << suppliers;
        // The hidden column must take no width, so the other two have to fill the grid.
        QTest::newRow("variant 5 with a hidden ROWID column")
            << true << u"none"_s
            << u"SELECT CODIGO, NOME AS \"Nome\", 'AAAA' || CODIGO AS \"ROWID\" FROM FORNECEDOR"_s;
    }

    void shouldSizeTheColumnsToTheDialogAndTheirTexts()
    {
        QFETCH(bool, variant5);
        QFETCH(QString, action);
        QFETCH(QString, statement);
        testsupport::DbFixture fixture(suppliersDdl());
        const auto dialog = newDialog(variant5);
        int rows = 0;
        QStringList cut;
        int columnsWidth = 0;
        int gridWidth = 0;
        ModalUser user([&](QDialog&) {
            if (action == u"sort"_s)
                testsupport::clickTitle(*dialog->DBGrid1, 1);
            else if (action == u"search"_s)
                searchFor(*dialog, u"a"_s);
            // The action comes first, so the widths measured are those left after the sort or
            // search has run its query.
            const ui::DataGrid& grid = *dialog->DBGrid1;
            rows = grid.model()->rowCount();
            for (int column = 0; column < grid.model()->columnCount(); ++column) {
                // Gathers the titles of columns too narrow for their content, so a failure names
                // them. A hidden column has width 0 and needs 0, and so passes.
                if (grid.columnWidth(column) < neededWidth(grid, column))
                    cut << grid.model()->headerData(column, Qt::Horizontal).toString();
                if (!grid.isColumnHidden(column))
                    columnsWidth += grid.columnWidth(column);
            }
            // The viewport leaves out the frame and any vertical scroll bar, so it is the width
            // the columns have to themselves.
            gridWidth = grid.viewport()->width();
        });

        // "Contendo": the first comparison of variant 2, the third of variant 5
        openVariant(*dialog, statement, 1, 2, variant5 ? 3 : 1, pgWordSearch);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(rows, 3);
        QCOMPARE(cut, QStringList());
        // The texts are short enough to fit: the columns fill the grid, no more.
        QCOMPARE(columnsWidth, gridWidth);
    }

    void shouldFindAWordWithASingleQuoteAsText()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal2 dialog;
        QStringList shown;
        ModalUser user([&](QDialog&) {
            // Typed in lower case with its accent: the literal has to hold D''Á, quote doubled and
            // letter raised, to match UPPER of Pé d'água.
            searchFor(dialog, u"d'á"_s);
            shown = descriptions(dialog);
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        });

        // Comparison 1 is Contendo in this variant, so the word may stand anywhere in the
        // description.
        const QVariant chosen = dialog.Open(productQuery, 1, 2, 1, pgWordSearch);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(shown, QStringList { u"Pé d'água"_s });
        QCOMPARE(chosen, QVariant(5.0));
    }

    void shouldReplaceTheWhereLineWhenSearchingAgain()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal2 dialog;
        QStringList first;
        QStringList second;
        QStringList whereLines;
        ModalUser user([&](QDialog&) {
            searchFor(dialog, u"boi"_s);
            first = descriptions(dialog);
            // vaca shares no row with boi, so a first condition that had stayed on would leave the
            // second search empty.
            searchFor(dialog, u"vaca"_s);
            second = descriptions(dialog);
            whereLines = linesStarting(dialog, u"WHERE"_s);
        });

        dialog.Open(productQuery, 1, 2, 1, pgWordSearch);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(first, (QStringList { u"Boi gordo"_s, u"Boi magro"_s, u"Carne de boi"_s }));
        QCOMPARE(second, QStringList { u"Vaca"_s });
        QCOMPARE(whereLines, QStringList { u"WHERE UPPER(\"Descrição\") LIKE '%VACA%' "_s });
    }

    void shouldKeepTheSearchWhenSortingAndTheOrderWhenSearching()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal2 dialog;
        QStringList searched;
        QStringList sorted;
        QStringList searchedAgain;
        ModalUser user([&](QDialog&) {
            // The rows holding an o come in table order, codes 1, 2, 4 and 6, with Novilha before
            // Carne de boi; the sort swaps these two.
            searchFor(dialog, u"o"_s);
            searched = descriptions(dialog);
            testsupport::clickTitle(*dialog.DBGrid1, 1);
            sorted = descriptions(dialog);
            // The letter i is in the same four descriptions, so the list can differ from the
            // sorted one just by losing the order.
            searchFor(dialog, u"i"_s);
            searchedAgain = descriptions(dialog);
        });

        dialog.Open(productQuery, 1, 2, 1, pgWordSearch);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(searched, (QStringList { u"Boi gordo"_s, u"Boi magro"_s, u"Novilha"_s, u"Carne de boi"_s }));
        QCOMPARE(sorted, (QStringList { u"Boi gordo"_s, u"Boi magro"_s, u"Carne de boi"_s, u"Novilha"_s }));
        QCOMPARE(
            searchedAgain, (QStringList { u"Boi gordo"_s, u"Boi magro"_s, u"Carne de boi"_s, u"Novilha"_s }));
    }

    void shouldSortAscendingEachTimeATitleIsClicked()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal5 dialog;
        const QStringList ascending { u"Boi gordo"_s, u"Boi magro"_s, u"Carne de boi"_s, u"Novilha"_s,
            u"Pé d'água"_s, u"Vaca"_s };
        QStringList once;
        QStringList twice;
        QStringList orderLines;
        ModalUser user([&](QDialog&) {
            testsupport::clickTitle(*dialog.DBGrid1, 1);
            once = descriptions(dialog);
            // The same title again gives the same order: the line written has no direction, unlike
            // the global search dialog, where a second click turns the order round.
            testsupport::clickTitle(*dialog.DBGrid1, 1);
            twice = descriptions(dialog);
            orderLines = linesStarting(dialog, u"ORDER BY"_s);
        });

        dialog.Open(productQuery, 1, 2, 1, pgSingle);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(once, ascending);
        QCOMPARE(twice, ascending);
        QCOMPARE(orderLines, QStringList { u"ORDER BY \"Descrição\""_s });
    }

    void shouldOrderByTheCallersColumnFirst()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal5 dialog;
        QStringList units;
        // The dialog is just read: the order has to be there without a click. In table order the
        // units are KG, KG, KG, UN, UN, KG.
        ModalUser user([&](QDialog&) { units = testsupport::columnTexts(*dialog.DBGrid1, 2); });

        // The blanks around the name are trimmed before it is quoted, so the line reads "UNIDADE".
        dialog.Open(productQuery, 1, 2, 1, pgSingle, u" UNIDADE "_s);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(units, (QStringList { u"KG"_s, u"KG"_s, u"KG"_s, u"KG"_s, u"UN"_s, u"UN"_s }));
        // Entries 0 to 2 hold the caller's statement, 3 and 4 are the two markers, as no search
        // line is set, and 5 is the order. value gives an empty text if the entry is absent, where
        // at would assert.
        QCOMPARE(dialog.Query->SQL().value(5), u"ORDER BY \"UNIDADE\""_s);
    }

    void shouldKeepARowidColumnOutOfTheListAndTheGrid_data()
    {
        QTest::addColumn<bool>("variant5");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<bool>("rowidShown");
        QTest::newRow("variant 5 hides it") << true << QStringList { u"CODIGO"_s, u"DESCRICAO"_s } << false;
        QTest::newRow("variant 2 shows it")
            << false << QStringList { u"ROWID"_s, u"CODIGO"_s, u"DESCRICAO"_s } << true;
    }

    void shouldKeepARowidColumnOutOfTheListAndTheGrid()
    {
        QFETCH(bool, variant5);
        QFETCH(QStringList, listed);
        QFETCH(bool, rowidShown);
        testsupport::DbFixture fixture(testsupport::productsDdl());
        const auto dialog = newDialog(variant5);
        QStringList items;
        QString chosenColumn;
        bool shown = false;
        int rows = 0;
        ModalUser user([&](QDialog&) {
            for (int index = 0; index < dialog->ComboBox1->count(); ++index)
                items << dialog->ComboBox1->itemText(index);
            chosenColumn = dialog->ComboBox1->currentText();
            rows = dialog->DBGrid1->model()->rowCount();
            shown = !dialog->DBGrid1->isColumnHidden(0);
        });
        const auto statement = u"SELECT 'AAAA' || CODIGO AS \"ROWID\", CODIGO, DESCRICAO FROM PRODUTO"_s;

        // The default column, the third, counts the ROWID column
        openVariant(*dialog, statement, 2, 3, 1, pgWordSearch);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(rows, 6);
        QCOMPARE(items, listed);
        // Both variants must pick the same column although it is second in the list of variant 5
        // and third in that of variant 2, so leaving ROWID out has to shift the choice by one.
        QCOMPARE(chosenColumn, u"DESCRICAO"_s);
        QCOMPARE(shown, rowidShown);
    }

    void shouldSearchAnEmptyWordOnEnterThoughTheButtonIsDisabled()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal5 dialog;
        bool buttonEnabled = true;
        QStringList whereLines;
        int rows = 0;
        ModalUser user([&](QDialog&) {
            // Clearing the field disables the button, yet Enter in the field still searches.
            // Iniciado with nothing typed leaves the pattern %, which all six descriptions match,
            // and with more than one match the dialog stays open.
            dialog.Word_Search->clear();
            buttonEnabled = dialog.B_Localiza->isEnabled();
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
            whereLines = linesStarting(dialog, u"WHERE"_s);
            rows = dialog.Query->RecordCount();
        });

        dialog.Open(productQuery, 1, 2, 1, pgWordSearch);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QVERIFY(!buttonEnabled);
        QCOMPARE(whereLines, QStringList { u"WHERE UPPER(\"Descrição\") LIKE '%' "_s });
        QCOMPARE(rows, 6);
    }

    void shouldAnswerTheKeysOfItsMenus_data()
    {
        QTest::addColumn<bool>("variant5");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        // Three outcomes are told apart below: search writes a WHERE line and leaves the dialog
        // open, OK closes it with the current row's code, cancel closes it with null.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("2: Enter in the grid confirms")
            << false << u"grid"_s << int(Qt::Key_Return) << u"OK"_s;
        QTest::newRow("2: Esc in the grid cancels")
            << false << u"grid"_s << int(Qt::Key_Escape) << u"cancel"_s;
        QTest::newRow("2: F3 in the grid searches") << false << u"grid"_s << int(Qt::Key_F3) << u"search"_s;
        QTest::newRow("2: Enter in the word searches")
            << false << u"word"_s << int(Qt::Key_Return) << u"search"_s;
        // The variants differ here: Enter in the column list searches in 2 but confirms in 5.
        QTest::newRow("2: Enter in the column list searches")
            << false << u"columns"_s << int(Qt::Key_Return) << u"search"_s;
        QTest::newRow("5: Enter in the column list confirms")
            << true << u"columns"_s << int(Qt::Key_Return) << u"OK"_s;
        QTest::newRow("5: Enter on a case option confirms")
            << true << u"case"_s << int(Qt::Key_Return) << u"OK"_s;
        QTest::newRow("5: Enter in the word searches")
            << true << u"word"_s << int(Qt::Key_Return) << u"search"_s;
        // The keypad's Enter is another key code than Return, so it needs a row of its own.
        QTest::newRow("5: keypad Enter in the word searches")
            << true << u"word"_s << int(Qt::Key_Enter) << u"search"_s;
        QTest::newRow("5: F3 in the word searches") << true << u"word"_s << int(Qt::Key_F3) << u"search"_s;
        QTest::newRow("5: Esc in the word cancels")
            << true << u"word"_s << int(Qt::Key_Escape) << u"cancel"_s;
        QTest::newRow("5: Enter in the grid confirms") << true << u"grid"_s << int(Qt::Key_Return) << u"OK"_s;
    }

    void shouldAnswerTheKeysOfItsMenus()
    {
        QFETCH(bool, variant5);
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        testsupport::DbFixture fixture(testsupport::productsDdl());
        const auto dialog = newDialog(variant5);
        bool searched = false;
        bool open = false;
        ModalUser user([&](QDialog&) {
            // With Iniciado, boi has two matches. A word with one match would make variant 5 close
            // by itself, and a search would look like a confirmation.
            dialog->Word_Search->setText(u"boi"_s);
            // Row 1 has code 2, so a confirmed result cannot be mistaken for the first row, where
            // the grid might stand anyway.
            dialog->DBGrid1->setCurrentIndex(dialog->DBGrid1->model()->index(1, 0));
            QWidget* target = control == u"grid"_s ? static_cast<QWidget*>(dialog->DBGrid1)
                : control == u"word"_s             ? static_cast<QWidget*>(dialog->Word_Search)
                : control == u"columns"_s          ? static_cast<QWidget*>(dialog->ComboBox1)
                                                   : static_cast<QWidget*>(dialog->RadioMinuscula);
            QTest::keyClick(target, Qt::Key(key));
            searched = !linesStarting(*dialog, u"WHERE"_s).isEmpty();
            open = dialog->isVisible();
        });

        // "Iniciado" is the second comparison of variant 2 and the first of variant 5
        const int iniciado = variant5 ? 1 : 2;
        const QVariant chosen = openVariant(*dialog, productQuery, 1, 2, iniciado, pgWordSearch);

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(searched, outcome == u"search"_s);
        QCOMPARE(open, outcome == u"search"_s);
        // After a search the ModalUser closes the open dialog as a cancel, so Open returns null
        // there too.
        QCOMPARE(chosen, outcome == u"OK"_s ? QVariant(2.0) : QVariant());
    }

    void shouldConfirmTheRowDoubleClicked()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal2 dialog;
        ModalUser user([&](QDialog&) {
            // Row 3 is the product with code 4. The single click makes it current, then the double
            // click confirms it.
            const QRect cell = dialog.DBGrid1->visualRect(dialog.DBGrid1->model()->index(3, 1));
            QTest::mouseClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        });

        QCOMPARE(dialog.Open(productQuery, 1, 2, 1, pgSingle), QVariant(4.0));
    }

    void shouldStartUnfilteredWithThePreviousWord()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal5 dialog;
        QString word;
        QString selected;
        int rows = 0;
        {
            // Ends before the second ModalUser is made, because its destructor clears the handlers
            // they share. The two matches of boi leave the dialog open, so ModalUser closes it
            // without a choice.
            ModalUser user([&](QDialog&) { searchFor(dialog, u"boi"_s); });
            dialog.Open(productQuery, 1, 2, 1, pgWordSearch);
        }
        ModalUser user([&](QDialog&) {
            word = dialog.Word_Search->text();
            selected = dialog.Word_Search->selectedText();
            // All six rows are expected: the word is kept and selected for overtyping, but the
            // earlier filter is not applied.
            rows = dialog.Query->RecordCount();
        });

        dialog.Open(productQuery, 1, 2, 1, pgWordSearch);

        QCOMPARE(word, u"boi"_s);
        QCOMPARE(selected, u"boi"_s);
        QVERIFY(dialog.B_Localiza->isEnabled());
        QCOMPARE(rows, 6);
        // Open writes the statement anew, without the line the first run had put in.
        QVERIFY(linesStarting(dialog, u"WHERE"_s).isEmpty());
    }

    void shouldShowTheGridInTheDataModulesStyles()
    {
        // Given the module's data module over an ERP database with two species
        testsupport::ErpDatabase database;
        database.exec(
            u"INSERT INTO \"KELVO_PEC.ESPECIE_GADO\" (ID_ESPECIE_GADO, DESCRICAO) VALUES (10, 'BOVINO');"
            "INSERT INTO \"KELVO_PEC.ESPECIE_GADO\" (ID_ESPECIE_GADO, DESCRICAO) VALUES (11, 'BUBALINO');"_s);
        data::TDataModule_Library dataModule(database.settings());
        // The global has to be set before the dialog opens, and points to a local of this slot.
        DataModule_Library = &dataModule;
        TF_PesquisaGlobal5 dialog;
        int rows = 0;
        QPalette palette;
        QString family;
        ModalUser user([&](QDialog&) {
            rows = dialog.Query->RecordCount();
            palette = dialog.DBGrid1->palette();
            family = dialog.DBGrid1->font().family();
        });

        dialog.Open(
            u"SELECT ID_ESPECIE_GADO, DESCRICAO FROM KELVO_PEC.ESPECIE_GADO"_s, 1, 2, 1, pgWordSearch);
        // Reset before the first check: a failing QVERIFY returns at once and would leave the
        // global pointing at a destroyed local.
        DataModule_Library = nullptr;

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        // No DbFixture is set up here, so the two species show that the dialog queried the data
        // module's database.
        QCOMPARE(rows, 2);
        QCOMPARE(palette.color(QPalette::Highlight), QColor(0x0A, 0x24, 0x6A));
        QCOMPARE(palette.color(QPalette::AlternateBase), QColor(0xF1, 0xF0, 0xED));
        QCOMPARE(family, u"Verdana"_s);
    }

    void shouldOfferNoSearchInSingleStyle()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal5 dialog;
        // These flags start as true, against the expected values, so a lambda that never ran would
        // fail the checks.
        bool searchAreaShown = true;
        bool searchButtonShown = true;
        bool searchItemEnabled = true;
        ModalUser user([&](QDialog&) {
            searchAreaShown = dialog.Panel1->isVisible();
            searchButtonShown = dialog.B_Localiza->isVisible();
            searchItemEnabled = dialog.Pesquisar1->isEnabled();
            // The key of the disabled item is pressed as well: no WHERE line may come of it.
            QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
        });

        dialog.Open(productQuery, 1, 2, 1, pgSingle);

        QVERIFY(!searchAreaShown);
        QVERIFY(!searchButtonShown);
        QVERIFY(!searchItemEnabled);
        QVERIFY(linesStarting(dialog, u"WHERE"_s).isEmpty());
    }
};

MP_TEST(TestWordSearch)
#include "tst_word_search.moc"
