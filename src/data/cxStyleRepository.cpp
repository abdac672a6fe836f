/*
 * Holds a fixed set of grid styles and two sheets that map grid parts to them, and colours a table
 * view from a sheet. The constructor fills both lists and no later call changes them, so the
 * pointers that style and styleSheet return stay valid as long as the repository lives. apply goes
 * from sheet to part to style name to style, and a link missing on that way leaves the view's own
 * look.
 */
#include "data/cxStyleRepository.h"

#include <QHeaderView>
#include <QTableView>

namespace data {

namespace {

QFont font(const QString& family, int points, bool bold = false)
{
    QFont result(family, points);
    result.setBold(bold);
    return result;
}

} // namespace

TcxStyleRepository::TcxStyleRepository(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Main_StyleRepository"));

    const QColor white(Qt::white), black(Qt::black), face(0xD4, 0xD0, 0xC8), grey(0x80, 0x80, 0x80),
        navy(0x0A, 0x24, 0x6A), blue(0x3A, 0x6E, 0xA5);
    const QFont verdana = font(QStringLiteral("Verdana"), 8);
    const QFont tahoma = font(QStringLiteral("Tahoma"), 10);
    const QFont tahomaBold = font(QStringLiteral("Tahoma"), 10, true);
    // The two colours have the same type: the first is the background, the last the text, with the
    // font between them. std::nullopt leaves that attribute to the grid, as with the text colour
    // of cxStyle7.
    const auto add = [this](int number, std::optional<QColor> color, std::optional<QFont> font,
                         std::optional<QColor> text) {
        m_styles.push_back({ QStringLiteral("cxStyle%1").arg(number), color, font, text });
    };
    add(1, white, verdana, black);
    add(2, QColor(0xF1, 0xF0, 0xED), verdana, black);
    add(3, white, verdana, black);
    add(4, face, verdana, black);
    add(5, grey, verdana, face);
    add(6, blue, verdana, white);
    add(7, QColor(0xDE, 0xDE, 0xBC), verdana, std::nullopt);
    add(8, navy, verdana, white);
    add(9, face, verdana, black);
    add(10, white, verdana, navy);
    add(11, navy, verdana, white);
    add(12, face, tahoma, black);
    add(13, white, tahoma, black);
    add(14, face, std::nullopt, black);
    add(15, white, std::nullopt, black);
    add(16, face, tahoma, black);
    add(17, grey, tahoma, face);
    add(18, blue, tahomaBold, white);
    add(19, face, tahomaBold, black);
    add(20, navy, tahoma, white);
    add(21, face, tahomaBold, black);
    add(22, white, tahoma, navy);
    add(23, navy, tahoma, white);

    const QHash<QString, QString> tableView {
        { QStringLiteral("content"), QStringLiteral("cxStyle1") },
        { QStringLiteral("contentEven"), QStringLiteral("cxStyle2") },
        { QStringLiteral("contentOdd"), QStringLiteral("cxStyle3") },
        { QStringLiteral("inactive"), QStringLiteral("cxStyle8") },
        { QStringLiteral("selection"), QStringLiteral("cxStyle11") },
        { QStringLiteral("footer"), QStringLiteral("cxStyle4") },
        { QStringLiteral("group"), QStringLiteral("cxStyle5") },
        { QStringLiteral("groupByBox"), QStringLiteral("cxStyle6") },
        { QStringLiteral("header"), QStringLiteral("cxStyle7") },
        { QStringLiteral("indicator"), QStringLiteral("cxStyle9") },
        { QStringLiteral("preview"), QStringLiteral("cxStyle10") },
    };
    // Starts as a copy of the first sheet's map and gains one part, so a change to a part above
    // reaches both sheets.
    QHash<QString, QString> bandedTableView = tableView;
    bandedTableView.insert(QStringLiteral("bandHeader"), QStringLiteral("cxStyle12"));
    m_sheets.push_back({ QStringLiteral("Default"), QStringLiteral("Windows Standard"), tableView });
    m_sheets.push_back({ QStringLiteral("Default2"), QStringLiteral("Windows Standard"), bandedTableView });
}

const TcxStyle* TcxStyleRepository::style(const QString& name) const
{
    for (const TcxStyle& candidate : m_styles) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

const TcxStyleSheet* TcxStyleRepository::styleSheet(const QString& name) const
{
    for (const TcxStyleSheet& candidate : m_sheets) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

void TcxStyleRepository::apply(const QString& sheetName, QTableView& view) const
{
    const TcxStyleSheet* sheet = styleSheet(sheetName);
    if (!sheet)
        return;
    // A part the sheet lacks yields an empty style name, which no style has, so the result is null
    // and each use below tests for it. With "Default", "header" leads to cxStyle7.
    const auto part = [&](const char* name) { return style(sheet->styles.value(QString::fromLatin1(name))); };

    // Edits go to a copy of the palette, so roles that no style sets keep the view's colours.
    QPalette palette = view.palette();
    // Qt paints rows 1, 3, 5 counted from 0 with AlternateBase; counted from 1, these are the even
    // rows.
    if (const TcxStyle* even = part("contentEven"); even && even->color)
        palette.setColor(QPalette::AlternateBase, *even->color);
    if (const TcxStyle* content = part("content")) {
        if (content->color)
            palette.setColor(QPalette::Base, *content->color);
        if (content->textColor)
            palette.setColor(QPalette::Text, *content->textColor);
        if (content->font)
            view.setFont(*content->font);
    }
    if (const TcxStyle* selection = part("selection")) {
        // setColor without a colour group sets the active, inactive and disabled colours alike, so
        // the selection keeps its colour when the view loses focus.
        if (selection->color)
            palette.setColor(QPalette::Highlight, *selection->color);
        if (selection->textColor)
            palette.setColor(QPalette::HighlightedText, *selection->textColor);
    }
    view.setPalette(palette);
    view.setAlternatingRowColors(true);

    if (const TcxStyle* header = part("header")) {
        // Read after the view's palette is set, because a child widget inherits from its parent's
        // palette. cxStyle7 has no text colour, so under both sheets the header's text keeps its
        // own.
        QPalette headerPalette = view.horizontalHeader()->palette();
        if (header->color)
            headerPalette.setColor(QPalette::Button, *header->color);
        if (header->textColor)
            headerPalette.setColor(QPalette::ButtonText, *header->textColor);
        view.horizontalHeader()->setPalette(headerPalette);
    }
}

} // namespace data
