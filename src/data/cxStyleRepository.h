#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QTableView;

namespace data {

// One style of the grids: a value left empty is left to the grid.
struct TcxStyle {
    QString name;
    std::optional<QColor> color;
    std::optional<QFont> font;
    std::optional<QColor> textColor;
};

// Which style a grid uses for each of its parts.
struct TcxStyleSheet {
    QString name;
    QString caption;
    QHash<QString, QString> styles; // part ("content", "header", ...) -> style name
};

// The shared repository of grid styles and style sheets.
class TcxStyleRepository : public QObject {
    Q_OBJECT
public:
    explicit TcxStyleRepository(QObject* parent = nullptr);

    const std::vector<TcxStyle>& styles() const { return m_styles; }
    const TcxStyle* style(const QString& name) const;
    const TcxStyleSheet* styleSheet(const QString& name) const;

    // Gives VIEW the colours and fonts of SHEET's content, selection and header styles.
    void apply(const QString& sheet, QTableView& view) const;

private:
    std::vector<TcxStyle> m_styles;
    std::vector<TcxStyleSheet> m_sheets;
};

} // namespace data
