/*
 * Sorts a sub-command's arguments in one pass into positionals, switches and name-value pairs,
 * which the lookups then read. Nothing throws: the first problem is kept, parsing goes on, and
 * later problems never replace it. Since wholeNumber can add a problem too, callers read their
 * numbers before they ask for problem().
 */
#include "app/option_reader.h"

namespace app {

OptionReader::OptionReader(
    const QStringList& arguments, const QStringList& optionsWithValue, const QStringList& switches)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!argument.startsWith(QStringLiteral("--"))) {
            m_positional.append(argument);
            continue;
        }
        if (switches.contains(argument)) {
            if (m_switches.contains(argument) && m_problem.isEmpty())
                m_problem = QStringLiteral("option %1 given twice").arg(argument);
            m_switches.append(argument);
            continue;
        }
        if (!optionsWithValue.contains(argument)) {
            if (m_problem.isEmpty())
                m_problem = QStringLiteral("unknown option %1").arg(argument);
            // Only the name is skipped, so in "--foo 3" the 3 becomes a positional.
            continue;
        }
        if (i + 1 >= arguments.size()) {
            if (m_problem.isEmpty())
                m_problem = QStringLiteral("option %1 needs a value").arg(argument);
            continue;
        }
        // Looked up before the append, so only an earlier occurrence counts as a repeat.
        if (value(argument) && m_problem.isEmpty())
            m_problem = QStringLiteral("option %1 given twice").arg(argument);
        // The next argument is taken whatever it looks like: "--db --user" gives --db the value
        // "--user".
        m_values.append({ argument, arguments.at(++i) });
    }
}

std::optional<QString> OptionReader::value(const QString& option) const
{
    for (const auto& [name, value] : m_values) {
        if (name == option)
            return value;
    }
    return std::nullopt;
}

qint64 OptionReader::wholeNumber(const QString& option, qint64 fallback, qint64 minimum, qint64 maximum)
{
    const auto text = value(option);
    if (!text)
        return fallback;
    bool ok = false;
    const qint64 number = text->toLongLong(&ok);
    if (ok && number >= minimum && number <= maximum)
        return number;
    // FALLBACK itself is not range-checked, so a caller can pass -1 with a minimum of 0 to
    // recognise an absent option.
    if (m_problem.isEmpty())
        m_problem = QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                        .arg(option)
                        .arg(minimum)
                        .arg(maximum)
                        .arg(*text);
    return fallback;
}

} // namespace app
