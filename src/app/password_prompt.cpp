#include "app/password_prompt.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace app {

namespace {

// What a signal handler needs to give the terminal back, set while the prompt waits: a handler
// can reach nothing but globals.
volatile std::sig_atomic_t interruptedTerminal = -1;
termios interruptedAttributes {};

extern "C" void restoreTerminalAndDie(int signalNumber)
{
    if (interruptedTerminal >= 0)
        tcsetattr(interruptedTerminal, TCSANOW, &interruptedAttributes);
    // The handler was installed with SA_RESETHAND: the signal, raised again, ends the process
    // as it would have without the prompt.
    raise(signalNumber);
}

constexpr int endingSignals[] = { SIGINT, SIGTERM, SIGHUP };

// Turns the terminal's echo off and restores it however the prompt ends, a signal included.
class EchoOff {
public:
    explicit EchoOff(int fd)
        : m_fd(fd)
    {
        if (tcgetattr(fd, &m_saved) != 0)
            return;
        m_handling = true;
        interruptedAttributes = m_saved;
        interruptedTerminal = fd;
        struct sigaction restore { };
        restore.sa_handler = restoreTerminalAndDie;
        restore.sa_flags = SA_RESETHAND;
        sigemptyset(&restore.sa_mask);
        for (size_t i = 0; i < std::size(endingSignals); ++i) {
            sigaction(endingSignals[i], nullptr, &m_previous[i]);
            // A signal the program ignores does not end the prompt either.
            if (m_previous[i].sa_handler != SIG_IGN)
                sigaction(endingSignals[i], &restore, nullptr);
        }
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        m_active = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
        if (!m_handling)
            return;
        for (size_t i = 0; i < std::size(endingSignals); ++i)
            sigaction(endingSignals[i], &m_previous[i], nullptr);
        interruptedTerminal = -1;
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int m_fd;
    termios m_saved {};
    struct sigaction m_previous[std::size(endingSignals)] {};
    bool m_handling = false; // the ending signals restore the terminal
    bool m_active = false; // echo is off
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<QString> promptPassword(const QString& prompt)
{
    const FileDescriptor terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (terminal.get() < 0)
        return std::nullopt;
    const QByteArray question = prompt.toLocal8Bit();
    if (::write(terminal.get(), question.constData(), size_t(question.size())) < 0)
        return std::nullopt;

    QByteArray answer;
    {
        const EchoOff echoOff(terminal.get());
        char c = 0;
        while (::read(terminal.get(), &c, 1) == 1 && c != '\n')
            answer.append(c);
    }
    if (::write(terminal.get(), "\n", 1) < 0)
        return std::nullopt;
    return QString::fromLocal8Bit(answer);
}

} // namespace app
