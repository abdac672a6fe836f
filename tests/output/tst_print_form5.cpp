// The print window frame: toolbar, the guard around the preview and print clicks, Enter as Tab,
// the preview of a report, the printer set-up and the texts in the module's languages.

#include "output/C_Print_Form5.h"

#include "controls/NumEdit.h"
#include "data/siLangDispatcher.h"
#include "output/U_Preview.h"
#include "report/data_pipeline.h"
#include "report/report_design.h"
#include "ui/application_errors.h"
#include "ui/modal_seam.h"

#include "focused_window.h"
#include "test_locale.h"
#include "test_registry.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A report window with a code field: its exit handler looks the code up, as a supplier or
// product field does, and the report handler reads what was looked up.
class ReportWindow : public TF_Print_Form5 {
public:
    // The exit handler runs inside ui::guard, so what codeExit throws reaches the
    // ApplicationErrors handler instead of escaping through the signal. The fields are added in
    // the order code, name, which the Enter test relies on.
    ReportWindow()
    {
        code->setObjectName(u"code"_s);
        name->setObjectName(u"name"_s);
        formLayout()->addWidget(code);
        formLayout()->addWidget(name);
        connect(code, &TNumEdit::OnExit, this, [this] { ui::guard([this] { codeExit(); }); });
    }

    // Records the run before calling whileRunning, so a hook that throws or lets events through
    // still leaves its entry. The value stored is the lookup as it stood when the report began,
    // which shows whether the exit handler came first.
    void B_VisualizaClick(QObject* sender) override
    {
        TF_Print_Form5::B_VisualizaClick(sender);
        senders.append(sender);
        seenByReport.append(lookedUp);
        if (whileRunning)
            whileRunning();
    }
    // Both buttons run the one handler, which tells them apart by the sender.
    void B_ImprimeClick(QObject* sender) override { B_VisualizaClick(sender); }

    // Both fields are children of the window, which deletes them. They exist before the
    // constructor body runs, so it can name and connect them.
    TNumEdit* code = new TNumEdit(this);
    QLineEdit* name = new QLineEdit(this);
    // Makes codeExit throw before it assigns, so lookedUp keeps its previous value.
    bool exitFails = false;
    // Starts at 0, a value no test types, so a report that ran ahead of the exit handler shows up
    // as 0.
    long double lookedUp = 0;
    QList<long double> seenByReport;
    QList<QObject*> senders;
    // Called last in the report handler, still within the click, so what it throws or shows goes
    // through the same path as a real report's work.
    std::function<void()> whileRunning;

private:
    void codeExit()
    {
        if (exitFails)
            throw std::runtime_error("Fornecedor não cadastrado");
        lookedUp = code->Value();
    }
};

// Rows whose reading fails, as a query that fails while the report runs.
class FailingPipeline : public report::MemoryPipeline {
public:
    FailingPipeline()
        : MemoryPipeline({ u"N"_s })
    {
    }
    // Throws when the report asks for its first row, so building the design with this pipeline
    // succeeds and the failure comes during the preview.
    void first() override { throw std::runtime_error("ORA-01722: invalid number"); }
};

} // namespace

class TestPrintForm5 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    // Collects the text of each reported error in place of showing it. The list is emptied first,
    // because one test object serves all the tests and data rows.
    void init()
    {
        m_errors.clear();
        ui::ApplicationErrors::setHandler(
            [this](const std::exception& error) { m_errors.append(QString::fromUtf8(error.what())); });
    }

    // The handlers capture this object and locals of the test by reference, so they must be gone
    // before the next test. QTest runs cleanup also after a failed check has returned early from
    // the test.
    void cleanup()
    {
        ui::ApplicationErrors::setHandler({});
        ui::ModalSeam::setHandler({});
    }

    void shouldShowTheToolbarAsDesigned()
    {
        TF_Print_Form5 window;
        QCOMPARE(window.windowTitle(), u"Relatorio"_s);
        QCOMPARE(window.size(), QSize(481, 199));
        // A child of a hidden window counts as not visible, so the visibility checks below mean
        // something only once the window is on screen.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QList<QToolButton*> shown { window.B_Visualiza, window.B_Imprime, window.B_Sair };
        for (QToolButton* button : shown) {
            QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
            QVERIFY(button->font().bold());
            QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        }
        QCOMPARE(window.B_Visualiza->text(), u"&Visualiza"_s);
        QCOMPARE(window.B_Visualiza->toolTip(), u"Exibir o relatório em vídeo"_s);
        QCOMPARE(window.B_Imprime->text(), u"&Imprime"_s);
        QCOMPARE(window.B_Imprime->toolTip(), u"Imprimir o relatório"_s);
        QCOMPARE(window.B_Sair->text(), u"&Sair"_s);
        QCOMPARE(window.B_Sair->toolTip(), u"Fechar a janela"_s);
        QCOMPARE(window.B_Exportar->text(), u"E&xportar"_s);
        QCOMPARE(window.B_Envia->toolTip(), u"Enviar E-mail"_s);
        // These two buttons carry their text and hint but stay hidden, so the toolbar offers just
        // the three checked above.
        QVERIFY(!window.B_Exportar->isVisible());
        QVERIFY(!window.B_Envia->isVisible());
        QVERIFY(window.ToolButton1->isVisible());
    }

    void shouldRunTheFieldsExitHandlerBeforeTheReport_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click on Visualiza") << u"B_Visualiza"_s << false;
        QTest::newRow("click on Imprime") << u"B_Imprime"_s << false;
        QTest::newRow("Alt+V") << u"B_Visualiza"_s << true;
        QTest::newRow("Alt+I") << u"B_Imprime"_s << true;
    }

    void shouldRunTheFieldsExitHandlerBeforeTheReport()
    {
        QFETCH(QString, button);
        QFETCH(bool, byKey);
        ReportWindow window;
        auto* clicked = window.findChild<QToolButton*>(button);
        QVERIFY(clicked);
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        QTest::keyClicks(window.code, u"42"_s);

        // The accelerator is the letter after the ampersand: "&Visualiza" has V at index 1, giving
        // Alt+V. This holds only for texts that begin with the ampersand.
        if (byKey)
            QTest::keyClick(window.code, clicked->text().at(1).toLatin1(), Qt::AltModifier);
        else
            QTest::mouseClick(clicked, Qt::LeftButton);

        // An accelerator clicks its button a moment later, as a click shown on screen.
        QTRY_COMPARE(window.senders, QList<QObject*> { clicked });
        // The single 42 proves two things: the typed code was looked up before the report read it,
        // and one click gave one run.
        QCOMPARE(window.seenByReport, QList<long double> { 42 });
        QVERIFY(m_errors.isEmpty());
    }

    // With a range of 1 to 10, the typed 50 makes the field beep once. That does not stop the
    // click: the report still runs once, and the focus ends in the field. Contrast the next test,
    // where an exception from the exit handler does stop it.
    void shouldRunTheReportWhenTheFieldIsOutOfRange()
    {
        ReportWindow window;
        window.code->SetMinValue(1);
        window.code->SetMaxValue(10);
        QSignalSpy beeps(window.code, &TNumEdit::beeped);
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        QTest::keyClicks(window.code, u"50"_s);

        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);

        QCOMPARE(beeps.count(), 1);
        QCOMPARE(window.seenByReport.size(), 1);
        QCOMPARE(QApplication::focusWidget(), window.code);
    }

    // The exception from codeExit must be reported once and also keep the report handler from
    // running, although the handler that throws has its own ui::guard.
    void shouldStopTheClickWhenTheFieldsExitFails()
    {
        ReportWindow window;
        window.exitFails = true;
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        QTest::keyClicks(window.code, u"7"_s);

        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);

        QCOMPARE(m_errors, QStringList { u"Fornecedor não cadastrado"_s });
        QVERIFY(window.seenByReport.isEmpty());

        // Nothing of the stopped click is left behind: the next one runs.
        window.exitFails = false;
        // Nothing is typed this time: the field still holds the 7 from before, so leaving it now
        // looks up 7 and the report reads that.
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
        QCOMPARE(window.seenByReport, QList<long double> { 7 });
    }

    void shouldDropASecondClickWhileTheFirstRuns()
    {
        ReportWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool clickedAgain = false;
        // The second click is queued, so it is delivered by the event loop that qWaitFor runs
        // while the first handler is still on the stack. A failed QVERIFY in here returns from the
        // lambda alone, which is why clickedAgain is checked again after the click.
        window.whileRunning = [&] {
            window.whileRunning = nullptr;
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
                    clickedAgain = true;
                },
                Qt::QueuedConnection);
            // The report lets the application process its events, as a long run does.
            QVERIFY(QTest::qWaitFor([&] { return clickedAgain; }));
        };

        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);

        QVERIFY(clickedAgain);
        // The click on Imprime did arrive but added no sender: it was dropped, not kept for later.
        // The click after it, made once the first run has returned, goes through.
        QCOMPARE(window.senders, QList<QObject*> { window.B_Visualiza });
        QVERIFY(m_errors.isEmpty());
        QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
        QCOMPARE(window.senders, (QList<QObject*> { window.B_Visualiza, window.B_Imprime }));
    }

    // A guard left set by the exception would swallow the second click and leave one sender. The
    // first run counts too, since it is recorded before the hook throws, hence 2.
    void shouldClearTheGuardWhenTheHandlerFails()
    {
        ReportWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.whileRunning = [&] {
            window.whileRunning = nullptr;
            throw std::runtime_error("ORA-00942: table or view does not exist");
        };

        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);

        QCOMPARE(m_errors, QStringList { u"ORA-00942: table or view does not exist"_s });
        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
        QCOMPARE(window.senders.size(), 2);
    }

    // Both clicks end in B_VisualizaClick, so the recorded pointers are the one thing that differs
    // between them.
    void shouldTellTheButtonsApartBySender()
    {
        ReportWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);

        QCOMPARE(window.senders, (QList<QObject*> { window.B_Imprime, window.B_Visualiza }));
    }

    void shouldMoveToTheNextFieldOnEnter()
    {
        ReportWindow window;
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        QTest::keyClicks(window.code, u"5"_s);

        QTest::keyClick(window.code, Qt::Key_Return);

        QCOMPARE(QApplication::focusWidget(), window.name);
        // The 5 shows that Enter leaves the field by way of its exit handler, as Tab would, and
        // does not merely move the focus.
        QCOMPARE(window.lookedUp, 5);
    }

    void shouldCloseWithSairOnly()
    {
        ReportWindow window;
        QVERIFY(testsupport::showWithFocusIn(window, window.name));
        QTest::keyClick(window.name, Qt::Key_Escape);
        QVERIFY(window.isVisible());

        QTest::mouseClick(window.B_Sair, Qt::LeftButton);

        QVERIFY(!window.isVisible());
    }

    void shouldOfferAPageRangeInThePrinterSetUp()
    {
        TF_Print_Form5 window;
        QDialog* shown = nullptr;
        bool pageRange = false;
        // The handler stands in for running the dialog, and its return value is the dialog's
        // result. It returns int, so the QVERIFY macros, which return nothing, cannot be used
        // inside; the findings go to locals checked afterwards.
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            shown = &dialog;
            pageRange = window.PrintDialog1->testOption(QAbstractPrintDialog::PrintPageRange);
            return int(QDialog::Accepted);
        });

        window.B_ConfiguraClick(&window);

        QCOMPARE(shown, window.PrintDialog1);
        QVERIFY(pageRange);
    }

    void shouldReleaseThePreviewWhateverHappens_data()
    {
        QTest::addColumn<bool>("dataFails");
        QTest::addColumn<bool>("runFails");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("the report shown and closed") << false << false << QStringList {};
        QTest::newRow("the report's data fails")
            << true << false << QStringList { u"ORA-01722: invalid number"_s };
        QTest::newRow("the preview's run fails") << false << true << QStringList { u"preview failed"_s };
    }

    void shouldReleaseThePreviewWhateverHappens()
    {
        QFETCH(bool, dataFails);
        QFETCH(bool, runFails);
        QFETCH(QStringList, errors);
        report::MemoryPipeline rows({ u"N"_s });
        rows.appendRow({ 1 });
        FailingPipeline failingRows;
        // The design reads through a pointer to one of the two pipelines, so both are declared
        // before it and outlive it. The column N exists in either one.
        report::Report design(dataFails ? static_cast<report::DataPipeline*>(&failingRows) : &rows);
        design.detail().setHeight(10);
        design.detail().add<report::DataField>(QRectF(0, 0, 40, 5), u"N"_s);
        ReportWindow window;
        // A QPointer turns null when its object is destroyed, so the check after the click tells a
        // deleted preview from one that is merely closed.
        QPointer<TF_Preview> shownPreview;
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            shownPreview = F_Preview;
            dialog.show();
            // The first page is laid out once the window has been shown.
            QTest::qWait(50);
            if (runFails)
                throw std::runtime_error("preview failed");
            return int(QDialog::Accepted);
        });
        // Preview is called from within the click, so a failure in the data or in the preview's
        // run unwinds through the click and ends up in m_errors.
        window.whileRunning = [&] { window.Preview(window.B_Visualiza, design); };

        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);

        QCOMPARE(window.senders.size(), 1);
        QVERIFY(shownPreview.isNull());
        QVERIFY(F_Preview.isNull());
        QCOMPARE(m_errors, errors);
    }

    void shouldTranslateItsTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("visualiza");
        QTest::addColumn<QString>("imprimeHint");
        QTest::addColumn<QString>("sair");
        QTest::newRow("Spanish") << 2 << u"Informe"_s << u"&Visualizar"_s << u"Imprimir el informe"_s
                                 << u"&Salir"_s;
        QTest::newRow("English") << 3 << u"Report"_s << u"&View"_s << u"Print the report"_s << u"&Close"_s;
        QTest::newRow("back to Portuguese")
            << 1 << u"Relatorio"_s << u"&Visualiza"_s << u"Imprimir o relatório"_s << u"&Sair"_s;
    }

    void shouldTranslateItsTexts()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, visualiza);
        QFETCH(QString, imprimeHint);
        QFETCH(QString, sair);
        data::TsiLangDispatcher dispatcher;
        TF_Print_Form5 window;
        // Starts from a different language so that the next call is a real change: 1 to 2, 1 to 3,
        // and 3 to 1 for the way back to Portuguese.
        dispatcher.setActiveLanguage(language == 1 ? 3 : 1);

        dispatcher.setActiveLanguage(language);

        // The application hands the language change to its windows as a posted event.
        QTRY_COMPARE(window.windowTitle(), title);
        QCOMPARE(window.B_Visualiza->text(), visualiza);
        QCOMPARE(window.B_Imprime->toolTip(), imprimeHint);
        QCOMPARE(window.B_Sair->text(), sair);
    }

private:
    QStringList m_errors;
};

MP_TEST(TestPrintForm5)
#include "tst_print_form5.moc"
