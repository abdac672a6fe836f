#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace db {
class Query;
}

namespace ui {

// A drop-down list over the rows of a dataset: it lists one field of each row and stands for
// another, the key, of the chosen one. The list is read again whenever the dataset is opened
// again, and choosing an item makes its row the dataset's current one.
class LookupComboBox : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY(LookupComboBox)

public:
    explicit LookupComboBox(QWidget* parent = nullptr);
    ~LookupComboBox() override;

    void setListSource(db::Query* dataSet, const QString& keyField, const QString& listField);

    // The key of the chosen row; null when none is chosen.
    QVariant KeyValue() const;
    // Chooses the first row whose key equals KEY (numbers compared as numbers), or none.
    void setKeyValue(const QVariant& key);
    // What the combo shows.
    QString Text() const { return currentText(); }

private:
    void readRows();
    void followChoice(int index);

    QPointer<db::Query> m_dataSet;
    QString m_keyField;
    QString m_listField;
};

} // namespace ui
