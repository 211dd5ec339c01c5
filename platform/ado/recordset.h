#pragma once
// Rows read from a connection (or built in memory), with a current row, and
// changes written back to the base table by its primary key. All rows are held
// on the client; a change is checked against the row as it was read, so that a
// row someone else changed meanwhile is never overwritten.

#include "platform/ado/errors.h"
#include "platform/ado/types.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

namespace ado {

namespace detail {
struct Store;
}

class Recordset;

// The refusal of a text typed for a field of the type that cannot hold it, naming the field as
// the user knows it and saying what it takes, in the range a person types: Purchase Amount takes
// a number from ... to 999,999,999,999.99, not "999999999999999". One wording for every such refusal.
QString ConversionRefusal(const QString& text, DataType type, const QString& caption);

// Field name and the text its value must begin with.
using PrefixFilter = std::vector<std::pair<QString, QString>>;

class Field {
public:
    QString Name() const;
    DataType Type() const;
    long DefinedSize() const;
    long ActualSize() const;
    int Precision() const;
    int NumericScale() const;
    long Attributes() const;

    // The value in the current row (or the pending edit); Null with an error when there is no
    // current row or no such field.
    QVariant Value() const;
    // Text set into a column that is not text is read as the language reads it: blank is Null
    // (refused where the column takes no Null), a date or time as vb::parseDate reads it
    // ("14:30" is that time on 1899-12-30), a number as the language's conversions read it.
    // Text that is none of these is refused with an error naming the field and the text, and
    // the pending edit then cannot be saved until the field is set anew.
    bool SetValue(const QVariant& value);
    bool IsNull() const { return Value().isNull(); }
    // The value as read from the database, before pending changes.
    QVariant OriginalValue() const;
    // False for the stand-in that a look-up of a missing name answers.
    bool isValid() const { return m_index >= 0; }

private:
    friend class Fields;
    Field(Recordset* rs, int index)
        : m_rs(rs)
        , m_index(index) {}
    Recordset* m_rs;
    int m_index;
};

class Fields {
public:
    int Count() const;
    // A missing index or name answers a field that reads Null and refuses values, and
    // records error 3265.
    Field& Item(int index);
    Field& Item(const QString& name);
    Field& operator[](int index) { return Item(index); }
    Field& operator[](const QString& name) { return Item(name); }
    // -1 when there is no such field; names compare without regard to case.
    int indexOf(const QString& name) const;

    // Defines a field of a recordset built in memory (before Open).
    bool Append(const QString& name, DataType type, long definedSize = 0, long attributes = FieldIsNullable);

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

private:
    friend class Recordset;
    explicit Fields(Recordset* rs)
        : m_rs(rs)
        , m_missing(rs, -1) {}
    void rebuild();
    Recordset* m_rs;
    std::deque<Field> m_items;
    Field m_missing;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    static RecordsetPtr create() { return std::make_shared<Recordset>(); }

    // Properties to set before Open.
    CursorType cursorType() const { return m_cursorType; }
    void SetCursorType(CursorType type) { m_cursorType = type; }
    LockType lockType() const { return m_lockType; }
    void SetLockType(LockType type) { m_lockType = type; }
    CursorLocation cursorLocation() const { return m_cursorLocation; }
    void SetCursorLocation(CursorLocation location) { m_cursorLocation = location; }
    long MaxRecords() const { return m_maxRecords; }
    void SetMaxRecords(long count) { m_maxRecords = count; }

    // Runs the statement on the connection and holds its rows. A table name alone
    // (CommandType::Table) reads the whole table.
    bool Open(const QString& source, const ConnectionPtr& connection,
              CursorType cursor = CursorType::Unspecified, LockType lock = LockType::Unspecified,
              CommandType type = CommandType::Text);
    // The same with values bound to the "?" placeholders of the statement, in order.
    bool Open(const QString& source, const ConnectionPtr& connection, const QVariantList& params,
              CursorType cursor = CursorType::Unspecified, LockType lock = LockType::Unspecified);
    // Opens a recordset built in memory from the fields appended to it.
    bool Open();
    void Close();
    ObjectState State() const { return m_open ? ObjectState::Open : ObjectState::Closed; }

    ConnectionPtr ActiveConnection() const { return m_connection; }
    // No connection makes the recordset disconnected: changes then stay in memory.
    void SetActiveConnection(const ConnectionPtr& connection);
    QString Source() const;

    ado::Fields& Fields() { return m_fields; }
    Field& Fields(int index) { return m_fields.Item(index); }
    Field& Fields(const QString& name) { return m_fields.Item(name); }
    // Shorthands for Fields(name).Value() and Fields(name).SetValue(v).
    QVariant Value(const QString& name) { return m_fields.Item(name).Value(); }
    QVariant Value(int index) { return m_fields.Item(index).Value(); }
    bool SetValue(const QString& name, const QVariant& value) { return m_fields.Item(name).SetValue(value); }

    // Position. A pending change is saved before the row moves; if saving fails the row stays.
    bool Eof() const;
    bool Bof() const;
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    bool Move(long rows, const QVariant& start = {});
    long RecordCount() const;
    // 1-based; -2 on BOF and -3 on EOF, as the platform answers.
    long AbsolutePosition() const;
    bool SetAbsolutePosition(long position);
    QVariant Bookmark() const;
    bool SetBookmark(const QVariant& bookmark);
    // Compares two bookmarks of this recordset or its clones: -1, 0, 1.
    int CompareBookmarks(const QVariant& a, const QVariant& b) const;

    // Changes.
    ado::EditMode EditMode() const;
    bool AddNew();
    bool AddNew(const QStringList& names, const QVariantList& values);
    bool Update();
    bool Update(const QStringList& names, const QVariantList& values);
    bool CancelUpdate();
    bool Delete();
    // Whether changes are allowed (updatable lock type, and a base table with a key when connected).
    bool isUpdatable() const;

    // Searching and views. Criteria as the platform writes them:
    //   "LastName = 'O''Neil'", "Amount >= 10.5", "PostDate < #3/1/2024#", "Name LIKE 'Mc*'"
    // Find takes one condition; Filter joins conditions with AND and OR and parentheses.
    bool Find(const QString& criteria, long skipRecords = 0,
              SearchDirection direction = SearchDirection::Forward, const QVariant& start = {});
    QString Filter() const { return m_filterText; }
    bool SetFilter(const QString& criteria);
    bool SetFilter(FilterGroup group);
    // Narrows the view further (on top of Filter) to rows whose fields each begin with their
    // text, ignoring case. The text is literal: no character is a wildcard or needs escaping.
    // Empty texts are skipped; an empty list clears it. Kept across Requery. A field given a
    // format (vb::Format's, as a grid column shows it) is compared in that form, else as its
    // plain text.
    PrefixFilter prefixFilter() const { return m_prefixText; }
    QHash<QString, QString> prefixFormats() const { return m_prefixFormats; }
    bool SetPrefixFilter(const PrefixFilter& prefixes, const QHash<QString, QString>& formats = {});
    // Narrows the view further to rows whose field holds one of the values: its text, blanks
    // around it ignored, equal to a value ignoring case. Null matches nothing and an empty set
    // keeps no row. The values are data, never criteria text. An empty field name clears it.
    // Kept across Requery.
    QString valueFilterField() const { return m_valueField; }
    QStringList valueFilterValues() const { return m_valueSet; }
    bool SetValueFilter(const QString& field, const QStringList& values);
    // "Name, Amount DESC"; empty for the order as read.
    QString Sort() const { return m_sortText; }
    bool SetSort(const QString& fields);
    // Runs the statement again.
    bool Requery();
    // A second cursor over the same rows: changes through one show in the other.
    RecordsetPtr Clone(LockType lock = LockType::Unspecified);
    // Copies the rows into a new disconnected recordset (all fields, filter and sort applied).
    RecordsetPtr copy() const;

    // The errors of the active connection, or of this recordset when disconnected.
    ado::Errors& Errors() { return *m_errors; }

    // For the objects of this layer.
    struct Criteria;
    void setError(long number, const QString& description, long nativeError = 0,
                  const QString& sqlState = {});
    bool attachResult(std::shared_ptr<detail::Store> store, const ConnectionPtr& connection,
                      CursorType cursor, LockType lock);

private:
    friend class Field;
    friend class Fields;
    bool beginOperation();
    bool checkOpen();
    bool checkCurrent();
    int currentRow() const;
    bool saveBeforeMove();
    bool moveTo(long pos);
    bool writeRow(int row, bool isNew);
    bool openWith(const QString& source, const ConnectionPtr& connection, const QVariantList& params,
                  bool withParams, CursorType cursor, LockType lock, CommandType type);
    void rebuildView(int keepRow);
    void syncView() const;
    QVariant valueAt(int column) const;
    QVariant originalAt(int column) const;
    bool setValueAt(int column, const QVariant& value);

    std::shared_ptr<detail::Store> m_store;
    ConnectionPtr m_connection;
    std::shared_ptr<ado::Errors> m_errors;
    ado::Fields m_fields;
    CursorType m_cursorType = CursorType::ForwardOnly;
    LockType m_lockType = LockType::ReadOnly;
    CursorLocation m_cursorLocation = CursorLocation::Server;
    long m_maxRecords = 0;
    bool m_open = false;
    // The rows in view (indexes into the store), the position in it, and the state of a pending edit.
    mutable std::vector<int> m_view;
    mutable quint64 m_viewVersion = 0;
    mutable long m_pos = 0; // -1 BOF, size EOF
    bool m_onDeleted = false;
    ado::EditMode m_editMode = ado::EditMode::None;
    std::vector<QVariant> m_pending;
    std::vector<bool> m_pendingSet;
    QHash<int, QString> m_refused; // columns of the pending edit whose value was refused, and why
    QString m_filterText;
    std::shared_ptr<Criteria> m_filter;
    PrefixFilter m_prefixText;
    QHash<QString, QString> m_prefixFormats;
    struct Prefix {
        int column;
        QString text;
        QString format;
    };
    std::vector<Prefix> m_prefixes;
    bool matchesPrefixes(int row) const;
    bool matchesValueSet(int row) const;
    QString m_valueField;
    QStringList m_valueSet;
    int m_valueColumn = -1;
    QSet<QString> m_valueKeys; // case-folded
    QString m_sortText;
    std::vector<std::pair<int, bool>> m_sortKeys; // column, descending
};

} // namespace ado
