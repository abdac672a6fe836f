/*
 * Runs the SQL statements read from the console's input against one database and prints the
 * results as tab-separated text. The arguments are checked first, then the login is obtained, and
 * one connection serves the statements in order. The first server error ends the run, so the
 * statements after it are not executed.
 */
#include "app/sql_command.h"

#include "app/command_line.h"
#include "app/database_login.h"
#include "app/option_reader.h"
#include "app/sql_script.h"
#include "backend/server_error.h"
#include "backend/statement.h"
#include "db/value_text.h"
#include "erpdb/connection.h"

#include <QTextStream>

#include <cmath>

namespace app {

namespace {

QString numberText(double number)
{
    // The bound keeps the cast within qint64; NaN and infinity fail the test and take the general
    // format. There, 15 digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
    if (std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

// The held type picks the format, and the column type matters only for numbers, which may be
// dates. Null gives an empty cell, just like an empty string. Tabs and newlines in text become
// spaces, since they separate cells and rows here.
QString cellText(const backend::Value& value, backend::ColumnType type)
{
    return std::visit(
        [type](const auto& held) -> QString {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<Held, double>)
                return type == backend::ColumnType::Date ? db::dateTimeToString(held) : numberText(held);
            else if constexpr (std::is_same_v<Held, qint64>)
                return type == backend::ColumnType::Date ? db::dateTimeToString(double(held))
                                                         : QString::number(held);
            else if constexpr (std::is_same_v<Held, QString>)
                return QString(held).replace(u'\t', u' ').replace(u'\n', u' ');
            else
                return QStringLiteral("<BLOB %1 bytes>").arg(held.size());
        },
        value);
}

// Expects a statement already executed. The header is printed even when no row follows.
void printRows(backend::Statement& statement, QTextStream& out)
{
    QStringList header;
    for (int column = 0; column < statement.columnCount(); ++column)
        header.append(statement.columnName(column));
    out << header.join(u'\t') << u'\n';
    while (statement.next()) {
        QStringList cells;
        for (int column = 0; column < statement.columnCount(); ++column)
            cells.append(cellText(statement.value(column), statement.columnType(column)));
        out << cells.join(u'\t') << u'\n';
    }
}

} // namespace

int runSqlCommand(const QStringList& arguments, Console& console)
{
    OptionReader options(arguments, { QStringLiteral("--db"), QStringLiteral("--user") });
    QString problem = options.problem();
    const auto file = options.value(QStringLiteral("--db"));
    if (problem.isEmpty() && !file)
        problem = QStringLiteral("sql needs --db FILE");
    if (problem.isEmpty() && !options.positional().isEmpty())
        problem = QStringLiteral("unexpected argument \"%1\"").arg(options.positional().first());
    // Past this check FILE is known to hold a value, so it can be dereferenced below.
    if (!problem.isEmpty()) {
        console.err << QStringLiteral("materia-prima sql: %1\n").arg(problem) << usage();
        return UsageError;
    }
    const auto login = loginForDatabase(
        QStringLiteral("materia-prima sql"), *file, options.value(QStringLiteral("--user")), console);
    if (!login)
        return Refused;

    try {
        const auto connection = erpdb::Connection::open(*file, login->userName, login->password);
        // The input is read to its end before the first statement runs.
        for (const QString& sql : splitStatements(console.in.readAll())) {
            const auto statement = connection->prepare(sql);
            statement->execute();
            if (statement->isQuery())
                printRows(*statement, console.out);
            else
                console.out << QStringLiteral("%1 row(s) affected\n").arg(statement->rowsAffected());
        }
        return Success;
    } catch (const backend::ServerError& error) {
        // Rows already printed are pushed out first, so the error appears after them when both
        // streams share a terminal.
        console.out.flush();
        console.err << error.message() << u'\n';
        return Refused;
    }
}

} // namespace app
