#pragma once

#include "db/field.h"
#include "db/param.h"
#include "db/record_store.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace backend {
class Statement;
}

namespace db {

class Database;
class Session;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A record of an open dataset that stays the same while rows are inserted, edited or deleted
// around it. Invalid on an empty dataset, on a row being inserted, and after the dataset is closed.
struct Bookmark {
    int row = -1;
    quint64 generation = 0;

    bool isValid() const { return row >= 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// A statement on a named database (DatabaseName, the alias) and, once opened, the dataset of its
// rows, all fetched into memory.
//
// The statement is a list of lines; its parameters (":NAME") are found in the text and bound by
// name without regard to case. Every number arrives as a double and date columns as days since
// 30 December 1899; declared fields (declareField) fix the types that the server no longer knows.
//
// With CachedUpdates on, Edit, Insert, Append, Delete, Post and Cancel work on the rows in memory
// and never reach the database: an in-memory table. Views follow the dataset through its signals,
// which DisableControls holds back until the matching EnableControls.
//
// Client errors raise db::Error; server errors pass through as backend::ServerError.
class Query : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(Query)

public:
    using Handler = std::function<void(Query&)>;

    explicit Query(QObject* parent = nullptr);
    Query(Session& session, QObject* parent);
    ~Query() override;

    // Statement. Changing the alias or the text closes the dataset; parameters that keep their
    // name keep their value.
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& alias);
    QStringList SQL() const { return m_sql; }
    void setSQL(const QStringList& lines);
    // The lines joined with line feeds: the text that runs.
    QString SQLText() const { return m_sql.join(u'\n'); }

    int ParamCount() const { return int(m_params.size()); }
    Param& Params(int index) { return *m_params.at(index); }
    // Raises db::Error when the statement has no parameter of that name.
    Param& ParamByName(QStringView name);
    Param* FindParam(QStringView name);

    // Runs a statement that returns rows and fetches them all. Does nothing when already open.
    void Open();
    // Runs a statement without rows (DML, an anonymous block, SET ROLE).
    void ExecSQL();
    // Drops the rows and any pending edit.
    void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    // Rows changed by the last ExecSQL.
    qint64 RowsAffected() const { return m_rowsAffected; }

    // Field declarations take effect at the next Open.
    void declareField(const FieldDeclaration& declaration);
    void declareField(const QString& name, FieldType type, const QString& displayLabel = {}, int size = 0)
    {
        declareField(FieldDeclaration { name, type, displayLabel, size });
    }
    void clearFieldDeclarations() { m_declarations.clear(); }

    int FieldCount() const { return int(m_fields.size()); }
    Field& Fields(int index) const;
    // Raises db::Error "Field 'X' not found" when there is none; FindField returns null instead.
    Field& FieldByName(QStringView name) const;
    Field* FindField(QStringView name) const;

    // Navigation. Each first settles a pending edit (posts it when modified, else cancels it).
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by DISTANCE records as far as the dataset goes; returns how far it moved.
    int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    // Posted records; a record being inserted is not counted.
    int RecordCount() const;
    bool IsEmpty() const;
    // 1 for the first record; 0 when empty.
    int RecNo() const;
    void setRecNo(int recNo);

    // Editing.
    bool CachedUpdates() const { return m_cachedUpdates; }
    void setCachedUpdates(bool cached) { m_cachedUpdates = cached; }
    bool CanModify() const { return Active() && m_cachedUpdates; }
    DataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    // Edit on an empty dataset inserts.
    void Edit();
    // A new record before the current one.
    void Insert();
    // A new record after the last one.
    void Append();
    // Removes the current record; on a record being inserted, cancels it.
    void Delete();
    // Runs BeforePost, which may refuse by throwing db::Abort: the record then stays in Edit or
    // Insert with its values and the Abort reaches the caller. Does nothing in Browse.
    void Post();
    void Cancel();
    // Posts a modified record, cancels an untouched one.
    void CheckBrowseMode();

    // Event handlers, run even while controls are disabled.
    // AfterFetch runs in Open once every row is fetched, before views hear of the rows and before
    // AfterOpen: it fills the columns whose values the client computes from the fetched rows
    // (setComputedValue), as a dataset fills its calculated fields.
    void setAfterFetch(Handler handler) { m_afterFetch = std::move(handler); }
    void setAfterOpen(Handler handler) { m_afterOpen = std::move(handler); }
    void setBeforeClose(Handler handler) { m_beforeClose = std::move(handler); }
    void setAfterInsert(Handler handler) { m_afterInsert = std::move(handler); }
    void setBeforePost(Handler handler) { m_beforePost = std::move(handler); }
    void setAfterPost(Handler handler) { m_afterPost = std::move(handler); }
    void setAfterCancel(Handler handler) { m_afterCancel = std::move(handler); }
    void setBeforeDelete(Handler handler) { m_beforeDelete = std::move(handler); }
    void setAfterDelete(Handler handler) { m_afterDelete = std::move(handler); }
    void setAfterScroll(Handler handler) { m_afterScroll = std::move(handler); }

    // Attached views stop following the dataset until the matching EnableControls, which then
    // sends one reset if anything changed meanwhile. Calls nest.
    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    Bookmark GetBookmark() const;
    // Raises db::Error when the record is gone.
    void GotoBookmark(const Bookmark& bookmark);
    bool BookmarkValid(const Bookmark& bookmark) const;

    // Rows as a view shows them: the posted records, plus the record being inserted at its place.
    int viewRowCount() const;
    // -1 when there is no record.
    int viewCurrentRow() const;
    CellView viewCell(int row, int column) const;
    // The bookmark of the record shown at ROW; invalid for the record being inserted.
    Bookmark viewBookmark(int row) const;
    QString viewText(int row, int column) const;

    // Memory that the rows take, in bytes.
    qint64 bytesUsed() const;

    // Sets the cell of the fetched record RECORD (0 for the first, in dataset order) and COLUMN
    // without editing the record. Only from an AfterFetch handler.
    void setComputedValue(int record, int column, const backend::Value& value);

signals:
    // Rows and fields replaced (open, close, or changes made while controls were disabled).
    void dataSetReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(db::DataSetState state);

private:
    friend class Field;

    QString prefix() const;
    void checkActive() const;
    void checkCanModify() const;
    void bindParameters(backend::Statement& statement);
    void createFields(const backend::Statement& statement);
    void inferFieldTypes();
    void clearData();
    CellView currentCell(int column) const;
    void setBufferValue(int column, backend::Value value);
    void beginInsert(int position);
    void writeBuffer(int row);
    int indexOfBookmark(const Bookmark& bookmark) const;
    void setState(DataSetState state);
    void scrolled(int previous);
    static void run(const Handler& handler, Query& query)
    {
        if (handler)
            handler(query);
    }

    // View notifications, held back while controls are disabled.
    template <typename Notify> void notify(Notify&& notify)
    {
        if (m_disableCount > 0) {
            m_viewsOutOfDate = true;
            return;
        }
        notify();
    }

    Session& m_session;
    QString m_databaseName;
    QPointer<Database> m_database;
    QStringList m_sql;
    std::vector<std::unique_ptr<Param>> m_params;
    std::vector<FieldDeclaration> m_declarations;
    std::vector<std::unique_ptr<Field>> m_allFields; // every field the dataset has had
    std::vector<Field*> m_fields; // those of the open dataset, in column order
    QHash<QString, int> m_fieldIndex; // upper-case name -> index
    RecordStore m_store;
    std::vector<int> m_order; // store row ids in dataset order
    std::vector<backend::Value> m_buffer; // the record in Edit or Insert
    DataSetState m_state = DataSetState::Inactive;
    int m_current = -1; // index into m_order
    int m_insertPosition = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_cachedUpdates = false;
    qint64 m_rowsAffected = -1;
    quint64 m_generation = 0;
    int m_disableCount = 0;
    bool m_viewsOutOfDate = false;

    Handler m_afterFetch;
    Handler m_afterOpen;
    Handler m_beforeClose;
    Handler m_afterInsert;
    Handler m_beforePost;
    Handler m_afterPost;
    Handler m_afterCancel;
    Handler m_beforeDelete;
    Handler m_afterDelete;
    Handler m_afterScroll;
};

} // namespace db
