/*
 * Runs statements on a named database and keeps the fetched rows as a dataset in memory. Open
 * binds the parameters, executes and copies the rows into m_store, while m_order lists their store
 * row ids in dataset order; navigation, deletion and bookmarks work on m_order. An edit or insert
 * lives in m_buffer until Post writes it to the store or Cancel drops it, and moving the cursor
 * settles it first through CheckBrowseMode. clearData returns all of this to the closed state,
 * both for Close and for a fetch that fails.
 */
#include "db/query.h"

#include "db/database.h"
#include "db/error.h"
#include "db/session.h"
#include "db/sql_parameters.h"

#include "backend/statement.h"
#include "erpdb/connection.h"

#include <algorithm>

namespace db {

namespace {

FieldType fieldTypeOf(backend::ColumnType type)
{
    switch (type) {
    case backend::ColumnType::Number:
        return FieldType::Float;
    case backend::ColumnType::Text:
        return FieldType::String;
    case backend::ColumnType::Date:
        return FieldType::Date;
    case backend::ColumnType::Blob:
        return FieldType::Blob;
    // Left to inferFieldTypes, which settles the type from the fetched values unless a field
    // declaration has given one.
    case backend::ColumnType::Unknown:
        break;
    }
    return FieldType::Unknown;
}

} // namespace

Query::Query(QObject* parent)
    : Query(Session::defaultSession(), parent)
{
}

Query::Query(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
}

Query::~Query()
{
    try {
        Close();
    } catch (...) {
        // A before-close handler that fails cannot stop the dataset from going away.
        clearData();
    }
    // Still set when Close stopped before its own detach, as a throwing before-close handler makes
    // it do; a completed Close has set it to null.
    if (m_database)
        m_database->detach(this);
}

QString Query::prefix() const
{
    // With the object name "Orders" a message reads "Orders: Field 'X' not found"; without a name
    // it starts at "Field".
    return objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
}

void Query::setDatabaseName(const QString& alias)
{
    // Setting the same alias again leaves an open dataset open. setSQL makes no such test and
    // closes even for an unchanged text.
    if (alias == m_databaseName)
        return;
    Close();
    m_databaseName = alias;
}

void Query::setSQL(const QStringList& lines)
{
    Close();
    m_sql = lines;
    std::vector<std::unique_ptr<Param>> params;
    for (const QString& name : sqlParameterNames(SQLText())) {
        // A kept Param is moved, not copied, so a pointer or reference to it stays good while its
        // name remains in the text. The move leaves a null in m_params, hence the test before
        // Name. Going from A, B to B, C keeps B with its value, adds C unbound and destroys A with
        // the old vector.
        auto kept = std::find_if(m_params.begin(), m_params.end(),
            [&](const auto& param) { return param && param->Name() == name; });
        params.push_back(kept != m_params.end() ? std::move(*kept) : std::make_unique<Param>(name));
    }
    m_params = std::move(params);
}

Param* Query::FindParam(QStringView name)
{
    for (const auto& param : m_params) {
        if (QStringView(param->Name()).compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    }
    return nullptr;
}

Param& Query::ParamByName(QStringView name)
{
    if (Param* param = FindParam(name))
        return *param;
    // Both markers are replaced in one pass, so a "%2" inside the object name is not mistaken for
    // a marker.
    throw Error(QStringLiteral("%1Parameter '%2' not found").arg(prefix(), name));
}

void Query::bindParameters(backend::Statement& statement)
{
    for (const QString& name : statement.parameterNames()) {
        const Param* param = FindParam(name);
        // A parameter set to null through Clear counts as bound and passes. Since binding comes
        // before execute, a missing value stops the statement before it has run.
        if (!param || !param->Bound())
            throw Error(QStringLiteral("%1No value for parameter '%2'").arg(prefix(), name));
        // A date is held as a double like any number, so only IsDate can choose bindDate. It is
        // false for a null, which therefore goes through bind and never reaches std::get<double>.
        if (param->IsDate())
            statement.bindDate(name, std::get<double>(param->value()));
        else
            statement.bind(name, param->value());
    }
}

void Query::Open()
{
    if (Active())
        return;
    Database& database = m_session.databaseByName(m_databaseName);
    std::unique_ptr<backend::Statement> statement = database.connection().prepare(SQLText());
    if (!statement->isQuery())
        throw Error(QStringLiteral("%1The statement returns no rows; it is run with ExecSQL").arg(prefix()));
    bindParameters(*statement);
    statement->execute();
    // The state stays Inactive until the fetch is complete, so Close would do nothing about a
    // half-filled dataset. clearData undoes it here and the exception goes on to the caller.
    try {
        createFields(*statement);
        while (statement->next()) {
            const int row = m_store.appendRow();
            for (int column = 0; column < FieldCount(); ++column)
                m_store.setValue(row, column, statement->value(column));
            m_order.push_back(row);
        }
        // Runs before inferFieldTypes, so values computed here count when an Unknown column gets
        // its type. A handler that throws undoes the whole open.
        run(m_afterFetch, *this);
    } catch (...) {
        clearData();
        throw;
    }
    // The rows are in m_store by now, so the statement is released before views and AfterOpen run.
    statement.reset();
    inferFieldTypes();

    m_database = &database;
    database.attach(this);
    // Makes bookmarks from an earlier open fail the comparison in indexOfBookmark, even where a
    // store row id occurs again.
    ++m_generation;
    m_current = m_order.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.empty();
    m_state = DataSetState::Browse;
    notify([this] {
        emit dataSetReset();
        emit stateChanged(m_state);
        emit currentRowChanged(viewCurrentRow());
    });
    // Outside the try block: a handler that throws here leaves the dataset open with its rows.
    run(m_afterOpen, *this);
}

void Query::ExecSQL()
{
    if (Active())
        throw Error(QStringLiteral("%1Cannot perform this operation on an open dataset").arg(prefix()));
    Database& database = m_session.databaseByName(m_databaseName);
    std::unique_ptr<backend::Statement> statement = database.connection().prepare(SQLText());
    bindParameters(*statement);
    // Reset before execute, so a failing statement does not leave the count of the previous one
    // behind.
    m_rowsAffected = -1;
    statement->execute();
    m_rowsAffected = statement->rowsAffected();
}

void Query::Close()
{
    if (!Active())
        return;
    // The rows, fields and any pending edit are still there for the handler. If it throws, the
    // dataset stays open, and setSQL or setDatabaseName keeps its old setting.
    run(m_beforeClose, *this);
    clearData();
    if (m_database)
        m_database->detach(this);
    m_database = nullptr;
    notify([this] {
        emit dataSetReset();
        emit stateChanged(m_state);
    });
}

void Query::clearData()
{
    m_state = DataSetState::Inactive;
    // The Field objects live on in m_allFields; index -1 marks them as free for createFields to
    // take up again.
    for (Field* field : m_fields)
        field->m_index = -1;
    m_fields.clear();
    m_fieldIndex.clear();
    m_store.reset(0);
    m_order.clear();
    // clear keeps the capacity, which bytesUsed counts; this asks for the memory back.
    m_order.shrink_to_fit();
    m_buffer.clear();
    m_current = -1;
    m_insertPosition = -1;
    m_bof = m_eof = true;
    m_modified = false;
}

void Query::declareField(const FieldDeclaration& declaration)
{
    auto same = std::find_if(m_declarations.begin(), m_declarations.end(), [&](const FieldDeclaration& item) {
        return item.name.compare(declaration.name, Qt::CaseInsensitive) == 0;
    });
    // The new declaration replaces the old one whole, so a label or size left out now is lost.
    if (same != m_declarations.end())
        *same = declaration;
    else
        m_declarations.push_back(declaration);
}

void Query::createFields(const backend::Statement& statement)
{
    const int count = statement.columnCount();
    m_store.reset(count);
    for (int column = 0; column < count; ++column) {
        // Three columns ID become ID, ID_1 and ID_2: each try starts from the column's own name
        // and is checked without regard to case against the names already taken.
        QString name = statement.columnName(column);
        // Two columns of one name: the second becomes NAME_1, as the client has always done.
        for (int suffix = 1; m_fieldIndex.contains(name.toUpper()); ++suffix)
            name = statement.columnName(column) + QStringLiteral("_%1").arg(suffix);
        FieldType type = fieldTypeOf(statement.columnType(column));
        QString label;
        int size = 0;
        // Matches the name after any suffix, so a second ID column is declared as ID_1. A
        // declaration of type Unknown keeps the backend's type but still supplies label and size.
        for (const FieldDeclaration& declaration : m_declarations) {
            if (declaration.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (declaration.type != FieldType::Unknown)
                    type = declaration.type;
                label = declaration.displayLabel;
                size = declaration.size;
                break;
            }
        }
        m_fieldIndex.insert(name.toUpper(), column);
        // A field of the same name from an earlier open is the same field again, so that code
        // holding on to it across a close and reopen reads the new rows.
        auto earlier = std::find_if(m_allFields.begin(), m_allFields.end(), [&](const auto& field) {
            // A negative index means that no column of this open has taken the field yet.
            return field->m_index < 0 && field->m_name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (earlier == m_allFields.end()) {
            m_allFields.push_back(std::unique_ptr<Field>(new Field(*this, column, name, type, label, size)));
            // push_back may reallocate the vector and invalidate the iterator, so it is taken
            // anew. The Field itself does not move, being held by pointer.
            earlier = m_allFields.end() - 1;
        }
        Field& field = **earlier;
        field.m_index = column;
        field.m_name = name;
        field.m_type = type;
        field.m_displayLabel = label;
        field.m_size = size;
        m_fields.push_back(&field);
    }
}

void Query::inferFieldTypes()
{
    for (Field* field : m_fields) {
        if (field->m_type != FieldType::Unknown)
            continue;
        // The first value that is not null decides: null, null, 12.5 gives Float. A column of
        // nulls alone, or a dataset without rows, stays Unknown.
        for (int row : m_order) {
            const CellView::Kind kind = m_store.kind(row, field->m_index);
            if (kind == CellView::Kind::Null)
                continue;
            field->m_type = kind == CellView::Kind::Number ? FieldType::Float
                : kind == CellView::Kind::Text             ? FieldType::String
                                                           : FieldType::Blob;
            break;
        }
    }
}

Field& Query::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw Error(QStringLiteral("%1Field index out of range: %2").arg(prefix()).arg(index));
    return *m_fields[index];
}

Field* Query::FindField(QStringView name) const
{
    // The index is empty while the dataset is closed, so FindField then returns null and
    // FieldByName reports the field as not found.
    const auto found = m_fieldIndex.constFind(name.toString().toUpper());
    return found == m_fieldIndex.constEnd() ? nullptr : m_fields[*found];
}

Field& Query::FieldByName(QStringView name) const
{
    if (Field* field = FindField(name))
        return *field;
    throw Error(QStringLiteral("%1Field '%2' not found").arg(prefix(), name));
}

void Query::checkActive() const
{
    if (!Active())
        throw Error(QStringLiteral("%1Cannot perform this operation on a closed dataset").arg(prefix()));
}

void Query::checkCanModify() const
{
    checkActive();
    if (!m_cachedUpdates)
        throw Error(QStringLiteral("%1Cannot modify a read-only dataset").arg(prefix()));
}

// --- navigation

void Query::scrolled(int previous)
{
    // Views hear only of a changed position, but AfterScroll runs on each call: First on the first
    // record still triggers it, while MoveBy calls here only after a real move.
    if (m_current != previous)
        notify([this] { emit currentRowChanged(viewCurrentRow()); });
    run(m_afterScroll, *this);
}

void Query::First()
{
    checkActive();
    CheckBrowseMode();
    // Read after CheckBrowseMode, because posting an insert makes the new record current.
    const int previous = m_current;
    m_current = m_order.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.empty();
    scrolled(previous);
}

void Query::Last()
{
    checkActive();
    CheckBrowseMode();
    const int previous = m_current;
    // Gives -1 on an empty dataset, the value that stands for no current record.
    m_current = int(m_order.size()) - 1;
    m_eof = true;
    m_bof = m_order.empty();
    scrolled(previous);
}

void Query::Next()
{
    MoveBy(1);
}

void Query::Prior()
{
    MoveBy(-1);
}

int Query::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    const int count = int(m_order.size());
    if (count == 0) {
        m_bof = m_eof = true;
        return 0;
    }
    m_bof = m_eof = false;
    const int previous = m_current;
    // Computed in 64 bits so that a large distance cannot overflow before it is cut to the range.
    qint64 target = qint64(m_current) + distance;
    // With 10 records and index 7, MoveBy(5) aims at 12, stops at 9, sets Eof and returns 2.
    // MoveBy(2) also lands on 9 but leaves Eof false: only a step beyond the last record sets it,
    // which lets a loop on Eof handle that record too.
    if (target >= count) {
        target = count - 1;
        m_eof = true;
    } else if (target < 0) {
        target = 0;
        m_bof = true;
    }
    m_current = int(target);
    if (m_current != previous)
        scrolled(previous);
    return m_current - previous;
}

int Query::RecordCount() const
{
    checkActive();
    return int(m_order.size());
}

bool Query::IsEmpty() const
{
    // A record being inserted makes the dataset non-empty although RecordCount leaves it out. A
    // closed dataset is simply empty and raises nothing.
    return m_order.empty() && m_state != DataSetState::Insert;
}

int Query::RecNo() const
{
    if (m_state == DataSetState::Insert)
        return m_insertPosition + 1;
    return m_current + 1;
}

void Query::setRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    // std::clamp needs a lower bound no greater than the upper one, which 1 and a count of 0 would
    // break.
    if (m_order.empty())
        return;
    // With 5 records and index 1, record number 9 becomes 5 and the distance 3. The move ends on
    // the last record without passing it, so Eof stays false.
    MoveBy(std::clamp(recNo, 1, int(m_order.size())) - 1 - m_current);
}

// --- editing

void Query::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify([this] { emit stateChanged(m_state); });
}

void Query::Edit()
{
    checkCanModify();
    // A second Edit keeps the buffer and the changes already in it instead of loading the record
    // again.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_order.empty()) {
        Insert();
        return;
    }
    const int row = m_order[m_current];
    m_buffer.assign(FieldCount(), backend::Value());
    for (int column = 0; column < FieldCount(); ++column) {
        const CellView cell = m_store.cell(row, column);
        switch (cell.kind) {
        case CellView::Kind::Null:
            break;
        case CellView::Kind::Number:
            m_buffer[column] = cell.number;
            break;
        case CellView::Kind::Text:
            // Copied, so the buffer does not depend on the store's memory.
            m_buffer[column] = cell.text.toString();
            break;
        case CellView::Kind::Blob:
            m_buffer[column] = cell.blob.toByteArray();
            break;
        }
    }
    m_modified = false;
    setState(DataSetState::Edit);
}

void Query::Insert()
{
    checkCanModify();
    CheckBrowseMode();
    // Without a current record m_current is -1, and the insert goes to position 0.
    beginInsert(std::max(m_current, 0));
}

void Query::Append()
{
    checkCanModify();
    CheckBrowseMode();
    beginInsert(int(m_order.size()));
}

void Query::beginInsert(int position)
{
    m_buffer.assign(FieldCount(), backend::Value());
    m_modified = false;
    // m_current is left alone, so Cancel finds the former record still current.
    m_insertPosition = position;
    m_bof = m_eof = false;
    // Sent before the state changes, since viewRowCount grows by one as soon as the state is
    // Insert; rowInserted follows once it has grown.
    notify([this, position] { emit rowAboutToBeInserted(position); });
    setState(DataSetState::Insert);
    notify([this, position] {
        emit rowInserted(position);
        emit currentRowChanged(position);
    });
    // The state is already Insert, so the handler can set default values. Doing so marks the
    // record modified, and CheckBrowseMode will then post it rather than cancel it.
    run(m_afterInsert, *this);
}

void Query::writeBuffer(int row)
{
    for (int column = 0; column < FieldCount(); ++column)
        m_store.setValue(row, column, m_buffer[column]);
}

void Query::Post()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    run(m_beforePost, *this);
    if (m_state == DataSetState::Insert) {
        const int row = m_store.appendRow();
        writeBuffer(row);
        // The new row is appended to the store, and only m_order puts it in place: with ids 0, 1,
        // 2 and a new id 3 at position 1, the order becomes 0, 3, 1, 2.
        m_order.insert(m_order.begin() + m_insertPosition, row);
        m_current = m_insertPosition;
        m_insertPosition = -1;
    } else {
        writeBuffer(m_order[m_current]);
    }
    m_buffer.clear();
    m_modified = false;
    m_bof = m_eof = false;
    setState(DataSetState::Browse);
    // rowChanged is enough after an insert too: beginInsert has announced the row, and
    // viewRowCount stays the same as the buffered row becomes a posted one.
    notify([this] { emit rowChanged(m_current); });
    run(m_afterPost, *this);
}

void Query::Cancel()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        const int position = m_insertPosition;
        // Sent while viewRowCount still includes the row; the change to Browse removes it.
        notify([this, position] { emit rowAboutToBeRemoved(position); });
        m_buffer.clear();
        m_modified = false;
        m_insertPosition = -1;
        m_bof = m_order.empty();
        m_eof = m_order.empty();
        setState(DataSetState::Browse);
        notify([this, position] {
            emit rowRemoved(position);
            emit currentRowChanged(viewCurrentRow());
        });
    } else if (m_state == DataSetState::Edit) {
        // The store has not been touched during the edit, so dropping the buffer brings the old
        // values back.
        m_buffer.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        notify([this] { emit rowChanged(m_current); });
    } else {
        return;
    }
    run(m_afterCancel, *this);
}

void Query::CheckBrowseMode()
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // A BeforePost handler that refuses throws through here, which also stops the move or insert
    // that asked for the check.
    if (m_modified)
        Post();
    else
        Cancel();
}

void Query::Delete()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_order.empty())
        throw Error(QStringLiteral("%1Cannot perform this operation on an empty dataset").arg(prefix()));
    checkCanModify();
    run(m_beforeDelete, *this);
    const int position = m_current;
    notify([this, position] { emit rowAboutToBeRemoved(position); });
    // Only the entry in m_order goes. The row stays in m_store, so the ids of the other rows, and
    // bookmarks to them, remain good.
    m_order.erase(m_order.begin() + position);
    m_buffer.clear();
    m_modified = false;
    // The following record moves up into the position. Deleting index 2 of 3 gives min(2, 1) = 1,
    // the new last record; deleting the only one gives -1.
    m_current = std::min(position, int(m_order.size()) - 1);
    m_bof = m_order.empty();
    m_eof = m_order.empty();
    setState(DataSetState::Browse);
    notify([this, position] {
        emit rowRemoved(position);
        emit currentRowChanged(viewCurrentRow());
    });
    run(m_afterDelete, *this);
    // Called directly because another record is now current even where the index is the same, and
    // views have already been told.
    run(m_afterScroll, *this);
}

CellView Query::currentCell(int column) const
{
    checkActive();
    // During an edit or insert the fields read the buffer, so a value just set is seen before
    // Post. COLUMN must be a valid index.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return cellOf(m_buffer[column]);
    if (m_current < 0)
        return CellView();
    return m_store.cell(m_order[m_current], column);
}

void Query::setBufferValue(int column, backend::Value value)
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw Error(QStringLiteral("%1Dataset not in edit or insert mode").arg(prefix()));
    m_buffer[column] = std::move(value);
    // Set even when the new value equals the old one.
    m_modified = true;
    notify([this] { emit rowChanged(viewCurrentRow()); });
}

// --- views

void Query::EnableControls()
{
    if (m_disableCount == 0)
        return;
    // Only the outermost call goes on. The signals held back are not replayed; one reset stands
    // for them all.
    if (--m_disableCount > 0 || !m_viewsOutOfDate)
        return;
    m_viewsOutOfDate = false;
    emit dataSetReset();
    emit stateChanged(m_state);
    emit currentRowChanged(viewCurrentRow());
}

void Query::setComputedValue(int record, int column, const backend::Value& value)
{
    // Open sets Browse only after AfterFetch, hence the test for Inactive. Qt drops the assertion
    // from builds without debug checks, so callers must keep to the condition themselves.
    Q_ASSERT_X(m_state == DataSetState::Inactive && record >= 0 && record < int(m_order.size()) && column >= 0
            && column < FieldCount(),
        "Query::setComputedValue", "a cell of a record being fetched, from an AfterFetch handler");
    m_store.setValue(m_order[record], column, value);
}

int Query::viewRowCount() const
{
    return int(m_order.size()) + (m_state == DataSetState::Insert ? 1 : 0);
}

int Query::viewCurrentRow() const
{
    if (m_state == DataSetState::Insert)
        return m_insertPosition;
    return m_current;
}

CellView Query::viewCell(int row, int column) const
{
    if (row < 0 || row >= viewRowCount() || column < 0 || column >= FieldCount())
        return CellView();
    // A row being inserted is not in m_order, so later view rows are shifted by one. With 3 posted
    // records and position 1, view rows 0, 1, 2, 3 show entry 0, the buffer, entry 1 and entry 2.
    if (m_state == DataSetState::Insert) {
        if (row == m_insertPosition)
            return cellOf(m_buffer[column]);
        if (row > m_insertPosition)
            --row;
    } else if (m_state == DataSetState::Edit && row == m_current) {
        return cellOf(m_buffer[column]);
    }
    return m_store.cell(m_order[row], column);
}

Bookmark Query::viewBookmark(int row) const
{
    if (row < 0 || row >= viewRowCount())
        return Bookmark();
    if (m_state == DataSetState::Insert) {
        if (row == m_insertPosition)
            return Bookmark();
        if (row > m_insertPosition)
            --row;
    }
    return Bookmark { m_order[row], m_generation };
}

QString Query::viewText(int row, int column) const
{
    // viewCell checks both indexes, but m_fields is read here as well and needs the column in
    // range.
    if (column < 0 || column >= FieldCount())
        return QString();
    return displayTextOf(m_fields[column]->DataType(), viewCell(row, column));
}

qint64 Query::bytesUsed() const
{
    return m_store.bytesUsed() + qint64(m_order.capacity() * sizeof(int));
}

// --- bookmarks

Bookmark Query::GetBookmark() const
{
    if (m_state == DataSetState::Inactive || m_state == DataSetState::Insert || m_current < 0)
        return Bookmark();
    // Holds the store row id rather than the position, so it survives inserts and deletions before
    // the record.
    return Bookmark { m_order[m_current], m_generation };
}

int Query::indexOfBookmark(const Bookmark& bookmark) const
{
    if (!Active() || !bookmark.isValid() || bookmark.generation != m_generation)
        return -1;
    // A linear search through the order; the id of a deleted record is no longer there and gives
    // -1.
    const auto found = std::find(m_order.begin(), m_order.end(), bookmark.row);
    return found == m_order.end() ? -1 : int(found - m_order.begin());
}

bool Query::BookmarkValid(const Bookmark& bookmark) const
{
    return indexOfBookmark(bookmark) >= 0;
}

void Query::GotoBookmark(const Bookmark& bookmark)
{
    checkActive();
    CheckBrowseMode();
    // Looked up only after CheckBrowseMode, since posting an insert shifts the positions behind
    // it.
    const int index = indexOfBookmark(bookmark);
    if (index < 0)
        throw Error(QStringLiteral("%1Record not found").arg(prefix()));
    const int previous = m_current;
    m_current = index;
    m_bof = m_eof = false;
    scrolled(previous);
}

} // namespace db
