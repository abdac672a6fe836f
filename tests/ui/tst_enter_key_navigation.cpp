// Enter as Tab: the rule that report and single-record windows apply to the key before their
// controls see it.

#include "ui/enter_key_navigation.h"
#include "ui/key_preview.h"

#include "focused_window.h"
#include "test_registry.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with the key preview and the rule installed, as the module's windows have them.
class EnterWindow : public QDialog {
public:
    EnterWindow()
    {
        auto* layout = new QVBoxLayout(this);
        // This order sets only the position on screen. The order in which focus moves comes from
        // the order the controls are created in.
        for (QWidget* control : { static_cast<QWidget*>(code), static_cast<QWidget*>(name),
                 static_cast<QWidget*>(grid), static_cast<QWidget*>(memo) })
            layout->addWidget(control);
        // The tests find the starting control and identify the focused one by these names, so they
        // must match the strings in the data rows.
        code->setObjectName(QStringLiteral("code"));
        name->setObjectName(QStringLiteral("name"));
        grid->setObjectName(QStringLiteral("grid"));
        memo->setObjectName(QStringLiteral("memo"));
        // Each cell holds its own position as text, such as "1.2" for row 1, column 2. The model
        // takes ownership of the items.
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                model.setItem(row, column, new QStandardItem(QStringLiteral("%1.%2").arg(row).arg(column)));
        grid->setModel(&model);
        // The key arrives by reference, so the rule can change it as well as read it.
        new ui::KeyPreview(this, [this](QChar& key) { ui::navigateOnEnter(*this, key); });
    }

    // Three columns give the grid rows a middle column (1) and a last one (2).
    QStandardItemModel model { 2, 3 };
    // Members are initialised in declaration order, and Qt appends each new child to the window's
    // focus chain. Declaring code just before name is what makes name the next control; swapping
    // them would break both tests.
    QLineEdit* code = new QLineEdit(this);
    QLineEdit* name = new QLineEdit(this);
    QTableView* grid = new QTableView(this);
    QPlainTextEdit* memo = new QPlainTextEdit(this);
};

} // namespace

// Qt Test finds the private slots through the meta-object, which is why the .moc file is included
// at the end.
class TestEnterKeyNavigation : public QObject {
    Q_OBJECT

private slots:
    // A startColumn or columnAfter of -1 marks a row that does not use the grid. For grid rows
    // textAfter stays empty and is not compared.
    void shouldActOnEnterByKindOfControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<int>("columnAfter");
        QTest::addColumn<QString>("textAfter");

        QTest::newRow("edit: focus moves to the next control, nothing typed")
            << QStringLiteral("code") << int(Qt::Key_Return) << -1 << QStringLiteral("name") << -1
            << QStringLiteral("15");
        QTest::newRow("edit, keypad Enter: the same") << QStringLiteral("code") << int(Qt::Key_Enter) << -1
                                                      << QStringLiteral("name") << -1 << QStringLiteral("15");
        QTest::newRow("grid on a middle column: the next column")
            << QStringLiteral("grid") << int(Qt::Key_Return) << 1 << QStringLiteral("grid") << 2 << QString();
        QTest::newRow("grid on its last column: back to the first")
            << QStringLiteral("grid") << int(Qt::Key_Return) << 2 << QStringLiteral("grid") << 0 << QString();
        QTest::newRow("memo: a new line") << QStringLiteral("memo") << int(Qt::Key_Return) << -1
                                          << QStringLiteral("memo") << -1 << QStringLiteral("15\n");
    }

    void shouldActOnEnterByKindOfControl()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, startColumn);
        QFETCH(QString, focusAfter);
        QFETCH(int, columnAfter);
        QFETCH(QString, textAfter);

        EnterWindow window;
        auto* start = window.findChild<QWidget*>(control);
        // A failed QVERIFY returns from the test, so a misspelt control name stops here before the
        // null pointer is used.
        QVERIFY(start);
        QVERIFY(testsupport::showWithFocusIn(window, start));
        // The grid starts on row 1, its last row, while the other controls first receive "15" so
        // that the text can show what Enter added.
        if (startColumn >= 0)
            window.grid->setCurrentIndex(window.model.index(1, startColumn));
        else
            QTest::keyClicks(start, QStringLiteral("15"));

        QTest::keyClick(start, Qt::Key(key));

        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        if (columnAfter >= 0) {
            // The row must stay the same: from column 2 of row 1, Enter leads to column 0 of row
            // 1.
            QCOMPARE(window.grid->currentIndex().row(), 1);
            QCOMPARE(window.grid->currentIndex().column(), columnAfter);
        }
        if (control == QStringLiteral("code"))
            QCOMPARE(window.code->text(), textAfter);
        if (control == QStringLiteral("memo"))
            QCOMPARE(window.memo->toPlainText(), textAfter);
    }

    void shouldLeaveOtherKeysToTheControl()
    {
        EnterWindow window;
        QVERIFY(testsupport::showWithFocusIn(window, window.code));
        // Qt Test sends "\t" as the Tab key, so the field keeps only "7" and focus moves on to
        // name.
        QTest::keyClicks(window.code, QStringLiteral("7\t"));
        QCOMPARE(window.code->text(), QStringLiteral("7"));
        QCOMPARE(QApplication::focusWidget(), window.name);
    }
};

MP_TEST(TestEnterKeyNavigation)
#include "tst_enter_key_navigation.moc"
