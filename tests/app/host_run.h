#pragma once

// Header only: runs the program's commands and its host in the test's own process, so that the
// window the host opens can be read as the user sees it.

#include "app/command_line.h"
#include "app/host.h"

#include <QApplication>
#include <QComboBox>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace testsupport {

// Runs COMMAND with ARGUMENTS; what it says on its error stream becomes a warning of the test.
inline int runCommand(int (*command)(const QStringList&, app::Console&), const QStringList& arguments)
{
    QString in;
    QString out;
    QString err;
    QTextStream input(&in);
    QTextStream output(&out);
    QTextStream errors(&err);
    app::Console console { input, output, errors };
    const int status = command(arguments, console);
    errors.flush();
    if (!err.isEmpty())
        qWarning("%s", qPrintable(err));
    return status;
}

// Runs the host with a non-modal window and reads the company it shows, then closes it as the
// user would.
inline QString companyTheWindowOpensOn()
{
    using namespace Qt::StringLiterals;
    QString shown = u"<no window>"_s;
    QTimer poll;
    int attempts = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowTitle() != u"Reporting Matéria-Prima"_s)
                continue;
            if (auto* company = window->findChild<QComboBox*>(u"DBLookupComboEmpresa"_s))
                shown = company->currentText();
            window->close();
            QCoreApplication::quit();
            return;
        }
        if (++attempts > 500)
            QCoreApplication::quit();
    });
    poll.start(10);
    const int status = runCommand(&app::runHost, { u"--non-modal"_s, u"--language"_s, u"1"_s });
    return status == app::Success ? shown : u"<exit status %1>"_s.arg(status);
}

} // namespace testsupport
