// How fast the word-search lookup opens, searches and sorts a table of 100,000 rows, and how
// many rows its grid holds at first. Prints "name: value" lines.

#include "../bench_database.h"
#include "db/database.h"
#include "db/query.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "ui/data_grid.h"
#include "ui/modal_seam.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int rowCount = 100'000;

// One sqlite3_exec call creates the table and fills it: the recursive N counts from 1 up to and
// including %1, so CODIGO runs from 1 to 100000 and NOME from 'Item 1' to 'Item 100000'. The bench
// user is made first, on the same handle.
void createTable(const QString& file)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &handle) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    bench::createBenchUser(handle);
    const QByteArray sql = QStringLiteral("CREATE TABLE ITEM (CODIGO NUMBER, NOME VARCHAR2(30));"
                                          "INSERT INTO ITEM WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL "
                                          "SELECT I + 1 FROM N WHERE I < %1) SELECT I, 'Item ' || I FROM N;")
                               .arg(rowCount)
                               .toUtf8();
    char* error = nullptr;
    const int result = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error);
    // SQLite allocates the error text separately, so it can still be read after the handle is
    // closed.
    sqlite3_close(handle);
    if (result != SQLITE_OK)
        throw std::runtime_error(error ? error : "sqlite3_exec failed");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bench.db"));
    createTable(file);
    db::Database database;
    bench::nameBenchDatabase(database, file);
    database.Open();

    TF_PesquisaGlobal2 dialog;
    QElapsedTimer timer;
    double openSeconds = 0;
    double searchSeconds = 0;
    double sortSeconds = 0;
    int shownAtFirst = 0;
    int found = 0;
    // The timed work runs in here, while dialog.Open() below is still in progress. The lambda
    // writes its figures into the locals above by reference; if it is not called, they print as
    // zero.
    ui::ModalSeam::setHandler([&](QDialog& shown) {
        shown.show();
        // Handling the pending events here keeps posted layout and paint work inside the time
        // being measured; otherwise it would slip into the next figure.
        QCoreApplication::processEvents();
        openSeconds = timer.nsecsElapsed() / 1e9;
        shownAtFirst = dialog.DBGrid1->model()->rowCount();

        timer.restart();
        dialog.Word_Search->setText(QStringLiteral("99"));
        dialog.B_PesquisaClick();
        QCoreApplication::processEvents();
        searchSeconds = timer.nsecsElapsed() / 1e9;
        found = dialog.Query->RecordCount();

        timer.restart();
        dialog.DBGrid1TitleClick(1);
        QCoreApplication::processEvents();
        sortSeconds = timer.nsecsElapsed() / 1e9;
        return 0;
    });
    // Started right before Open(), so open_seconds covers everything from that call until the
    // first events have been handled.
    timer.start();
    dialog.Open(QStringLiteral("SELECT CODIGO, NOME FROM ITEM"), 1, 2, 1, pgWordSearch);
    ui::ModalSeam::setHandler({});

    std::printf("rows: %d\n", rowCount);
    std::printf("open_seconds: %.4f\n", openSeconds);
    std::printf("rows_in_grid_at_open: %d\n", shownAtFirst);
    std::printf("search_seconds: %.4f\n", searchSeconds);
    std::printf("rows_found: %d\n", found);
    std::printf("sort_seconds: %.4f\n", sortSeconds);
    return 0;
}
