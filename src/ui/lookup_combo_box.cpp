/*
 * Copies the dataset's rows into the list in their order, so item 0 stands for record 1 and an
 * index converts to a record number by adding one. A user's choice and setKeyValue both end in
 * followChoice, which moves the dataset to that record. A dataset reset reads the list again and
 * chooses the old key anew.
 */
#include "ui/lookup_combo_box.h"

#include "db/query.h"
#include "ui/application_errors.h"

namespace ui {

namespace {

// Null matches nothing, not even another null. The number 7 matches the text "007", since both
// convert to 7.0; other values compare as text.
bool sameKey(const QVariant& left, const QVariant& right)
{
    if (left.isNull() || right.isNull())
        return false;
    bool leftIsNumber = false;
    bool rightIsNumber = false;
    const double leftNumber = left.toDouble(&leftIsNumber);
    const double rightNumber = right.toDouble(&rightIsNumber);
    if (leftIsNumber && rightIsNumber)
        return leftNumber == rightNumber;
    return left.toString() == right.toString();
}

} // namespace

LookupComboBox::LookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // activated comes from the user's choices only, so setKeyValue has to call followChoice
    // itself.
    connect(this, &QComboBox::activated, this, [this](int index) { guard([&] { followChoice(index); }); });
}

LookupComboBox::~LookupComboBox() = default;

void LookupComboBox::setListSource(db::Query* dataSet, const QString& keyField, const QString& listField)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_keyField = keyField;
    m_listField = listField;
    if (dataSet)
        connect(dataSet, &db::Query::dataSetReset, this, [this] { guard([this] { readRows(); }); });
    readRows();
}

void LookupComboBox::readRows()
{
    // The chosen key survives a reopening when its row is still there.
    const QVariant key = KeyValue();
    const QSignalBlocker quiet(this);
    clear();
    if (!m_dataSet || !m_dataSet->Active())
        return;
    db::Query& rows = *m_dataSet;
    const int current = rows.RecNo();
    for (rows.First(); !rows.Eof(); rows.Next())
        addItem(rows.FieldByName(m_listField).AsString(), rows.FieldByName(m_keyField).AsVariant());
    // The loop leaves the dataset past its last row, so its former record is restored first.
    if (current > 0)
        rows.setRecNo(current);
    // The first addItem may have selected item 0 by itself; a null or vanished key sets the index
    // back to -1.
    setKeyValue(key);
}

QVariant LookupComboBox::KeyValue() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void LookupComboBox::setKeyValue(const QVariant& key)
{
    int found = -1;
    for (int index = 0; index < count() && found < 0; ++index) {
        if (sameKey(itemData(index), key))
            found = index;
    }
    setCurrentIndex(found);
    if (found >= 0)
        followChoice(found);
}

void LookupComboBox::followChoice(int index)
{
    if (m_dataSet && m_dataSet->Active() && index >= 0 && index < m_dataSet->RecordCount())
        m_dataSet->setRecNo(index + 1);
}

} // namespace ui
