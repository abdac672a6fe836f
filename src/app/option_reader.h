#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// Reads "--name value" options, "--name" switches and positional arguments of one sub-command,
// remembering the first problem so that the command can report it as a usage error.
class OptionReader {
public:
    OptionReader(
        const QStringList& arguments, const QStringList& optionsWithValue, const QStringList& switches = {});

    std::optional<QString> value(const QString& option) const;
    bool isSet(const QString& option) const { return m_switches.contains(option); }
    QStringList positional() const { return m_positional; }
    // Empty when the arguments were well formed.
    QString problem() const { return m_problem; }

    // The option's value as a whole number within [MINIMUM, MAXIMUM], or FALLBACK when absent.
    // A value that is no such number records a problem.
    qint64 wholeNumber(const QString& option, qint64 fallback, qint64 minimum, qint64 maximum);

private:
    QStringList m_positional;
    QList<std::pair<QString, QString>> m_values;
    QStringList m_switches;
    QString m_problem;
};

} // namespace app
