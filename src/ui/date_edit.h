#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui {

// A date typed through the mask "99/99/9999", its blanks shown as spaces, with a drop-down
// calendar (the arrow button, F4 or Alt+Down) that has a "Clear" and a "Today" button. The focus
// goes to the typed text.
class DateEdit : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(DateEdit)

public:
    explicit DateEdit(QWidget* parent = nullptr);
    ~DateEdit() override;

    // The date typed; invalid while the text is blank, incomplete or no calendar date.
    QDate date() const;
    // An invalid date blanks the text.
    void setDate(QDate date);
    void clear() { setDate(QDate()); }
    // The text as shown, blanks included: "  /  /    " when nothing is typed.
    QString text() const;
    // The text as shown when nothing is typed.
    static QString emptyText();

    QLineEdit* lineEdit() const { return m_text; }
    QToolButton* dropDownButton() const { return m_dropDown; }
    // The drop-down calendar, created the first time it opens.
    QFrame* calendarPopup() const { return m_popup; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QPushButton* todayButton() const { return m_today; }
    QPushButton* clearButton() const { return m_clear; }

    void showCalendar();

signals:
    void dateChanged(QDate date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createPopup();
    void choose(QDate date);
    void retranslateUi();

    QLineEdit* m_text;
    QToolButton* m_dropDown;
    QPointer<QFrame> m_popup;
    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_today = nullptr;
    QPushButton* m_clear = nullptr;
};

} // namespace ui
