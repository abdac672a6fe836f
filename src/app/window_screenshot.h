#pragma once

#include <QObject>
#include <QString>

namespace app {

// Watches the application for the report window: once it has been shown and laid out, writes a
// picture of it to a PNG file and closes it.
class WindowScreenshot : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(WindowScreenshot)

public:
    explicit WindowScreenshot(const QString& fileName, QObject* parent = nullptr);
    ~WindowScreenshot() override;

    bool written() const { return m_written; }
    // Why the picture was not written, once the window has been seen.
    QString error() const { return m_error; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take(QWidget* window);

    QString m_fileName;
    bool m_taken = false;
    bool m_written = false;
    QString m_error;
};

} // namespace app
