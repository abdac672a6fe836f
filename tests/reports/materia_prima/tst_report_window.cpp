// The report window as a person uses it: opened by the module's entry point on a small ERP
// database, filters typed and looked up, the band grid edited, and runs to the preview or the
// printer.

#include "controls/NumEdit.h"
#include "data/siLangDispatcher.h"
#include "db/query.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "module/ExibirJanela.h"
#include "output/U_Preview.h"
#include "report/elements.h"
#include "reports/materia_prima/U_RReportingMateriaPrima.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_report.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "reports/materia_prima/synthetic_data.h"
#include "ui/application_errors.h"
#include "ui/date_edit.h"
#include "ui/editable_data_grid.h"
#include "ui/lookup_combo_box.h"
#include "ui/message_box.h"
#include "ui/modal_seam.h"

#include "pdf_text.h"
#include "synthetic_fixture.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::SyntheticFixture;

namespace {

// Read once, so that the rows put in the database and the dates expected in the window speak of
// the same day.
const QDate today = QDate::currentDate();

QStringList itemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int index = 0; index < combo.count(); ++index)
        items << combo.itemText(index);
    return items;
}

// Types DATE (or blanks the field when invalid) into a date edit, as a person would.
void typeDate(ui::DateEdit& edit, QDate date)
{
    QLineEdit* text = edit.lineEdit();
    text->setFocus(Qt::MouseFocusReason);
    text->selectAll();
    // Deleting the selection leaves the field blank, which is all that an invalid DATE asks for.
    // Otherwise digits alone are typed, 10 June 2026 as 10062026, and the slashes are the field's
    // own.
    QTest::keyClick(text, Qt::Key_Delete);
    if (date.isValid())
        QTest::keyClicks(text, date.toString(u"ddMMyyyy"_s));
}

// In GRID, on the last of the five bands: Down adds a row, whose cells get the CELLS typed, each
// left with Tab.
void typeNewBand(ui::EditableDataGrid& grid, const QStringList& cells)
{
    // Keys go to whatever has the focus, because the editor of a cell takes it from the grid. The
    // row is not stored by this helper: the caller leaves it with Up or clicks a button. With no
    // CELLS the new row stays untouched, its editor open.
    grid.setFocus(Qt::MouseFocusReason);
    grid.setCurrentIndex(grid.model()->index(4, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // A failure here returns from this helper alone; the test that called it goes on.
    QCOMPARE(grid.model()->rowCount(), 6);
    // The cell's editor is open at once.
    for (const QString& cell : cells) {
        QTest::keyClicks(QApplication::focusWidget(), cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Types CODE into a code field and leaves it with Tab.
void typeCode(TNumEdit& edit, const QString& code)
{
    edit.setFocus(Qt::MouseFocusReason);
    // Selected first, so that the new code replaces the old one and is not added to it. The name
    // beside the field is looked up once Tab leaves it.
    edit.selectAll();
    QTest::keyClicks(&edit, code);
    QTest::keyClick(&edit, Qt::Key_Tab);
}

} // namespace

// Each test puts its rows in the fixture's database and passes withWindow() a function that works
// the window by mouse and keyboard. Nothing waits for a person: message boxes, errors and dialogs
// go to the handlers set in init() and withWindow(), which record them in m_messages, m_errors and
// m_dialogs and answer from m_answer and m_nested. The tests then compare these records, the
// window's fields and the stored bands.
class TestReportWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void init()
    {
        // The database comes first, since the windows and the lookup read from it. The codes below
        // are the ones the tests type: city 5, supplier 7 and product 123. SP goes in before GO,
        // so a list that shows GO first has been sorted.
        m_fixture = std::make_unique<SyntheticFixture>();
        m_fixture->exec(uR"(
INSERT INTO "KELVO_MAT.ESTADO" VALUES ('SP', 'SÃO PAULO');
INSERT INTO "KELVO_MAT.ESTADO" VALUES ('GO', 'GOIÁS');
INSERT INTO "KELVO_FIN.CIDADE" (CODIGO, ID_CIDADE, DESCRICAO, UF) VALUES (5, 5, 'GOIÂNIA', 'GO');
INSERT INTO "KELVO_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (7, 'PECUÁRIA BOA VISTA');
INSERT INTO "KELVO_VEN.PRODUTO" VALUES ('123', 123, 'SAL MINERAL', 'KG');
)"_s);
        // One object serves all the tests of the class, so what the last one recorded and chose
        // has to be cleared.
        m_messages.clear();
        m_errors.clear();
        m_dialogs.clear();
        m_answer = QMessageBox::Ok;
        m_nested = {};
        ui::MessageBox::setScript([this](const ui::MessageBoxCall& call) {
            m_messages << call;
            // m_answer is given only to a box that has that button, and any other box gets OK. A
            // test can therefore set Yes for the question it is about without upsetting a plain
            // notice.
            return call.buttons.testFlag(m_answer) ? m_answer : QMessageBox::Ok;
        });
        // Errors are collected here and not shown; most tests end by asking that the list be
        // empty, and print it if it is not.
        ui::ApplicationErrors::setHandler(
            [this](const std::exception& error) { m_errors << QString::fromUtf8(error.what()); });
        // Both clocks stand still for the length of a test, until cleanup() gives them back.
        module::setClocks(module::Clocks { [] { return 46000.5; }, [] { return 46000.5; } });
        // Standard error is kept for errors: any warning fails the test, but the headless
        // platform's own.
        QTest::failOnWarning(QRegularExpression(u"^(?!This plugin does not support propagateSizeHints)"_s));
        m_lookup = std::make_unique<TF_PesquisaGlobal5>();
        // The window's F3 lookups reach this dialog through the global pointer, while m_lookup
        // owns it.
        F_PesquisaGlobal5 = m_lookup.get();
    }

    void cleanup()
    {
        // These hooks belong to the whole process and refer to this object. The modal handler also
        // refers to the arguments of the last withWindow() call, so it must not be called once
        // that has returned.
        ui::ModalSeam::setHandler({});
        ui::MessageBox::setScript({});
        ui::ApplicationErrors::setHandler({});
        module::setClocks(std::nullopt);
        // Before the fixture, so that the lookup goes while its database still exists.
        m_lookup.reset();
        m_fixture.reset();
    }

    void shouldOpenOnTodayWithTheSyntheticStyleAndTheDefaultBands()
    {
        withWindow([&](TF_RReportingMateriaPrima& window) {
            QCOMPARE(window.windowTitle(), u"Reporting Matéria-Prima"_s);
            QCOMPARE(window.cxDataInicial->date(), today);
            QCOMPARE(window.cxDataFinal->date(), today);
            QCOMPARE(window.cxDataInicial->text(), today.toString(u"dd/MM/yyyy"_s));
            QVERIFY(window.estiloSintetico->isChecked());
            // The styles are numbers: 1 is synthetic and 0 analytic, also for setEstiloRelatorio()
            // in the tests below.
            QCOMPARE(window.estiloRelatorio(), 1);
            QVERIFY(!window.pnlForn->isVisible());
            QVERIFY(!window.cxGBanalitico->isVisible());
            QVERIFY(!window.grpMateriaPrima->isVisible());
            QVERIFY(window.gpPrazoPagamento->isVisible());
            QCOMPARE(QApplication::focusWidget(), window.DBLookupComboEmpresa);
            // Tab goes company, initial date, final date, style.
            const QList<QWidget*> tabOrder { window.cxDataInicial->lineEdit(), window.cxDataFinal->lineEdit(),
                window.estiloSintetico };
            // Each key goes to the widget that the last one reached, so a wrong stop shows at the
            // step where it happens.
            for (QWidget* next : tabOrder) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), next);
            }
            // Left chooses the analytic style, whose filters show; Tab goes on to the supplier.
            QTest::keyClick(window.estiloSintetico, Qt::Key_Left);
            // The arrow key moves both the choice and the focus within the radio buttons, so the
            // next Tab starts from the analytic one.
            QVERIFY(window.estiloAnalitico->isChecked());
            QVERIFY(window.pnlForn->isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), window.NumEdit4);
            window.setEstiloRelatorio(1);

            QCOMPARE(itemsOf(*window.DBLookupComboEmpresa),
                (QStringList { u"< Todas >"_s, u"(01) - FRIGORIFICO UM"_s, u"(02) - FRIGORIFICO DOIS"_s }));
            // The window opens on the first company and not on "< Todas >"; runs in the tests
            // below are therefore for company 1 unless they choose another.
            QCOMPARE(window.DBLookupComboEmpresa->KeyValue().toDouble(), 1.0);
            QCOMPARE(itemsOf(*window.DBLookupComboBox2), (QStringList { u"<Todos>"_s, u"GO"_s, u"SP"_s }));
            QCOMPARE(window.DBLookupComboBox2->Text(), u"<Todos>"_s);
            for (const QLabel* label : { window.lbFornecedor, window.lbMunicipio, window.LabelProd })
                QCOMPARE(label->text(), u"<Todos>"_s);
            QCOMPARE(window.lbEspecie->text(), u"<Todas>"_s);

            QCOMPARE(window.Q_PrazoPagamento().RecordCount(), 5);
            QCOMPARE(window.gridPrazoPagamento->model()->rowCount(), 5);
            QCOMPARE(
                window.gridPrazoPagamento->model()->headerData(0, Qt::Horizontal).toString(), u"Descrição"_s);
            QCOMPARE(
                window.gridPrazoPagamento->model()->index(4, 0).data().toString(), u"Acima de 28 Dias"_s);
            // The model has a fourth column which the user is not to see.
            QVERIFY(window.gridPrazoPagamento->isColumnHidden(3));
        });
        // Counted in the table itself after the window has closed. init() stores no bands, yet the
        // table must hold the same five as the grid.
        QCOMPARE(storedBandCount(), 5);
        // Checked outside the function given to withWindow(), because that function does not run
        // at all if the window fails to become active; the entry in m_errors is then the only
        // sign.
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldCheckThePeriodBeforeRunning_data()
    {
        // An empty message stands for a period that is accepted. Equal dates are: only an initial
        // date after the final one is refused.
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("final");
        QTest::addColumn<QString>("message");
        const QDate day(2026, 6, 10);
        QTest::newRow("equal dates") << day << day << QString();
        QTest::newRow("final date one day early")
            << day << day.addDays(-1) << u"Data Inicial não pode ser maior que a Data Final!"_s;
        QTest::newRow("initial date cleared") << QDate() << day << u"Data Inicial ou Data Final Inválida!"_s;
        QTest::newRow("final date cleared") << day << QDate() << u"Data Inicial ou Data Final Inválida!"_s;
    }

    void shouldCheckThePeriodBeforeRunning()
    {
        QFETCH(QDate, initial);
        QFETCH(QDate, final);
        QFETCH(QString, message);
        // Gives the accepted period something to report. Without it that row would end in the
        // notice about missing data and never reach the preview.
        m_fixture->receipt(1, 1, SyntheticFixture::day(QDate(2026, 6, 10)), "R", 7, 1, 100, 2);

        withWindow([&](TF_RReportingMateriaPrima& window) {
            typeDate(*window.cxDataInicial, initial);
            typeDate(*window.cxDataFinal, final);
            // Makes sure the field was really blanked before the button is tried.
            if (!initial.isValid())
                QCOMPARE(window.cxDataInicial->text(), ui::DateEdit::emptyText());
            QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);

            if (message.isEmpty()) {
                QVERIFY(m_messages.isEmpty());
                QCOMPARE(m_dialogs, QStringList { u"TF_Preview"_s });
                // Leaves the function only; the window is still closed and m_errors still checked.
                return;
            }
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages.first().text, message);
            QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
            QCOMPARE(m_messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(m_dialogs.isEmpty());
            // The focus returns to the initial date for every refusal, even when the final date is
            // the blank one. It sits on the line edit inside the date edit, hence the test for an
            // ancestor.
            QVERIFY(window.cxDataInicial->isAncestorOf(QApplication::focusWidget()));
        });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldWarnOfAnEmptyPeriodAndRunWithPurchasesAlone()
    {
        withWindow([&](TF_RReportingMateriaPrima& window) {
            // No dates are typed: the window opens on today, for which the database has nothing
            // yet.
            QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages.first().text, u"Não Existem Dados para o Período Informado!"_s);
            QCOMPARE(m_messages.first().icon, QMessageBox::Warning);
            QVERIFY(m_dialogs.isEmpty());

            m_fixture->receipt(1, 1, SyntheticFixture::day(today), "R", 7, 1, 100, 2);
            QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
            // Still the one message from the first click, so the purchase entered meanwhile was
            // found without reopening the window, and no slaughter was needed.
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_dialogs, QStringList { u"TF_Preview"_s });
        });
    }

    void shouldLookUpTheSpeciesWithF3()
    {
        withWindow([&](TF_RReportingMateriaPrima& window) {
            // The species field is among the analytic filters, which are hidden in the style the
            // window opens with.
            QTest::mouseClick(window.estiloAnalitico, Qt::LeftButton);
            QVERIFY(window.cxGBanalitico->isVisible());
            typeCode(*window.NumEdit3, u"2"_s);
            QCOMPARE(window.lbEspecie->text(), u"VACA GORDA"_s);

            // Cancelled: code and label stay.
            QStringList offered;
            // Reads the rows the lookup offers and turns it down without showing it, as a person
            // would by cancelling.
            m_nested = [&](QDialog& dialog) {
                offered = firstColumnTexts(dialog);
                return int(QDialog::Rejected);
            };
            window.NumEdit3->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(window.NumEdit3, Qt::Key_F3);
            // "<Todas>" comes first and the species follow by name, not by code.
            QCOMPARE(offered, (QStringList { u"<Todas>"_s, u"BOI GORDO"_s, u"NOVILHA"_s, u"VACA GORDA"_s }));
            QCOMPARE(double(window.NumEdit3->Value()), 2.0);
            QCOMPARE(window.lbEspecie->text(), u"VACA GORDA"_s);

            // "<Todas>", the first row, chosen with Enter.
            m_nested = [](QDialog& dialog) {
                // Shown here, since the keys have to reach its grid. Enter closes the dialog, and
                // the result it set is passed on as the outcome of the modal call.
                dialog.show();
                auto& lookup = static_cast<TF_PesquisaGlobal5&>(dialog);
                QTest::keyClick(lookup.DBGrid1, Qt::Key_Return);
                return dialog.result();
            };
            window.NumEdit3->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(window.NumEdit3, Qt::Key_F3);
            // Code 0 stands for all species; it is what the query is given when nothing is chosen.
            QCOMPARE(double(window.NumEdit3->Value()), 0.0);
            QCOMPARE(window.lbEspecie->text(), u"<Todas>"_s);
            // One lookup for each F3; typing the code earlier opened none.
            QCOMPARE(m_dialogs, (QStringList { u"TF_PesquisaGlobal5"_s, u"TF_PesquisaGlobal5"_s }));
        });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldNameTheTypedCodeOrEmptyTheLabelForAnUnknownOne_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("a supplier") << u"7"_s << u"PECUÁRIA BOA VISTA"_s;
        QTest::newRow("no supplier has the code") << u"999"_s << QString();
        QTest::newRow("0 for all") << u"0"_s << u"<Todos>"_s;
    }

    void shouldNameTheTypedCodeOrEmptyTheLabelForAnUnknownOne()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        withWindow([&](TF_RReportingMateriaPrima& window) {
            window.setEstiloRelatorio(0);
            // Puts a known name in the label first. An unknown code must then empty it, where
            // otherwise the last supplier's name would stay beside the wrong code.
            typeCode(*window.NumEdit4, u"7"_s);
            typeCode(*window.NumEdit4, code);
            QCOMPARE(window.lbFornecedor->text(), name);
            // The code is left as typed, even if it names nobody.
            QCOMPARE(window.NumEdit4->text(), code);
        });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldKeepTheAnalyticFiltersAcrossStylesAndBindThem_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("bound");
        QTest::newRow("<Todos> binds E") << u"<Todos>"_s << u"E"_s;
        QTest::newRow("a chosen state binds its code") << u"SP"_s << u"SP"_s;
    }

    void shouldKeepTheAnalyticFiltersAcrossStylesAndBindThem()
    {
        QFETCH(QString, state);
        QFETCH(QString, bound);
        withWindow([&](TF_RReportingMateriaPrima& window) {
            window.setEstiloRelatorio(0);
            typeCode(*window.NumEdit4, u"7"_s);
            typeCode(*window.NumEdit2, u"5"_s);
            typeCode(*window.NumEditprod, u"123"_s);
            window.DBLookupComboBox2->setFocus(Qt::MouseFocusReason);
            window.DBLookupComboBox2->setCurrentIndex(window.DBLookupComboBox2->findText(state));
            QCOMPARE(window.LabelProd->text(), u"SAL MINERAL"_s);

            // Over to the synthetic style and back: hiding the filters must not clear them, which
            // the labels and the bound parameters below confirm.
            QTest::mouseClick(window.estiloSintetico, Qt::LeftButton);
            QVERIFY(!window.pnlForn->isVisible());
            QTest::mouseClick(window.estiloAnalitico, Qt::LeftButton);
            QVERIFY(window.pnlForn->isVisible());
            // The "Abate" group hides the band grid: where the grid's last rows would show their
            // numbers and rules, the group's plain background is drawn.
            ui::EditableDataGrid& grid = *window.gridPrazoPagamento;
            // From the first limit of the fourth band to the last limit of the fifth, an area that
            // would show digits and lines if the grid were visible.
            const QRect cells = grid.visualRect(grid.model()->index(3, 1))
                                    .united(grid.visualRect(grid.model()->index(4, 2)));
            // Taken from the window and not from the grid, so that whatever lies over the grid is
            // in the picture. The cells are measured in the viewport and have to be mapped to the
            // window first.
            const QImage shown
                = window.grab(QRect(grid.viewport()->mapTo(&window, cells.topLeft()), cells.size()))
                      .toImage();
            QSet<QRgb> colours;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x)
                    colours.insert(shown.pixel(x, y));
            }
            // Plain background has a single colour; one pixel of a digit or a rule would add a
            // second.
            QCOMPARE(colours.size(), 1);
            QCOMPARE(window.lbFornecedor->text(), u"PECUÁRIA BOA VISTA"_s);
            QCOMPARE(window.lbMunicipio->text(), u"GOIÂNIA"_s);

            QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
            // m_nested is empty here, so the preview is turned down unseen. The run before it has
            // still opened the query and filled in the layout.
            QCOMPARE(m_dialogs, QStringList { u"TF_Preview"_s });
            db::Query& analitico = window.Analytic().Q_Analitico();
            QVERIFY(analitico.Active());
            QCOMPARE(analitico.ParamByName(u"UF").AsString(), bound);
            QCOMPARE(analitico.ParamByName(u"CODIGO_FORNECEDOR").AsFloat(), 7.0);
            QCOMPARE(analitico.ParamByName(u"CIDADE").AsFloat(), 5.0);
            QCOMPARE(analitico.ParamByName(u"CODIGO_PRODUTO").AsFloat(), 123.0);
            // The species was never typed, and so goes to the query as 0.
            QCOMPARE(analitico.ParamByName(u"ID_ESPECIE_GADO").AsFloat(), 0.0);
            QCOMPARE(analitico.ParamByName(u"CODIGO_EMPRESA").AsFloat(), 1.0);
            reports::AnalyticReport& layout = window.AnalyticLayout();
            QCOMPARE(layout.ppProdutos->text(), u"123 - SAL MINERAL"_s);
            // Both places have the same number, so the one argument fills them both: the period is
            // today to today.
            QCOMPARE(layout.ppPeriodo->text(), u"%1 a %1"_s.arg(today.toString(u"dd/MM/yyyy"_s)));
            QCOMPARE(layout.ppEmpresa->text(), u"(01) - FRIGORIFICO UM"_s);
            QCOMPARE(layout.ppUF->text(), state);
            // The layout shows the captions that the window shows, not the values bound to the
            // query.
            QCOMPARE(layout.ppEspecie->text(), u"<Todas>"_s);
        });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldTabIntoTheBandGridOnlyWhileItShows_data()
    {
        QTest::addColumn<QList<int>>("styles"); // the style items clicked, in order
        QTest::addColumn<bool>("reached");
        // No click leaves the window in the synthetic style it opens with.
        QTest::newRow("synthetic") << QList<int> {} << true;
        QTest::newRow("analytic, the grid covered") << QList<int> { 0 } << false;
        QTest::newRow("analytic and back to synthetic") << QList<int> { 0, 1 } << true;
    }

    void shouldTabIntoTheBandGridOnlyWhileItShows()
    {
        QFETCH(QList<int>, styles);
        QFETCH(bool, reached);
        withWindow([&](TF_RReportingMateriaPrima& window) {
            for (int style : styles)
                QTest::mouseClick(
                    style == 0 ? window.estiloAnalitico : window.estiloSintetico, Qt::LeftButton);

            // Once round every control that Tab reaches, and more.
            window.DBLookupComboEmpresa->setFocus(Qt::MouseFocusReason);
            bool gridReached = false;
            for (int step = 0; step < 40; ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                // Kept once it is true, since the focus soon moves on. The group is asked and not
                // the grid, as an open cell editor may hold the focus.
                gridReached
                    = gridReached || window.gpPrazoPagamento->isAncestorOf(QApplication::focusWidget());
            }
            QCOMPARE(gridReached, reached);
            // The rest concerns the covered grid only.
            if (reached)
                return;
            // What is typed after the last filter goes nowhere near the bands.
            window.NumEditprod->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(window.NumEditprod, Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), u"ZZ"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Browse means that no edit was begun on the dataset, and the first caption must still
            // be the stored one.
            QCOMPARE(window.Q_PrazoPagamento().State(), db::DataSetState::Browse);
            QCOMPARE(window.gridPrazoPagamento->model()->index(0, 0).data().toString(), u"À Vista"_s);
        });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldPrintOnThePrinterOrPreviewByTheButton()
    {
        // Without data for today both buttons would end in the notice of an empty period.
        m_fixture->slaughter(
            1, 1, SyntheticFixture::boi, 1000, SyntheticFixture::day(today), SyntheticFixture::day(today));
        QTemporaryDir folder;
        const QString file = folder.filePath(u"impresso.pdf"_s);
        // Set within the dialog's handler and checked after the window has closed; it stays false
        // too if no print dialog came.
        bool printingToFileOffered = false;
        // The print dialog is accepted without being shown, after its printer has been turned to a
        // PDF file. The progress dialog really has to run, and the preview is turned down.
        m_nested = [&](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            if (!print) // the progress runs, the preview does not
                return qobject_cast<QProgressDialog*>(&dialog) ? dialog.exec() : int(QDialog::Rejected);
            printingToFileOffered = print->testOption(QAbstractPrintDialog::PrintToFile);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(file);
            return int(QDialog::Accepted);
        };

        withWindow([&](TF_RReportingMateriaPrima& window) {
            QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
            // The two buttons part here: printing asks for the printer and never opens the
            // preview, while the other opens the preview alone.
            QVERIFY(!m_dialogs.contains(u"TF_Preview"_s));
            QVERIFY(m_dialogs.contains(u"QPrintDialog"_s));

            // Cleared so that the next comparison sees only what the second click opens.
            m_dialogs.clear();
            QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
            QCOMPARE(m_dialogs, QStringList { u"TF_Preview"_s });
        });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        QVERIFY(printingToFileOffered);
        // Read once the window is closed. The title and the heading of the payment-term summary
        // must both be on the first page.
        const QString printed = testsupport::readPdfText(file).pageText(0);
        QVERIFY2(printed.contains(u"Reporting Matéria-Prima"_s), qPrintable(printed));
        QVERIFY2(printed.contains(u"Resumo por Prazo de Pagamento"_s), qPrintable(printed));
    }

    void shouldPrintTheSamePagesAsTheReportCommand()
    {
        // Slaughter of both sexes, purchases, and a payment term in each of two bands.
        const double day = SyntheticFixture::day(today);
        m_fixture->slaughter(1, 1, SyntheticFixture::boi, 1000, day, day);
        m_fixture->slaughter(2, 1, SyntheticFixture::vaca, 2500, day, day);
        m_fixture->paymentForm(30, 30);
        m_fixture->settlementPayment(1, 1, 30);
        m_fixture->receipt(1, 1, day, "R", 7, 1, 100, 2, 30);
        m_fixture->receipt(2, 1, day, "R", 8, 3, 50, 4);
        QTemporaryDir folder;
        const QString fromWindow = folder.filePath(u"janela.pdf"_s);
        const QString fromCommand = folder.filePath(u"comando.pdf"_s);
        m_nested = [&](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            if (!print)
                return qobject_cast<QProgressDialog*>(&dialog) ? dialog.exec() : int(QDialog::Rejected);
            // The name ends in .pdf, for which QPrinter writes a PDF without the format being set.
            print->printer()->setOutputFileName(fromWindow);
            return int(QDialog::Accepted);
        };
        withWindow(
            [&](TF_RReportingMateriaPrima& window) { QTest::mouseClick(window.B_Imprime, Qt::LeftButton); });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));

        QProcess command;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the command at an empty settings folder, so that it does not pick up the
        // configuration of whoever runs the tests.
        environment.insert(u"XDG_CONFIG_HOME"_s, folder.filePath(u"config"_s));
        environment.insert(u"MATERIA_PRIMA_PASSWORD"_s, u"fixture-password"_s);
        environment.insert(u"MATERIA_PRIMA_ROLE_PASSWORD"_s, u"ROLE2026"_s);
        // The numbers in the separators of the window's locale.
        environment.insert(u"LC_ALL"_s, u"pt_BR.UTF-8"_s);
        command.setProcessEnvironment(environment);
        const QString date = today.toString(u"dd/MM/yyyy"_s);
        // The same choices the window opens with: synthetic style, today to today, company 1. The
        // program is looked for below MP_BINARY_DIR, which must be set in the environment of the
        // test.
        command.start(qEnvironmentVariable("MP_BINARY_DIR") + u"/bin/materia-prima"_s,
            { u"report"_s, u"--db"_s, m_fixture->database().file(), u"--user"_s, u"TESTER"_s, u"--style"_s,
                u"sintetico"_s, u"--from"_s, date, u"--to"_s, date, u"--empresa"_s, u"1"_s, u"--out"_s,
                fromCommand });
        // Waits up to two minutes; it also fails if the program could not be started.
        QVERIFY(command.waitForFinished(120000));
        QVERIFY2(command.exitCode() == 0, command.readAllStandardError().constData());

        const testsupport::PdfText window = testsupport::readPdfText(fromWindow);
        const testsupport::PdfText printed = testsupport::readPdfText(fromCommand);
        QVERIFY2(window.ok && printed.ok, qPrintable(window.error + printed.error));
        QCOMPARE(window.pageCount(), printed.pageCount());
        // Two files without pages would agree in number and skip the loop below.
        QVERIFY(window.pageCount() >= 1);
        for (int page = 0; page < window.pageCount(); ++page) {
            // The time of printing may have moved on by a minute between the two.
            static const QRegularExpression time(u"\\b\\d\\d:\\d\\d\\b"_s);
            // Times are masked on both sides, 14:05 becoming hh:mm, and everything else must match
            // to the letter.
            const QString expected = printed.pageText(page).replace(time, u"hh:mm"_s);
            QCOMPARE(window.pageText(page).replace(time, u"hh:mm"_s), expected);
            // Equal pages could be equally empty; the cow and the second product show that the
            // data got into both.
            QVERIFY(expected.contains(u"VACA"_s) && expected.contains(u"PRODUTO 8"_s));
        }
    }

    void shouldUseUnstoredBandsInTheNextRunAndDropThemOnClose()
    {
        // A purchase paid in 10,002 days, beyond every default band.
        m_fixture->paymentForm(90, 10002);
        m_fixture->receipt(1, 1, SyntheticFixture::day(today), "R", 7, 1, 100, 2, 90);

        withWindow([&](TF_RReportingMateriaPrima& window) {
            ui::EditableDataGrid& grid = *window.gridPrazoPagamento;
            // The band is not stored, nor even left with Up: the click on the button has to take
            // it into the run as it stands.
            typeNewBand(grid, { u"Longo"_s, u"10000"_s, u"20000"_s });
            QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);

            QCOMPARE(m_dialogs, QStringList { u"TF_Preview"_s });
            QCOMPARE(window.Q_PrazoPagamento().RecordCount(), 6);
            db::Query& summary = window.Synthetic().Q_ResumoPorPrazoPagamento();
            // The summary follows the order of the bands, so the new one is its last row.
            summary.Last();
            QCOMPARE(summary.FieldByName(u"DESCRICAO").AsString(), u"Longo"_s);
            // A quantity of 100 at a price of 2; without the new band this value would be in no
            // row.
            QCOMPARE(summary.FieldByName(u"VALOR_COMPRA").AsFloat(), 200.0);
        });
        // The sixth band was in the window's dataset alone, and the table still has five.
        QCOMPARE(storedBandCount(), 5);

        // A second window reads the table afresh and must not find the band again.
        withWindow(
            [&](TF_RReportingMateriaPrima& window) { QCOMPARE(window.Q_PrazoPagamento().RecordCount(), 5); });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldDropAnUntouchedNewRowAndDeleteAfterTheConfirmation_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("rowsLeft");
        // Five bands less the one deleted. The buttons are OK and Cancel, not Yes and No.
        QTest::newRow("OK deletes") << QMessageBox::Ok << 4;
        QTest::newRow("Cancel keeps") << QMessageBox::Cancel << 5;
    }

    void shouldDropAnUntouchedNewRowAndDeleteAfterTheConfirmation()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, rowsLeft);
        withWindow([&](TF_RReportingMateriaPrima& window) {
            ui::EditableDataGrid& grid = *window.gridPrazoPagamento;
            // No cells are given, so the row is left as Down made it.
            typeNewBand(grid, {});
            // Back up without typing: the new row goes.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QCOMPARE(grid.model()->rowCount(), 5);

            m_answer = answer;
            grid.setCurrentIndex(grid.model()->index(1, 0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
            // The only message is the question about deleting: dropping the untouched row asked
            // nothing and refused nothing.
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages.first().text, u"Delete record?"_s);
            QCOMPARE(m_messages.first().icon, QMessageBox::Question);
            QCOMPARE(grid.model()->rowCount(), rowsLeft);
            // The list of bands must follow the grid, whichever way the question was answered.
            QCOMPARE(window.Bands().ListaValores()->size(), std::size_t(rowsLeft));
        });
        // Five even after OK, since deleting in the grid does not reach the table; that takes
        // btnAlterar.
        QCOMPARE(storedBandCount(), 5);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldRefuseAnOverlappingBandTypedInTheGrid()
    {
        withWindow([&](TF_RReportingMateriaPrima& window) {
            ui::EditableDataGrid& grid = *window.gridPrazoPagamento;
            typeNewBand(grid, { u"Sobreposta"_s, u"20"_s, u"60"_s });
            // Leaving the row is what makes the window check it. The days 20 to 60 are already
            // taken by the default bands.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);

            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages.first().text, u"Operação não Permitida! Faixa Cadastrada."_s);
            QCOMPARE(m_messages.first().icon, QMessageBox::Warning);
            // The row stays, in editing, with what was typed.
            QCOMPARE(window.Q_PrazoPagamento().State(), db::DataSetState::Insert);
            // Up has moved the grid's current row, and it may come back only when events are
            // handled, so the test waits for it.
            QTRY_COMPARE(grid.currentIndex().row(), 5);
            QCOMPARE(grid.model()->index(5, 1).data().toString(), u"20"_s);
        });
    }

    void shouldLetTheUserDiscardARefusedBand_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QStringList>("messages");
        const QString refusal = u"Operação não Permitida! Faixa Cadastrada."_s;
        // Esc drops the row without asking. Ctrl+Del asks first, and gets the OK that init() left
        // in m_answer.
        QTest::newRow("Esc") << Qt::KeyboardModifiers() << Qt::Key_Escape << QStringList { refusal };
        QTest::newRow("Ctrl+Del, confirmed") << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::Key_Delete
                                             << QStringList { refusal, u"Delete record?"_s };
    }

    void shouldLetTheUserDiscardARefusedBand()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Qt::Key, key);
        QFETCH(QStringList, messages);
        withWindow([&](TF_RReportingMateriaPrima& window) {
            ui::EditableDataGrid& grid = *window.gridPrazoPagamento;
            typeNewBand(grid, { u"Sobreposta"_s, u"20"_s, u"60"_s });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QCOMPARE(m_messages.size(), 1);
            // The key must land on the refused row, so the test waits until the grid is back on
            // it.
            QTRY_COMPARE(grid.currentIndex().row(), 5);

            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QCOMPARE(messageTexts(), messages);
            QCOMPARE(window.Q_PrazoPagamento().State(), db::DataSetState::Browse);
            QCOMPARE(grid.model()->rowCount(), 5);

            // The bands can be stored again.
            m_answer = QMessageBox::Yes;
            QTest::mouseClick(window.btnAlterar, Qt::LeftButton);
            // One more message, the question about storing. A second refusal would show that
            // something of the dropped band was left.
            QCOMPARE(m_messages.size(), messages.size() + 1);
            QCOMPARE(window.Q_PrazoPagamento().RecordCount(), 5);
        });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldRunWithABandStoredWithoutLimit()
    {
        // A purchase paid in 10,002 days, which the last band takes once it has no limit.
        m_fixture->paymentForm(90, 10002);
        m_fixture->receipt(1, 1, SyntheticFixture::day(today), "R", 7, 1, 100, 2, 90);
        withWindow([&](TF_RReportingMateriaPrima& window) {
            ui::EditableDataGrid& grid = *window.gridPrazoPagamento;
            grid.setFocus(Qt::MouseFocusReason);
            // The last limit of the last band, the third column.
            grid.setCurrentIndex(grid.model()->index(4, 2));
            // Selects what the cell holds, so that the new limit replaces it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), u"99999999999"_s);
            // Leaves the row, so that the change is in the dataset before it is stored.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            m_answer = QMessageBox::Yes;
            QTest::mouseClick(window.btnAlterar, Qt::LeftButton);
        });
        // The question about storing is the only message: the wide limit was not refused.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));

        // A new window, so the limit comes from the database this time. It is beyond the range of
        // a 32-bit integer and must survive being read as well as being stored.
        withWindow([&](TF_RReportingMateriaPrima& window) {
            QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
            QCOMPARE(m_dialogs, QStringList { u"TF_Preview"_s });
            db::Query& summary = window.Synthetic().Q_ResumoPorPrazoPagamento();
            summary.Last();
            QCOMPARE(summary.FieldByName(u"DESCRICAO").AsString(), u"Acima de 28 Dias"_s);
            // 100 at a price of 2, found in the last band because 10,002 days now lies below its
            // limit.
            QCOMPARE(summary.FieldByName(u"VALOR_COMPRA").AsFloat(), 200.0);
        });
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldStoreTheBandsOnlyWhenTheUserSaysYes_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("stored");
        // The number of bands left in the table: Yes writes the four that remain, No leaves the
        // stored five alone.
        QTest::newRow("Yes") << QMessageBox::Yes << 4;
        QTest::newRow("No") << QMessageBox::No << 5;
    }

    void shouldStoreTheBandsOnlyWhenTheUserSaysYes()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, stored);
        withWindow([&](TF_RReportingMateriaPrima& window) {
            // Deleted through the dataset and not the grid, so no confirmation is asked and the
            // only message is the one under test.
            window.Q_PrazoPagamento().Last();
            window.Q_PrazoPagamento().Delete();
            m_answer = answer;
            QTest::mouseClick(window.btnAlterar, Qt::LeftButton);
            QCOMPARE(m_messages.size(), 1);
            // The two spaces after "pagamento" belong to the text and are compared too.
            QCOMPARE(m_messages.first().text,
                u"Deseja atualizar os parâmetros de prazo pagamento  para o relatório reporting faturamento ?"_s);
            QCOMPARE(m_messages.first().icon, QMessageBox::Question);
            QCOMPARE(m_messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
        });
        QCOMPARE(storedBandCount(), stored);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    }

    void shouldFollowTheModulesLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("bands");
        QTest::addColumn<QString>("all");
        QTest::newRow("Portuguese") << 1 << u"Reporting Matéria-Prima"_s << u"Período"_s
                                    << u"Prazo Pagamento"_s << u"<Todas>"_s;
        // Spanish shares "Período" and "<Todas>" with Portuguese; the title and the band group's
        // caption tell the two apart.
        QTest::newRow("Spanish") << 2 << u"Informe de Materia Prima"_s << u"Período"_s << u"Plazo de Pago"_s
                                 << u"<Todas>"_s;
        QTest::newRow("English") << 3 << u"Raw-Material Reporting"_s << u"Period"_s << u"Payment Term"_s
                                 << u"<All>"_s;
    }

    void shouldFollowTheModulesLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, period);
        QFETCH(QString, bands);
        QFETCH(QString, all);
        // Declared outside the window's function, so that it outlives the window.
        data::TsiLangDispatcher dispatcher;
        withWindow([&](TF_RReportingMateriaPrima& window) {
            // Passes through another language first, 3 before 1 and 1 before the others, so that
            // the second call is a change whichever language was active.
            dispatcher.setActiveLanguage(language == 1 ? 3 : 1);
            dispatcher.setActiveLanguage(language);
            // The window may take up the new language only when events are handled. Once the title
            // has changed, the other captions are compared without waiting.
            QTRY_COMPARE(window.windowTitle(), title);
            QCOMPARE(window.lblPeriodo->text(), period);
            QCOMPARE(window.gpPrazoPagamento->title(), bands);
            QCOMPARE(window.lbEspecie->text(), all);
        });
    }

private:
    // Opens the window as the module's entry point does, modally, and runs DRIVE while it is shown;
    // the window is closed afterwards. Dialogs opened meanwhile are listed in m_dialogs and run
    // by m_nested (not shown at all when there is none).
    void withWindow(const std::function<void(TF_RReportingMateriaPrima&)>& drive)
    {
        // Every modal dialog passes through here. The report window is told apart by its type and
        // driven; any other was opened from within DRIVE, and this same handler is then entered a
        // second time inside the first.
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            auto* window = qobject_cast<TF_RReportingMateriaPrima*>(&dialog);
            if (!window) {
                m_dialogs << QString::fromLatin1(dialog.metaObject()->className());
                return m_nested ? m_nested(dialog) : int(QDialog::Rejected);
            }
            window->show();
            // Keys and focus work only in the active window, so DRIVE is not run without that. The
            // failure goes to m_errors, where the test finds it.
            if (QTest::qWaitForWindowActive(window))
                drive(*window);
            else
                m_errors << u"the window did not become active"_s;
            // Reached also when a check inside DRIVE fails, since that returns from DRIVE alone.
            window->close();
            return int(QDialog::Rejected);
        });
        // Comes back only after the handler has closed the window.
        module::Ex_F_RReportingMateriaPrima(true);
        // The window no longer exists by now, so nothing taken from it inside DRIVE may be used
        // afterwards.
        QVERIFY(F_RReportingMateriaPrima.isNull());
    }

    static QStringList firstColumnTexts(QDialog& dialog)
    {
        // The cast is unchecked: the caller must know that the dialog is the lookup.
        auto& lookup = static_cast<TF_PesquisaGlobal5&>(dialog);
        QStringList texts;
        const QAbstractItemModel* model = lookup.DBGrid1->model();
        // The texts stand in column 1 of the model, counted from 0. All the rows are read, in the
        // order the lookup lists them.
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 1).data().toString();
        return texts;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const ui::MessageBoxCall& call : m_messages)
            texts << call.text;
        return texts;
    }

    int storedBandCount() const
    {
        // A query of its own on the table, so that bands changed only in the window's dataset are
        // not counted. It needs the fixture's database and works after the window has closed.
        db::Query count;
        count.setDatabaseName(u"Data_Base"_s);
        count.setSQL({ u"SELECT COUNT(*) AS N FROM KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA"_s });
        count.Open();
        return count.FieldByName(u"N").AsInteger();
    }

    std::unique_ptr<SyntheticFixture> m_fixture;
    // Declared after the fixture and so destroyed before it, in the same order as in cleanup().
    std::unique_ptr<TF_PesquisaGlobal5> m_lookup;
    QList<ui::MessageBoxCall> m_messages;
    QStringList m_errors;
    QStringList m_dialogs;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    // Gives the result of each dialog other than the report window; while it is empty they are all
    // rejected unseen.
    std::function<int(QDialog&)> m_nested;
};

MP_TEST(TestReportWindow)
#include "tst_report_window.moc"
