// The single-record base window: "&Sair", Esc anywhere closes it, Enter moves to the next field.

#include "forms/C_Single_Form5.h"

#include "focused_window.h"
#include "test_registry.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A single-record window with two fields and a memo, shown as the module shows it.
class RecordWindow : public TF_Single_Form5 {
public:
    // The fields declared below have default initialisers, which run before this body, so they can
    // already be named and laid out here. findChild looks a control up by these object names when
    // a test row names one.
    RecordWindow()
    {
        code->setObjectName(QStringLiteral("code"));
        name->setObjectName(QStringLiteral("name"));
        notes->setObjectName(QStringLiteral("notes"));
        // The casts give the braced list a single element type; without them QLineEdit* and
        // QPlainTextEdit* would not form one list to loop over.
        for (QWidget* control :
            { static_cast<QWidget*>(code), static_cast<QWidget*>(name), static_cast<QWidget*>(notes) })
            formLayout()->addWidget(control);
    }

    // Creation order is declaration order, and Qt's default focus chain follows creation order, so
    // name comes after code, as the Enter test expects.
    QLineEdit* code = new QLineEdit(this);
    QLineEdit* name = new QLineEdit(this);
    QPlainTextEdit* notes = new QPlainTextEdit(this);
};

} // namespace

class TestSingleForm5 : public QObject {
    Q_OBJECT

private slots:
    void shouldOfferSairWithItsTexts()
    {
        RecordWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("<Inserir um Título>"));
        QCOMPARE(window.B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(window.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
        QCOMPARE(window.PopupMenu3->actions(), QList<QAction*> { window.Sair1 });
        QCOMPARE(window.Sair1->text(), QStringLiteral("&Sair"));
        QCOMPARE(window.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    }

    void shouldCloseWithEscapeAnywhere_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("in an edit") << QStringLiteral("code");
        QTest::newRow("in a memo") << QStringLiteral("notes");
    }

    void shouldCloseWithEscapeAnywhere()
    {
        QFETCH(QString, control);
        RecordWindow window;
        auto* focused = window.findChild<QWidget*>(control);
        QVERIFY(focused);
        // The key goes out only once the control has been found and given the focus; a failure
        // here stops the slot first.
        QVERIFY(testsupport::showWithFocusIn(window, focused));

        QTest::keyClick(focused, Qt::Key_Escape);

        // Polls the event loop, so a close that arrives after the key click still counts; the Sair
        // click below must have closed the window by the time it returns.
        QTRY_VERIFY(!window.isVisible());
    }

    void shouldCloseWithSair()
    {
        RecordWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(window.B_Sair, Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    void shouldMoveToTheNextFieldOnEnter()
    {
        RecordWindow window;
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        QTest::keyClicks(window.code, QStringLiteral("42"));

        QTest::keyClick(window.code, Qt::Key_Return);

        QCOMPARE(QApplication::focusWidget(), window.name);
        // Text and visibility are checked too: Enter must not alter the code or close the window.
        QCOMPARE(window.code->text(), QStringLiteral("42"));
        QVERIFY(window.isVisible());
    }
};

MP_TEST(TestSingleForm5)
#include "tst_single_form5.moc"
