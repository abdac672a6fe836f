/*
 * Drives the preview window with real key and mouse events and checks the page, scroll position,
 * zoom, focus and texts that result. Each preview opens through Execute, with a ui::ModalSeam
 * handler that shows the dialog and returns instead of waiting for a user. Navigation tests use
 * ShownPreview, whose twelve pages are ready beforehand and whose window stays open after Execute.
 * Generation tests pass a report design and read their results inside the handler, since the
 * viewer has no document once that Execute returns. Handlers are global, so each is cleared again
 * before a later dialog can reach it.
 */
#include "output/U_Preview.h"

#include "controls/NumEdit.h"
#include "data/siLangDispatcher.h"
#include "report/data_pipeline.h"
#include "report/document.h"
#include "report/page_viewer.h"
#include "report/report_design.h"
#include "test_locale.h"
#include "test_registry.h"
#include "ui/application_errors.h"
#include "ui/modal_seam.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using report::Document;
using report::Page;

namespace {

// Page size and item rectangle are in millimetres: an A4 sheet with one line of text 20 mm from
// the left and top edges.
Page a4Page(int number)
{
    Page page;
    page.sizeMillimetres = QSizeF(210, 297);
    page.items.push_back(
        report::makeTextItem(QRectF(20, 20, 100, 6), QStringLiteral("Página %1").arg(number)));
    return page;
}

// Appends pages numbered from 1 and then marks the document complete. It does not empty the
// document first, so a caller that fills it again has to clear it.
void fill(Document& document, int pages)
{
    for (int number = 1; number <= pages; ++number)
        document.appendPage(a4Page(number));
    document.markComplete();
}

// A preview of a twelve-page report, shown as Execute shows it but without blocking the test.
struct ShownPreview {
    // Declared before the preview, and so destroyed after it: the window never outlives the
    // document it shows.
    Document document;
    std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>();
    // Counts the runs of the producer; it stays 0 when the preview was built without one.
    int generations = 0;

    // The producer captures this, so the object has to stay at its address for as long as the
    // window may be shown again.
    explicit ShownPreview(bool withProducer = false)
    {
        fill(document, 12);
        // Returning at once lets Execute finish while the window remains visible, so the test can
        // go on to send it events.
        ui::ModalSeam::setHandler([](QDialog& dialog) {
            dialog.show();
            return 0;
        });
        // Left empty, the function tells Execute that there is nothing to generate and the filled
        // document is shown as it is.
        std::function<void()> producer;
        if (withProducer)
            producer = [this] {
                ++generations;
                // Without this the second showing would append to the first run's pages and end
                // with 24 instead of 12.
                document.clear();
                fill(document, 12);
            };
        preview->Execute(document, producer);
        // Removed so that a dialog opened later, such as the print dialog, does not meet this
        // handler.
        ui::ModalSeam::setHandler({});
    }

    // Waits for the window to become active and returns false on timeout. Tests call it first
    // because focus, and the checks on it, depend on an active window.
    bool active() { return QTest::qWaitForWindowActive(preview.get()); }
    int page() const { return preview->ppViewer1->absolutePageNumber(); }
    QScrollBar* vertical() const { return preview->ppViewer1->verticalScrollBar(); }
};

// A report of COUNT numbered rows, 10 mm each: several pages.
struct NumberedReport {
    // The rows come before the design, which keeps a pointer to them, so they are built first and
    // destroyed last.
    report::MemoryPipeline rows { QStringList { QStringLiteral("N") } };
    report::Report design { &rows };

    explicit NumberedReport(int count)
    {
        for (int n = 1; n <= count; ++n)
            rows.appendRow({ n });
        // With 10 mm for each row, 400 rows need 4000 mm of paper, which is why tests can expect
        // more than ten pages.
        design.detail().setHeight(10);
        design.detail().add<report::DataField>(QRectF(0, 0, 40, 5), QStringLiteral("N"));
    }
};

// Runs PREVIEW on DESIGN as Execute does; WHILE_SHOWN looks at the window, which then closes.
void runPreview(TF_Preview& preview, report::Report& design, const std::function<void()>& whileShown)
{
    // The callback runs inside Execute, while the viewer still has its document. Capturing by
    // reference is enough because the handler is removed before this function returns.
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        dialog.show();
        whileShown();
        return 0;
    });
    preview.Execute(design);
    ui::ModalSeam::setHandler({});
}

// While it lives, no window is activated and no widget receives the focus, as when the windows
// are opened while another application is in front.
class WithoutActivation : public QObject {
public:
    // A filter on the application object sees events before the widgets they are meant for, which
    // covers windows created later as well.
    WithoutActivation() { qApp->installEventFilter(this); }
    ~WithoutActivation() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY(WithoutActivation)

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning true stops the event. Everything other than these two types passes through, so
        // showing, painting and timers go on as usual.
        return event->type() == QEvent::FocusIn || event->type() == QEvent::WindowActivate;
    }
};

// Processes events while it waits, so generation can advance, and returns false on timeout. It
// reads the viewer's document, so it must be called while the preview is shown.
bool generatedAll(const TF_Preview& preview)
{
    return QTest::qWaitFor([&] { return preview.ppViewer1->document()->isComplete(); });
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::pinBrazilianLocale(); }
    // Runs even when a check ended the test early, so a handler that captured a test's local
    // variables is not left behind for the next test.
    void cleanup() { ui::ApplicationErrors::setHandler({}); }

    void shouldOpenOnFirstPageWithPageFieldFocused();
    void shouldShowPageTypedAndKeepFocusOnEnter();
    void shouldShowPageTypedWhenTabLeavesField();
    void shouldReplaceThePageNumberOnceTheFieldIsReached_data();
    void shouldReplaceThePageNumberOnceTheFieldIsReached();
    void shouldUpdatePageFieldFromPageButtons();
    void shouldGoToNextPageTopWithPageDownAtBottom();
    void shouldGoToPreviousPageBottomWithPageUpAtTop();
    void shouldTellCtrlEndFromCtrlShiftEnd();
    void shouldScrollWithArrowsAndHome();
    void shouldZoomNormalSizeLikeHundredPercent();
    void shouldMoveFocusToPageFieldAfterZoomChoice();
    void shouldGenerateOnceEachTimeShown();
    void shouldReportPageNumberThatIsNotAnInteger();
    void shouldCloseWithEscape();
    void shouldOfferPopupMenuWithShortcuts();
    void shouldPrintWithCtrlP();
    void shouldGenerateReportIntoViewerWhileShown();
    void shouldGenerateWhenShownWithoutActivation();
    void shouldShowThumbnailsWhenDesignAsks_data();
    void shouldShowThumbnailsWhenDesignAsks();
    void shouldSpeakTheModulesLanguage_data();
    void shouldSpeakTheModulesLanguage();
};

void TestPreview::shouldOpenOnFirstPageWithPageFieldFocused()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    QCOMPARE(preview.windowTitle(), QStringLiteral("Visualização"));
    QVERIFY(preview.windowState() & Qt::WindowMaximized);
    QVERIFY(preview.NumEdit1->hasFocus());
    QCOMPARE(shown.page(), 1);
    QCOMPARE(preview.NumEdit1->text(), QStringLiteral("1"));
    QCOMPARE(preview.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    QCOMPARE(preview.L_Status->text(), QStringLiteral("Página 1 de 12"));

    // Four digits fit in the page field.
    QTest::keyClicks(preview.NumEdit1, QStringLiteral("1012"));
    // The field held "1" and now holds exactly what was typed, not "11012": on opening, the number
    // is selected and typing replaces it.
    QCOMPARE(preview.NumEdit1->text(), QStringLiteral("1012"));
}

// Return applies the number and leaves the focus in the field, so another page can be typed
// straight away.
void TestPreview::shouldShowPageTypedAndKeepFocusOnEnter()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;

    QTest::keyClicks(preview.NumEdit1, QStringLiteral("7"));
    QTest::keyClick(preview.NumEdit1, Qt::Key_Return);

    QCOMPARE(shown.page(), 7);
    QVERIFY(preview.NumEdit1->hasFocus());
    QCOMPARE(preview.NumEdit1->text(), QStringLiteral("7"));
    QCOMPARE(preview.L_Status->text(), QStringLiteral("Página 7 de 12"));
}

// Leaving the field applies the number just as Return does. The focus has moved on to the zoom
// list by then, so the last check asks for the text the field paints.
void TestPreview::shouldShowPageTypedWhenTabLeavesField()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;

    QTest::keyClicks(preview.NumEdit1, QStringLiteral("7"));
    QTest::keyClick(preview.NumEdit1, Qt::Key_Tab);

    QCOMPARE(shown.page(), 7);
    QVERIFY(preview.AdrockComboBox1->hasFocus());
    QCOMPARE(preview.NumEdit1->PaintedText(), QStringLiteral("7"));
}

void TestPreview::shouldReplaceThePageNumberOnceTheFieldIsReached_data()
{
    QTest::addColumn<double>("clickAt"); // across the field, 0 its left edge, 1 its right edge
    QTest::addColumn<bool>("withCtrlG");
    QTest::newRow("clicked left of the number") << 0.1 << false;
    QTest::newRow("clicked right of the number") << 0.9 << false;
    // The position is not used in this row, because the test takes the keyboard branch; -1 merely
    // fills the column.
    QTest::newRow("Ctrl+G with the caret after the number") << -1.0 << true;
}

// However the field is reached, its number must end up selected. Typing 7 with a bare caret would
// give "71" to the left of the 1 or "17" to the right of it, and the page shown would not be 7.
void TestPreview::shouldReplaceThePageNumberOnceTheFieldIsReached()
{
    QFETCH(double, clickAt);
    QFETCH(bool, withCtrlG);
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    TNumEdit& field = *preview.NumEdit1;
    QCOMPARE(field.text(), u"1"_s);

    if (withCtrlG) {
        // End scrolls the page and leaves the caret after the number
        QTest::keyClick(&field, Qt::Key_End);
        // Makes sure that the selection from opening is gone, so that Ctrl+G has to select the
        // number again.
        QVERIFY(!field.hasSelectedText());
        QTest::keyClick(&field, Qt::Key_G, Qt::ControlModifier);
    } else {
        // Clicks at mid height, at a tenth or nine tenths of the width, to land on either side of
        // the number.
        QTest::mouseClick(
            &field, Qt::LeftButton, {}, QPoint(int(field.width() * clickAt), field.height() / 2));
    }
    QTest::keyClicks(&field, u"7"_s);
    QTest::keyClick(&field, Qt::Key_Return);

    QCOMPARE(field.text(), u"7"_s);
    QCOMPARE(shown.page(), 7);
}

void TestPreview::shouldUpdatePageFieldFromPageButtons()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;

    // Clicks a button and tells whether the viewer and the page field both arrived at the same
    // page.
    const auto clickShows = [&](QToolButton* button, int page) {
        QTest::mouseClick(button, Qt::LeftButton);
        return shown.page() == page && static_cast<int>(preview.NumEdit1->Value()) == page;
    };
    // The order matters, as each click starts from the page the previous one left: next goes from
    // 1 to 2, last to 12, previous to 11 and first back to 1.
    QVERIFY(clickShows(preview.SpeedButton5, 2));
    QVERIFY(clickShows(preview.SpeedButton6, 12));
    QVERIFY(clickShows(preview.SpeedButton4, 11));
    QVERIFY(clickShows(preview.SpeedButton3, 1));
    QCOMPARE(preview.NumEdit1->text(), QStringLiteral("1"));
}

void TestPreview::shouldGoToNextPageTopWithPageDownAtBottom()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    QScrollBar* vertical = shown.vertical();
    // The page must have more than ten steps to scroll, or the bottom would cut the first Page
    // Down short and the exact distance could not be checked.
    QVERIFY(preview.ppViewer1->verticalBottom() > 10 * vertical->singleStep());

    // Not at the bottom: ten increments down.
    QTest::keyClick(preview.NumEdit1, Qt::Key_PageDown);
    QCOMPARE(vertical->value(), 10 * vertical->singleStep());
    QCOMPARE(shown.page(), 1);

    // End alone stays on the page and goes to its bottom, from where the next Page Down turns to
    // the top of page 2.
    QTest::keyClick(preview.NumEdit1, Qt::Key_End);
    QCOMPARE(vertical->value(), preview.ppViewer1->verticalBottom());
    QTest::keyClick(preview.NumEdit1, Qt::Key_PageDown);
    QCOMPARE(shown.page(), 2);
    QCOMPARE(vertical->value(), 0);
    QCOMPARE(preview.NumEdit1->text(), QStringLiteral("2"));
}

void TestPreview::shouldGoToPreviousPageBottomWithPageUpAtTop()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    QScrollBar* vertical = shown.vertical();
    QTest::mouseClick(preview.SpeedButton5, Qt::LeftButton);
    QTest::mouseClick(preview.SpeedButton5, Qt::LeftButton);
    QCOMPARE(shown.page(), 3);

    // Part way down: ten increments up, never above the top.
    vertical->setValue(5 * vertical->singleStep());
    // Ten steps up from step 5 would pass the top, so the position stops at 0 and the page stays
    // 3. Only the next Page Up, pressed at the top, turns the page.
    QTest::keyClick(preview.NumEdit1, Qt::Key_PageUp);
    QCOMPARE(vertical->value(), 0);
    QCOMPARE(shown.page(), 3);

    QTest::keyClick(preview.NumEdit1, Qt::Key_PageUp);
    QCOMPARE(shown.page(), 2);
    // Rules out a page without scroll range, for which top and bottom would both be 0 and the next
    // comparison would prove nothing.
    QVERIFY(vertical->value() > 0);
    QCOMPARE(vertical->value(), preview.ppViewer1->verticalBottom());
}

// The modifiers must match exactly. Ctrl+Shift+End acts like plain End and goes to the bottom of
// page 1, while Ctrl+End goes to the last page; Ctrl+Alt+Home leaves the page alone, while
// Ctrl+Home returns to the first.
void TestPreview::shouldTellCtrlEndFromCtrlShiftEnd()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;

    QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shown.page(), 1);
    QCOMPARE(shown.vertical()->value(), preview.ppViewer1->verticalBottom());

    QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(shown.page(), 12);
    QCOMPARE(preview.NumEdit1->text(), QStringLiteral("12"));

    QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(shown.page(), 12);
    QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(shown.page(), 1);
}

void TestPreview::shouldScrollWithArrowsAndHome()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    preview.AdrockComboBox1->setCurrentText(QStringLiteral("150%"));
    preview.AdrockComboBox1Change();
    QScrollBar* vertical = shown.vertical();
    QScrollBar* horizontal = preview.ppViewer1->horizontalScrollBar();
    // At 150% the page must be wider than the view, otherwise Left and Right would have nothing to
    // scroll.
    QVERIFY(horizontal->maximum() > 0);

    QTest::keyClick(preview.NumEdit1, Qt::Key_Down);
    QTest::keyClick(preview.NumEdit1, Qt::Key_Down);
    QTest::keyClick(preview.NumEdit1, Qt::Key_Up);
    // Two steps down and one up leave exactly one step.
    QCOMPARE(vertical->value(), vertical->singleStep());
    QTest::keyClick(preview.NumEdit1, Qt::Key_Right);
    QCOMPARE(horizontal->value(), horizontal->singleStep());
    // The second Left has no room left, so the position stays at 0 instead of going below it.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Left);
    QTest::keyClick(preview.NumEdit1, Qt::Key_Left);
    QCOMPARE(horizontal->value(), 0);
    QTest::keyClick(preview.NumEdit1, Qt::Key_Home);
    QCOMPARE(vertical->value(), 0);
    QCOMPARE(shown.page(), 1);
}

void TestPreview::shouldZoomNormalSizeLikeHundredPercent()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    report::PageViewer& viewer = *preview.ppViewer1;

    // Chooses a zoom item, calls the change method directly and returns the scale together with
    // the scroll range, so two settings count as equal only when both agree.
    const auto zoomAfterChoosing = [&](const QString& item) {
        preview.AdrockComboBox1->setCurrentIndex(preview.AdrockComboBox1->findText(item));
        preview.AdrockComboBox1Change();
        return std::make_pair(viewer.pixelsPerMillimetre(), viewer.verticalBottom());
    };
    const auto pageWidth = zoomAfterChoosing(QStringLiteral("Largura da Página"));
    const auto normal = zoomAfterChoosing(QStringLiteral("Tamanho Normal"));
    const auto hundred = zoomAfterChoosing(QStringLiteral("100%"));
    QCOMPARE(normal, hundred);
    QCOMPARE(viewer.zoomPercentage(), 100);
    // Page width was applied first and must differ, which shows that the later choices really
    // changed the zoom and did not just leave the same state twice.
    QVERIFY(pageWidth != hundred);
    // An inch has 25.4 mm, so a screen of 96 dots per inch gives about 3.78 pixels per millimetre
    // at 100%.
    QCOMPARE(hundred.first, viewer.logicalDpiX() / 25.4);
}

void TestPreview::shouldMoveFocusToPageFieldAfterZoomChoice()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;

    // Ctrl+Z (the zoom item's shortcut) reaches the window even from the page field.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(preview.AdrockComboBox1->hasFocus());

    // Down selects the item after the page width setting. That choice alone applies the zoom and
    // hands the focus back to the page field, with no call from the test.
    QTest::keyClick(preview.AdrockComboBox1, Qt::Key_Down);
    QCOMPARE(preview.AdrockComboBox1->currentText(), QStringLiteral("Página Inteira"));
    QCOMPARE(preview.ppViewer1->zoomSetting(), report::PageViewer::ZoomSetting::WholePage);
    QVERIFY(preview.NumEdit1->hasFocus());

    // Ctrl+G goes back to the page field from anywhere.
    preview.AdrockComboBox1->setFocus();
    QTest::keyClick(preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(preview.NumEdit1->hasFocus());
}

void TestPreview::shouldGenerateOnceEachTimeShown()
{
    ShownPreview shown(true);
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    QCOMPARE(shown.generations, 1);
    QCOMPARE(preview.L_Status->text(), QStringLiteral("Página 1 de 12"));

    // Moving the focus about does not generate again.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Tab);
    // Brings the focus back to the page field, so the field has both lost and regained it before
    // the count is checked.
    QTest::keyClick(preview.AdrockComboBox1, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(preview.NumEdit1->hasFocus());
    QCOMPARE(shown.generations, 1);

    // Shown again, the window generates again, once.
    preview.hide();
    preview.show();
    // Checked before waiting for activation: the producer must have run by the time show returns.
    QCOMPARE(shown.generations, 2);
    QVERIFY(shown.active());
    // Moves the focus away and back once the window is active, which must not count as another
    // showing.
    preview.AdrockComboBox1->setFocus();
    preview.NumEdit1->setFocus();
    QCOMPARE(shown.generations, 2);
}

void TestPreview::shouldReportPageNumberThatIsNotAnInteger()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    QStringList errors;
    ui::ApplicationErrors::setHandler(
        [&](const std::exception& error) { errors << QString::fromUtf8(error.what()); });

    // Return then has to turn the text into a page number. The failure reaches the application's
    // error handler, and the viewer keeps its page.
    preview.NumEdit1->setText(QStringLiteral("7,5")); // pasted: not filtered
    QTest::keyClick(preview.NumEdit1, Qt::Key_Return);

    QCOMPARE(errors, QStringList { QStringLiteral("'7,5' não é um valor inteiro válido") });
    QCOMPARE(shown.page(), 1);
    QVERIFY(preview.isVisible());
}

void TestPreview::shouldCloseWithEscape()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    // The spy is set up before the key press because it records only the signals emitted after its
    // creation.
    QSignalSpy finished(&preview, &QDialog::finished);

    QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);

    QVERIFY(!preview.isVisible());
    QCOMPARE(finished.count(), 1);
}

void TestPreview::shouldOfferPopupMenuWithShortcuts()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;

    // Each entry becomes its text, a tab and its shortcut, with "-" for a separator, so one
    // comparison covers order, wording and keys.
    QStringList items;
    for (const QAction* action : preview.PopupMenu1->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + QLatin1Char('\t') + action->shortcut().toString());
    QCOMPARE(items,
        (QStringList { QStringLiteral("Imprime\tCtrl+P"), QStringLiteral("-"),
            QStringLiteral("Ir para página ...\tCtrl+G"), QStringLiteral("Zoom\tCtrl+Z"), QStringLiteral("-"),
            QStringLiteral("Sair\tEsc") }));

    // A right click anywhere on the page opens it.
    QWidget* page = preview.ppViewer1->viewport();
    // The event carries the same point twice, in the viewport's own coordinates and in screen
    // coordinates.
    QContextMenuEvent click(
        QContextMenuEvent::Mouse, page->rect().center(), page->mapToGlobal(page->rect().center()));
    QCoreApplication::sendEvent(page, &click);
    QTRY_VERIFY(preview.PopupMenu1->isVisible());
    // An open popup takes mouse and keyboard input, so it is closed before the test ends.
    preview.PopupMenu1->close();
}

void TestPreview::shouldPrintWithCtrlP()
{
    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    int printDialogs = 0;
    // Counts print dialogs alone and answers as if the user had cancelled, so nothing is printed
    // and the preview must stay open.
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        if (qobject_cast<QPrintDialog*>(&dialog))
            ++printDialogs;
        return int(QDialog::Rejected);
    });

    // The shortcut and the button each have to open the dialog once, which makes the two counted
    // below.
    QTest::keyClick(preview.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    QTest::mouseClick(preview.B_Imprime, Qt::LeftButton);
    ui::ModalSeam::setHandler({});

    QCOMPARE(printDialogs, 2);
    QVERIFY(preview.isVisible());
}

void TestPreview::shouldGenerateReportIntoViewerWhileShown()
{
    // Given a report of 400 numbered rows: several pages
    NumberedReport report(400);

    // When the preview runs it and the user goes to the last page
    TF_Preview preview;
    QString finishedStatus;
    QString lastPageField;
    int pageCount = 0;
    // Plays the user's whole session inside Execute. If a wait times out, it returns early with
    // the page count still 0, and the check for more than ten pages then fails.
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog))
            return 0;
        if (!QTest::qWaitFor([&] { return preview.L_Status->text().contains(QStringLiteral(" de ")); }))
            return 0;
        // Read before Ctrl+End, so it still names page 1 along with the final total.
        finishedStatus = preview.L_Status->text();
        pageCount = preview.ppViewer1->pageCount();
        QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        lastPageField = preview.NumEdit1->text();
        QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
        return 0;
    });
    preview.Execute(report.design);
    ui::ModalSeam::setHandler({});

    // Then every page was generated and the last one shown
    QVERIFY(pageCount > 10);
    QCOMPARE(finishedStatus, QStringLiteral("Página 1 de %1").arg(pageCount));
    QCOMPARE(lastPageField, QString::number(pageCount));
    QVERIFY(!preview.isVisible());
    // Once Execute has returned, the viewer no longer refers to the generated document, which is
    // why the status and page count were saved earlier.
    QCOMPARE(preview.ppViewer1->document(), nullptr);
}

void TestPreview::shouldGenerateWhenShownWithoutActivation()
{
    // Given a preview that will be shown while another application keeps the focus
    NumberedReport report(400);
    TF_Preview preview;
    // Has to exist before the window is shown, since the events it holds back arrive during
    // showing. It stays in force until the test ends.
    const WithoutActivation inactive;

    // When it is shown and nobody clicks it
    bool complete = false;
    int pageCount = 0;
    runPreview(preview, report.design, [&] {
        complete = generatedAll(preview);
        pageCount = preview.ppViewer1->pageCount();
    });

    // Then its pages were generated all the same
    QVERIFY(complete);
    QVERIFY(pageCount > 10);
}

void TestPreview::shouldShowThumbnailsWhenDesignAsks_data()
{
    QTest::addColumn<bool>("showThumbnails");
    QTest::newRow("thumbnails on") << true;
    QTest::newRow("thumbnails off") << false;
}

void TestPreview::shouldShowThumbnailsWhenDesignAsks()
{
    QFETCH(bool, showThumbnails);
    NumberedReport report(100);
    report.design.setShowThumbnails(showThumbnails);

    TF_Preview preview;
    bool complete = false;
    // Starts as the opposite of the expected value, so the comparison fails if the callback never
    // runs.
    bool columnVisible = !showThumbnails;
    int thumbnails = 0;
    int pageCount = 0;
    runPreview(preview, report.design, [&] {
        complete = generatedAll(preview);
        // The list is found by its type. Without one, the column counts as hidden and holds no
        // thumbnails.
        const auto* column = preview.ppViewer1->findChild<QListWidget*>();
        columnVisible = column && column->isVisible();
        thumbnails = column ? column->count() : 0;
        pageCount = preview.ppViewer1->pageCount();
    });

    QVERIFY(complete);
    QCOMPARE(columnVisible, showThumbnails);
    // Holds for both rows: with thumbnails off the list is still filled with one entry for each
    // page and merely stays hidden.
    QCOMPARE(thumbnails, pageCount);
}

// Each row gives a language number and the texts expected for it. The ampersands mark the access
// keys and are part of the comparison, as in the Spanish "Im&primir" of the print dialog against
// "&Imprimir" in the preview.
void TestPreview::shouldSpeakTheModulesLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("imprime");
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("printButton");
    QTest::addColumn<QString>("toFile");
    QTest::newRow("Portuguese") << 1 << u"Visualização"_s << u"&Imprime"_s << u"Largura da Página"_s
                                << u"Página 1 de 12"_s << u"&Imprimir"_s << u"Imprimir para arquivo (PDF)"_s;
    QTest::newRow("Spanish") << 2 << u"Vista Previa"_s << u"&Imprimir"_s << u"Ancho de Página"_s
                             << u"Página 1 de 12"_s << u"Im&primir"_s << u"Imprimir a archivo (PDF)"_s;
    QTest::newRow("English") << 3 << u"Preview"_s << u"&Print"_s << u"Page Width"_s << u"Page 1 of 12"_s
                             << u"&Print"_s << u"Print to File (PDF)"_s;
}

void TestPreview::shouldSpeakTheModulesLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, imprime);
    QFETCH(QString, zoom);
    QFETCH(QString, status);
    QFETCH(QString, printButton);
    QFETCH(QString, toFile);
    // The language is set before the preview is built, so the window takes its texts from it from
    // the start.
    data::TsiLangDispatcher dispatcher;
    dispatcher.setActiveLanguage(language);

    ShownPreview shown;
    QVERIFY(shown.active());
    TF_Preview& preview = *shown.preview;
    QString shownPrintButton;
    QStringList destinations;
    // Looks into the print dialog while it is open and then cancels it. If the button box is
    // missing, the saved text stays empty and the comparison below fails.
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        dialog.show();
        if (const auto* buttons = dialog.findChild<QDialogButtonBox*>())
            shownPrintButton = buttons->button(QDialogButtonBox::Ok)->text();
        if (const auto* list = dialog.findChild<QComboBox*>(u"printers"_s)) {
            for (int index = 0; index < list->count(); ++index)
                destinations << list->itemText(index);
        }
        return int(QDialog::Rejected);
    });
    QTest::keyClick(preview.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    ui::ModalSeam::setHandler({});

    QCOMPARE(preview.windowTitle(), title);
    QCOMPARE(preview.B_Imprime->text(), imprime);
    QCOMPARE(preview.AdrockComboBox1->currentText(), zoom);
    QCOMPARE(preview.L_Status->text(), status);
    QCOMPARE(shownPrintButton, printButton);
    // The other entries depend on the printers installed on the machine, so the test only asks
    // that the file entry is among them.
    QVERIFY2(destinations.contains(toFile), qPrintable(destinations.join(u", "_s)));
}

MP_TEST(TestPreview)
#include "tst_preview.moc"
