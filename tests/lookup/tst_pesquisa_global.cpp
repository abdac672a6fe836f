// The global search dialog as its users drive it: a word bound to the caller's WordSearch
// parameter, titles clicked to sort up and down, a row chosen or the dialog cancelled.

#include "data/siLangDispatcher.h"
#include "db/query.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup_fixture.h"
#include "test_locale.h"
#include "test_registry.h"
#include "ui/data_grid.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using testsupport::ModalUser;

namespace {

// The caller's statement: the upper-cased description compared with the pattern.
const QStringList products { u"SELECT CODIGO, DESCRICAO"_s, u"FROM PRODUTO"_s,
    u"WHERE UPPER(DESCRICAO) LIKE :WordSearch"_s };

// Called before each Open. ResultField counts columns from 1, so Open returns CODIGO, and
// WordSearch turns the search area on; tests that want it off clear the flag afterwards.
void prepare(TF_PesquisaGlobal& dialog, const QStringList& statement = products)
{
    dialog.Query->setSQL(statement);
    dialog.ResultField = 1;
    dialog.WordSearch = true;
}

QStringList descriptions(const TF_PesquisaGlobal& dialog)
{
    // Model columns count from 0, so 1 is DESCRICAO here, while ResultField and GetResults count
    // from 1.
    return testsupport::columnTexts(*dialog.DBGrid1, 1);
}

// Makes ROW the grid's current row with a click on it.
void clickRow(TF_PesquisaGlobal& dialog, int row)
{
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the grid.
    const QRect cell = dialog.DBGrid1->visualRect(dialog.DBGrid1->model()->index(row, 1));
    QTest::mouseClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestPesquisaGlobal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void shouldBindThePatternOfTheModeAndWord_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("contained, trimmed and upper-cased")
            << u"RadioButton1"_s << u" boi "_s << u"%BOI%"_s
            << QStringList { u"Boi gordo"_s, u"Boi magro"_s, u"Carne de boi"_s };
        // Carne de boi contains the word but does not start with it, so it is missing here and is
        // the only row for the ending mode.
        QTest::newRow("starting") << u"RadioButton2"_s << u"boi"_s << u"BOI%"_s
                                  << QStringList { u"Boi gordo"_s, u"Boi magro"_s };
        QTest::newRow("ending") << u"RadioButton3"_s << u"boi"_s << u"%BOI"_s
                                << QStringList { u"Carne de boi"_s };
        // Upper-casing has to cover accented letters on both sides: the word becomes D'Á, and the
        // statement's UPPER turns the stored text into PÉ D'ÁGUA.
        QTest::newRow("a single quote is searched for as text")
            << u"RadioButton1"_s << u"d'á"_s << u"%D'Á%"_s << QStringList { u"Pé d'água"_s };
        QTest::newRow("empty word starting: every row")
            << u"RadioButton2"_s << QString() << u"%"_s
            << QStringList { u"Boi gordo"_s, u"Boi magro"_s, u"Vaca"_s, u"Novilha"_s, u"Pé d'água"_s,
                   u"Carne de boi"_s };
        QTest::newRow("empty word ending: every row")
            << u"RadioButton3"_s << QString() << u"%"_s
            << QStringList { u"Boi gordo"_s, u"Boi magro"_s, u"Vaca"_s, u"Novilha"_s, u"Pé d'água"_s,
                   u"Carne de boi"_s };
    }

    void shouldBindThePatternOfTheModeAndWord()
    {
        QFETCH(QString, mode);
        QFETCH(QString, word);
        QFETCH(QString, pattern);
        QFETCH(QStringList, found);
        // Locals die in reverse order, so the database outlives the dialog that queries it.
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal dialog;
        prepare(dialog);
        QString bound;
        QStringList shown;
        bool gridFocused = false;
        // Open runs this lambda while the dialog is up and returns once it has closed. Findings
        // are stored and checked afterwards, because a failing QVERIFY in here would leave just
        // the lambda. With the dialog left open, ModalUser closes it and Open's value is of no
        // interest.
        ModalUser user([&](QDialog&) {
            dialog.findChild<QRadioButton*>(mode)->setChecked(true);
            dialog.Word_Search->insert(word);
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
            bound = dialog.Query->ParamByName(u"WordSearch").AsString();
            shown = descriptions(dialog);
            gridFocused = dialog.focusWidget() == dialog.DBGrid1;
        });

        dialog.Open();

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(bound, pattern);
        QCOMPARE(shown, found);
        QVERIFY(gridFocused);
        QCOMPARE(dialog.Query->SQL(), products); // the word never enters the statement
    }

    void shouldSortUpThenDownByTheClickedTitle()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal dialog;
        prepare(dialog);
        const QStringList ascending { u"Boi gordo"_s, u"Boi magro"_s, u"Carne de boi"_s, u"Novilha"_s,
            u"Pé d'água"_s, u"Vaca"_s };
        // The descriptions are all different, so the descending order is exactly the reverse.
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QList<QStringList> orders;
        QStringList codesAfterAnotherTitle;
        ModalUser user([&](QDialog&) {
            // The third click shows that the direction keeps alternating; the click on the code
            // title afterwards must start with ascending.
            for (int click = 0; click < 3; ++click) {
                testsupport::clickTitle(*dialog.DBGrid1, 1);
                orders << descriptions(dialog);
            }
            testsupport::clickTitle(*dialog.DBGrid1, 0);
            codesAfterAnotherTitle = testsupport::columnTexts(*dialog.DBGrid1, 0);
        });

        dialog.Open();

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QCOMPARE(orders, (QList<QStringList> { ascending, descending, ascending }));
        QCOMPARE(codesAfterAnotherTitle, (QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s }));
        // A message would mean that a sort had failed and the earlier statement had been run
        // again.
        QVERIFY(user.messages.isEmpty());
    }

    void shouldRunTheStatementAgainWhenTheCutBreaksIt()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal dialog;
        // "where" inside a column's alias: the cut splits the alias
        const QStringList statement { u"SELECT CODIGO, DESCRICAO AS NOWHERE_TEXT FROM PRODUTO"_s };
        prepare(dialog, statement);
        // This statement has no :WordSearch parameter to bind.
        dialog.WordSearch = false;
        int rows = 0;
        QStringList sql;
        bool open = false;
        ModalUser user([&](QDialog&) {
            testsupport::clickTitle(*dialog.DBGrid1, 0);
            // -1 marks a closed query, so it cannot be taken for one that is open without rows.
            rows = dialog.Query->Active() ? dialog.Query->RecordCount() : -1;
            sql = dialog.Query->SQL();
            open = dialog.isVisible();
        });

        dialog.Open();

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        // The user is told once, the query holds the caller's statement again, and its six rows
        // show that it was run and not just restored.
        QCOMPARE(user.messages.size(), 1);
        QCOMPARE(user.messages.front().text, u"Erro no filtro!"_s);
        QCOMPARE(user.messages.front().icon, QMessageBox::Critical);
        QCOMPARE(user.messages.front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(sql, statement);
        QCOMPARE(rows, 6);
        QVERIFY(open);
    }

    void shouldKeepTheEarlierResultsWhenOpenIsCancelled()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal dialog;
        prepare(dialog);
        QVariant chosen;
        {
            // Confined to a block because ~ModalUser clears the handlers for the whole program:
            // were it destroyed after the second one is made, that one would lose its handlers.
            ModalUser user([&](QDialog&) {
                // Row 2 is the third product, Vaca with code 3.
                clickRow(dialog, 2);
                QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
            });
            chosen = dialog.Open();
        }
        QCOMPARE(chosen, QVariant(3.0));
        QCOMPARE(dialog.GetResults(2), QVariant(u"Vaca"_s));

        ModalUser user([&](QDialog&) {
            clickRow(dialog, 4);
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
        });
        prepare(dialog);
        const QVariant cancelled = dialog.Open();

        QVERIFY(cancelled.isNull());
        // Row 4, code 5, was current when Escape was pressed, yet the results are still those of
        // the first Open. Column 3 is past the two selected, and gives null.
        QCOMPARE(dialog.GetResults(1), QVariant(3.0));
        QCOMPARE(dialog.GetResults(2), QVariant(u"Vaca"_s));
        QVERIFY(dialog.GetResults(3).isNull());
        QVERIFY(!dialog.Query->Active());
    }

    void shouldConfirmTheRowDoubleClickedAndNullOnNoRows()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal dialog;
        prepare(dialog);
        ModalUser user([&](QDialog&) {
            const QRect cell = dialog.DBGrid1->visualRect(dialog.DBGrid1->model()->index(3, 1));
            // Makes row 3, the product with code 4, current before the double click comes.
            QTest::mouseClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QCOMPARE(dialog.Open(), QVariant(4.0));

        int rows = -1;
        // Takes over the handlers while user still lives. Both go at the end of the slot, after
        // the second Open, so the new handlers serve it.
        ModalUser nothingFound([&](QDialog&) {
            dialog.Word_Search->insert(u"xyz"_s);
            QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
            rows = dialog.Query->RecordCount();
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        });
        prepare(dialog);
        const QVariant none = dialog.Open();

        QCOMPARE(rows, 0);
        QVERIFY(none.isNull());
        // Confirming without a row clears the results of the first Open, whereas cancelling keeps
        // them.
        QVERIFY(dialog.GetResults(1).isNull());
    }

    void shouldHideTheSearchWhenWordSearchIsOff()
    {
        testsupport::DbFixture fixture(testsupport::productsDdl());
        TF_PesquisaGlobal dialog;
        prepare(dialog);
        dialog.WordSearch = false;
        // With the search off the caller binds the parameter itself, in upper case because the
        // statement compares UPPER(DESCRICAO). Without a wildcard just Vaca matches, and F3 must
        // leave that binding alone.
        dialog.Query->ParamByName(u"WordSearch").setAsString(u"VACA"_s);
        // Both flags start as true, so the checks fail if the lambda never runs.
        bool searchArea = true;
        bool searchItem = true;
        QStringList shown;
        ModalUser user([&](QDialog&) {
            searchArea = dialog.Panel1->isVisible();
            searchItem = dialog.Pesquisar1->isEnabled();
            QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
            shown = descriptions(dialog);
        });

        dialog.Open();

        QVERIFY2(user.errors.isEmpty(), qPrintable(user.errors.join(u'\n')));
        QVERIFY(!searchArea);
        QVERIFY(!searchItem);
        QCOMPARE(shown, QStringList { u"Vaca"_s });
    }

    void shouldSpeakTheModulesLanguage()
    {
        // The dialogs are made at load, before the host's language is known.
        TF_PesquisaGlobal global;
        TF_PesquisaGlobal5 five;
        data::TsiLangDispatcher dispatcher;

        dispatcher.setActiveLanguage(3);
        // Waits for the first text after a switch, since the change may arrive through the event
        // loop; the others, on both dialogs, must have changed by then. Numbers 3, 2 and 1 give
        // English, Spanish and Portuguese.
        QTRY_COMPARE(global.windowTitle(), u"Search "_s);
        QCOMPARE(global.B_Cancela->text(), u"&Cancel"_s);
        QCOMPARE(global.RadioButton2->text(), u"Starts with"_s);
        QCOMPARE(global.Pesquisar1->text(), u"&Search"_s);
        QCOMPARE(five.B_Localiza->text(), u"&Locate"_s);
        QCOMPARE(five.RadioMinuscula->text(), u"Lo&wer case"_s);

        dispatcher.setActiveLanguage(2);
        QTRY_COMPARE(five.windowTitle(), u"Búsqueda "_s);
        QCOMPARE(five.B_Localiza->toolTip(), u"Localiza un registro"_s);

        dispatcher.setActiveLanguage(1);
        QTRY_COMPARE(global.windowTitle(), u"Pesquisa "_s);
        QCOMPARE(five.Pesquisar1->text(), u"&Localizar"_s);
    }
};

MP_TEST(TestPesquisaGlobal)
#include "tst_pesquisa_global.moc"
