#include "app/password_prompt.h"
#include "test_registry.h"

#include <QTest>

#include <csignal>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// The prompt run on a pseudo-terminal of its own, in a child process that is then signalled.
class TestPasswordPrompt : public QObject {
    Q_OBJECT
private slots:
    void shouldRestoreEchoWhenSignalled_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("Ctrl-C") << SIGINT;
        QTest::newRow("terminated") << SIGTERM;
        QTest::newRow("hung up") << SIGHUP;
    }

    void shouldRestoreEchoWhenSignalled()
    {
        QFETCH(int, signalNumber);
        int controller = -1;
        int terminal = -1;
        QVERIFY(openpty(&controller, &terminal, nullptr, nullptr, nullptr) == 0);
        QVERIFY(echoes(terminal));

        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            setsid();
            ioctl(terminal, TIOCSCTTY, 0);
            app::promptPassword(QStringLiteral("Password: "));
            _exit(0);
        }

        // Given the prompt waiting with echo off
        QTRY_VERIFY(!echoes(terminal));
        // When it is interrupted
        QCOMPARE(kill(child, signalNumber), 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Then it dies of that signal, leaving the terminal as it found it
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signalNumber);
        QVERIFY(echoes(terminal));
        close(terminal);
        close(controller);
    }

private:
    static bool echoes(int terminal)
    {
        termios attributes {};
        return tcgetattr(terminal, &attributes) == 0 && (attributes.c_lflag & ECHO) != 0;
    }
};

MP_GUILESS_TEST(TestPasswordPrompt)
#include "tst_password_prompt.moc"
