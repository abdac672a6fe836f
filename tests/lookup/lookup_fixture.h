#pragma once

// Header only: include it from the lookup tests.

#include "db_fixture.h"
#include "ui/application_errors.h"
#include "ui/message_box.h"
#include "ui/modal_seam.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include <functional>

namespace testsupport {

// Six products, two of whose descriptions start with "Boi" and one holds a single quote.
inline QString productsDdl()
{
    return QStringLiteral("CREATE TABLE PRODUTO (CODIGO NUMBER, DESCRICAO VARCHAR2(60), UNIDADE VARCHAR2(2));"
                          "INSERT INTO PRODUTO VALUES (1, 'Boi gordo', 'KG');"
                          "INSERT INTO PRODUTO VALUES (2, 'Boi magro', 'KG');"
                          "INSERT INTO PRODUTO VALUES (3, 'Vaca', 'KG');"
                          "INSERT INTO PRODUTO VALUES (4, 'Novilha', 'UN');"
                          "INSERT INTO PRODUTO VALUES (5, 'Pé d''água', 'UN');"
                          "INSERT INTO PRODUTO VALUES (6, 'Carne de boi', 'KG');");
}

// While it lives, every modal run shows its dialog and hands it to DRIVE, which acts as the
// user would; a dialog DRIVE leaves open is closed as by the window's close button. What the
// dialogs' handlers let escape, and the message boxes they show, are kept.
class ModalUser {
public:
    explicit ModalUser(std::function<void(QDialog&)> drive)
    {
        ui::ModalSeam::setHandler([drive = std::move(drive)](QDialog& dialog) {
            dialog.show();
            drive(dialog);
            if (dialog.isVisible())
                dialog.done(0);
            return dialog.result();
        });
        ui::ApplicationErrors::setHandler(
            [this](const std::exception& error) { errors << QString::fromUtf8(error.what()); });
        ui::MessageBox::setScript([this](const ui::MessageBoxCall& call) {
            messages << call;
            return QMessageBox::Ok;
        });
    }
    ~ModalUser()
    {
        ui::ModalSeam::setHandler({});
        ui::ApplicationErrors::setHandler({});
        ui::MessageBox::setScript({});
    }
    ModalUser(const ModalUser&) = delete;
    ModalUser& operator=(const ModalUser&) = delete;

    QStringList errors;
    QList<ui::MessageBoxCall> messages;
};

// Clicks the title of COLUMN as the user does.
inline void clickTitle(QTableView& grid, int column)
{
    QHeaderView* titles = grid.horizontalHeader();
    const QPoint middle(
        titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, middle);
}

// The texts of COLUMN in the rows the grid shows, top to bottom.
inline QStringList columnTexts(const QTableView& grid, int column)
{
    QStringList texts;
    const QAbstractItemModel* model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

} // namespace testsupport
