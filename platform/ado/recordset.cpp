/*
 * Walks, filters, sorts and edits rows held in a store that several cursors may share. Opening has
 * the connection's backend run a statement and attaches the resulting store. The cursor then
 * builds a view, a list of store row numbers that pass its filters, in sort order, and its
 * position is an index into that view. Assigned values wait in a pending edit until Update()
 * writes them to the database tables and then the store, or to the store alone without a
 * connection. Adding or deleting a row raises the store's version, which tells other cursors to
 * rebuild their views.
 */
#include "platform/ado/recordset.h"
#include "platform/ado/backend.h"
#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/ado/criteria.h"
#include "platform/vb/currency.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"

#include <algorithm>

namespace ado {

namespace detail {

// Gives the row its own copy of values and originals the first time it is needed, and the same
// copy afterwards. The data sits behind a pointer, so the reference survives growth of the row
// list, but it ends when Delete() resets that pointer.
RowData& Store::materialize(int row) {
    Row& r = rows[static_cast<size_t>(row)];
    if (!r.data) {
        auto data = std::make_unique<RowData>();
        const size_t n = columns.size();
        data->values.resize(n);
        data->originals.resize(n);
        // Without a source, or with a negative src, the loop does not run and the row keeps
        // invalid variants, sized to the columns so that indexing by column still works.
        for (size_t c = 0; c < n && source && r.src >= 0; ++c) {
            data->values[c] = source->value(r.src, static_cast<int>(c));
            data->originals[c] = source->original(r.src, static_cast<int>(c));
        }
        r.data = std::move(data);
    }
    return *r.data;
}

// Maps lower-case names to column numbers, and must run again after columns change. With duplicate
// names the first column wins: for ID, Name, id the map holds id as 0 and name as 1, and the third
// column can be reached by index alone.
void Store::indexNames() {
    byName.clear();
    for (size_t c = 0; c < columns.size(); ++c) {
        const QString key = columns[c].name.toLower();
        if (!byName.contains(key)) byName.insert(key, static_cast<int>(c));
    }
}

} // namespace detail

namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");
const QString kNoCurrentRecord = QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                "deleted. Requested operation requires a current record.");
const QString kNotUpdatable = QStringLiteral("Current Recordset does not support updating. This may be a "
                                             "limitation of the provider, or of the selected locktype.");
const QString kConnectionUnusable = QStringLiteral("The connection cannot be used to perform this operation. "
                                                   "It is either closed or invalid in this context.");
const QString kRowChanged = QStringLiteral(
    "Row cannot be located for updating. Some values may have been changed since it was last read.");
const QString kNoKey = QStringLiteral("Insufficient key column information for updating or refreshing.");
const QString kObjectClosed = QStringLiteral("Operation is not allowed when the object is closed.");
const QString kObjectOpen = QStringLiteral("Operation is not allowed when the object is open.");
const QString kBadArguments = QStringLiteral(
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
const QString kItemNotFound =
    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");

} // namespace

// ---- Field and Fields ----

QString Field::Name() const {
    // A field that is not valid answers an empty name, and the metadata getters below answer Empty
    // or 0 in the same way, without setting an error.
    return isValid() ? m_rs->m_store->columns[static_cast<size_t>(m_index)].name : QString();
}
DataType Field::Type() const {
    return isValid() ? m_rs->m_store->columns[static_cast<size_t>(m_index)].type : DataType::Empty;
}
long Field::DefinedSize() const {
    return isValid() ? m_rs->m_store->columns[static_cast<size_t>(m_index)].definedSize : 0;
}
int Field::Precision() const {
    return isValid() ? m_rs->m_store->columns[static_cast<size_t>(m_index)].precision : 0;
}
int Field::NumericScale() const {
    return isValid() ? m_rs->m_store->columns[static_cast<size_t>(m_index)].scale : 0;
}
long Field::Attributes() const {
    return isValid() ? m_rs->m_store->columns[static_cast<size_t>(m_index)].attributes : 0;
}
// Text counts in QString units and binary data in bytes. Null has size 0, and other types report
// the size the column was defined with.
long Field::ActualSize() const {
    const QVariant v = Value();
    if (v.isNull()) return 0;
    if (v.userType() == QMetaType::QString) return static_cast<long>(v.toString().size());
    if (v.userType() == QMetaType::QByteArray) return static_cast<long>(v.toByteArray().size());
    return DefinedSize();
}
QVariant Field::Value() const {
    return isValid() ? m_rs->valueAt(m_index) : QVariant();
}
// Unlike a read, assigning to an invalid field is reported as an error. A valid one only changes
// the pending edit; the row itself changes in Update().
bool Field::SetValue(const QVariant& value) {
    if (!isValid()) {
        m_rs->setError(err::ItemNotFound, kItemNotFound);
        return false;
    }
    return m_rs->setValueAt(m_index, value);
}
QVariant Field::OriginalValue() const {
    return isValid() ? m_rs->originalAt(m_index) : QVariant();
}

int Fields::Count() const {
    return static_cast<int>(m_rs->m_store->columns.size());
}

// An unknown index sets an error and yields the m_missing member, so the caller gets a usable
// reference either way. References into m_items end when rebuild() clears the list, which happens
// on attaching a result, on Close() and on Append().
Field& Fields::Item(int index) {
    if (index >= 0 && index < static_cast<int>(m_items.size())) return m_items[static_cast<size_t>(index)];
    m_rs->setError(err::ItemNotFound, kItemNotFound + QStringLiteral(" (%1)").arg(index));
    return m_missing;
}

Field& Fields::Item(const QString& name) {
    const int index = indexOf(name);
    if (index >= 0) return m_items[static_cast<size_t>(index)];
    m_rs->setError(err::ItemNotFound, kItemNotFound + QStringLiteral(" (%1)").arg(name));
    return m_missing;
}

// The name is tried as given first, which spares the lower-case copy when the caller already
// writes it that way. Keys are stored in lower case, so "OrderNo" misses the first lookup and is
// found by the second as "orderno".
int Fields::indexOf(const QString& name) const {
    const auto& byName = m_rs->m_store->byName;
    auto it = byName.constFind(name);
    if (it == byName.constEnd()) it = byName.constFind(name.toLower());
    return it == byName.constEnd() ? -1 : it.value();
}

// Fields can be added only while the recordset is closed, because the rows and the pending edit
// are sized to the column list. Names must differ by more than case, since the name index could
// not tell them apart.
bool Fields::Append(const QString& name, DataType type, long definedSize, long attributes) {
    if (m_rs->m_open) {
        m_rs->setError(err::ObjectOpen, kObjectOpen);
        return false;
    }
    if (name.isEmpty() || indexOf(name) >= 0) {
        m_rs->setError(err::InvalidArgument,
                       QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are "
                                      "in conflict with one another. (field %1)")
                           .arg(name));
        return false;
    }
    detail::Column col;
    col.name = name;
    col.type = type;
    col.kind = detail::kindOf(type);
    col.definedSize = definedSize;
    col.attributes = attributes | FieldUpdatable;
    // Currency has a fixed shape of 19 digits with 4 after the point, so it is filled in here
    // instead of being asked of the caller.
    if (type == DataType::Currency) col.precision = 19, col.scale = 4;
    m_rs->m_store->columns.push_back(col);
    m_rs->m_store->indexNames();
    rebuild();
    return true;
}

// Makes the field objects anew from the store's columns. It has to follow any change of store or
// columns, or the indexes held by the fields would no longer match.
void Fields::rebuild() {
    m_items.clear();
    for (int i = 0; i < Count(); ++i)
        m_items.push_back(Field(m_rs, i));
}

// ---- Recordset ----

Recordset::Recordset()
    : m_store(std::make_shared<detail::Store>())
    , m_errors(std::make_shared<ado::Errors>())
    , m_fields(this) {}

Recordset::~Recordset() = default;

// The error list may be the connection's own, shared since the open, so this also replaces what
// the connection's Errors shows.
void Recordset::setError(long number, const QString& description, long nativeError, const QString& sqlState) {
    // One failure of this layer replaces what an earlier operation left.
    m_errors->Clear();
    m_errors->Append({number, description, nativeError, sqlState, kSource});
}

// Clears old errors before the open check, so that after a public operation Errors speaks of that
// operation alone. Internal helpers use checkOpen() instead and leave earlier errors in place.
bool Recordset::beginOperation() {
    if (!m_errors->isEmpty()) m_errors->Clear();
    return checkOpen();
}

bool Recordset::checkOpen() {
    if (m_open) return true;
    setError(err::ObjectClosed, kObjectClosed);
    return false;
}

QString Recordset::Source() const {
    return m_store->sql;
}

// With a connection the error list becomes shared with it. Without one the recordset takes a
// private copy, so it keeps its last errors and later errors of the connection no longer reach it.
// Detaching also makes later edits stay in memory, since writeRow() goes to the backend only while
// m_connection is set.
void Recordset::SetActiveConnection(const ConnectionPtr& connection) {
    m_connection = connection;
    if (connection)
        m_errors = connection->errorsPtr();
    else
        m_errors = std::make_shared<ado::Errors>(*m_errors);
}

bool Recordset::Open(const QString& source, const ConnectionPtr& connection, CursorType cursor, LockType lock,
                     CommandType type) {
    // The false flag makes openWith() hand the backend no parameter list at all, which is not the
    // same as the empty list the next overload can pass.
    return openWith(source, connection, {}, false, cursor, lock, type);
}

bool Recordset::Open(const QString& source, const ConnectionPtr& connection, const QVariantList& params,
                     CursorType cursor, LockType lock) {
    return openWith(source, connection, params, true, cursor, lock, CommandType::Text);
}

bool Recordset::openWith(const QString& source, const ConnectionPtr& connection, const QVariantList& params,
                         bool withParams, CursorType cursor, LockType lock, CommandType type) {
    // The connection's error list is adopted before anything can fail, so that even a refused open
    // is reported where the caller of the connection looks.
    if (connection) m_errors = connection->errorsPtr();
    m_errors->Clear();
    if (m_open) {
        setError(err::ObjectOpen, kObjectOpen);
        return false;
    }
    if (!connection || !connection->ensureOpen()) {
        // When the link was lost, the errors stay as ensureOpen() left them instead of being
        // covered by the general message.
        if (!connection || !connection->LinkLost()) setError(err::InvalidConnection, kConnectionUnusable);
        return false;
    }
    // Unspecified falls back to the type set on the recordset, and this must be settled before the
    // lock type is passed to the backend.
    if (cursor == CursorType::Unspecified) cursor = m_cursorType;
    if (lock == LockType::Unspecified) lock = m_lockType;
    detail::ExecResult result;
    if (type == CommandType::StoredProc) {
        Command cmd;
        cmd.SetActiveConnection(connection);
        cmd.SetCommandText(source);
        cmd.SetCommandType(CommandType::StoredProc);
        // The command runs the procedure and yields its own recordset, whose store is taken over
        // here. Such a result is attached as read-only whatever lock was asked for. A procedure
        // without rows counts as success and leaves this recordset closed.
        const RecordsetPtr rs = cmd.Execute(nullptr, params);
        if (!rs) return false;
        if (rs->m_open) return attachResult(rs->m_store, connection, cursor, LockType::ReadOnly);
        return true;
    }
    // A table name becomes a full select: source Orders runs as SELECT * FROM Orders. The name
    // goes into the text as it is, without quoting.
    const QString sql = type == CommandType::Table || type == CommandType::TableDirect
                            ? QStringLiteral("SELECT * FROM ") + source
                            : source;
    if (!connection->backend()->execute(sql, withParams ? &params : nullptr, lock != LockType::ReadOnly,
                                        static_cast<int>(m_maxRecords), result))
        return false;
    if (!result.store) return true; // a statement without rows leaves the recordset closed
    // The store remembers the source as given, not the expanded select, together with its command
    // type. Requery() passes both back here, so Orders is expanded once again and not twice.
    result.store->sql = source;
    result.store->params = params;
    result.store->withParams = withParams;
    result.store->commandType = type;
    return attachResult(result.store, connection, cursor, lock);
}

bool Recordset::attachResult(std::shared_ptr<detail::Store> store, const ConnectionPtr& connection,
                             CursorType cursor, LockType lock) {
    // Shared last step of opening and cloning. It swaps in the store, drops state that belonged to
    // the previous one and applies again the filters and sort that were kept as text. It returns
    // true even when one of those no longer fits.
    m_store = std::move(store);
    m_connection = connection;
    if (connection) m_errors = connection->errorsPtr();
    if (cursor != CursorType::Unspecified) m_cursorType = cursor;
    if (lock != LockType::Unspecified) m_lockType = lock;
    m_open = true;
    m_editMode = ado::EditMode::None;
    m_onDeleted = false;
    m_fields.rebuild();
    // Parsed filters and sort keys hold column numbers of the old store. They are dropped here and
    // resolved again by name from the saved text below.
    m_filter.reset();
    m_prefixes.clear();
    m_sortKeys.clear();
    // A filter set while closed, or kept from before a requery, is applied to the new columns. One
    // that fails, for example because its field is gone, is forgotten and does not stop the open.
    if (!m_filterText.isEmpty() && !SetFilter(m_filterText)) m_filterText.clear();
    if (!m_prefixText.empty() && !SetPrefixFilter(m_prefixText, m_prefixFormats)) m_prefixText.clear();
    m_valueColumn = -1;
    if (!m_valueField.isEmpty() && !SetValueFilter(m_valueField, m_valueSet)) m_valueField.clear();
    if (!m_sortText.isEmpty() && !SetSort(m_sortText)) m_sortText.clear();
    // The setters build the view themselves, but with no filter or sort saved none of them has
    // run, so the view is built here in any case.
    rebuildView(-1);
    return true;
}

// Opens a recordset built in memory from fields added with Append(). At least one field is
// required, and the connection is dropped so that edits go to the store alone.
bool Recordset::Open() {
    m_errors->Clear();
    if (m_open) {
        setError(err::ObjectOpen, kObjectOpen);
        return false;
    }
    if (m_store->columns.empty()) {
        setError(err::IllegalOperation,
                 QStringLiteral("Operation is not allowed in this context. (no fields)"));
        return false;
    }
    m_connection.reset();
    m_open = true;
    m_editMode = ado::EditMode::None;
    m_onDeleted = false;
    rebuildView(-1);
    return true;
}

void Recordset::Close() {
    if (!m_open) return;
    m_open = false;
    m_editMode = ado::EditMode::None;
    m_pending.clear();
    m_pendingSet.clear();
    m_refused.clear();
    m_view.clear();
    // A fresh store replaces the old one instead of the old one being emptied, because a clone may
    // still be using it.
    auto fresh = std::make_shared<detail::Store>();
    // Both conditions matter: a query result that was disconnected still has its statement text,
    // so it loses its fields on closing, while a result of copy() has neither and keeps them.
    if (m_store->sql.isEmpty() && !m_connection) {
        // A recordset built in memory keeps its fields, as the platform does.
        fresh->columns = m_store->columns;
        fresh->indexNames();
    }
    m_store = fresh;
    m_fields.rebuild();
}

// ---- position ----

void Recordset::rebuildView(int keepRow) {
    // Lists the undeleted rows that pass the condition filter, the prefixes and the value set
    // together, then sorts them. The position becomes 0 unless keepRow, a store row number, is
    // still in the list. On an empty list position 0 is already past the end.
    const detail::Store& s = *m_store;
    m_view.clear();
    m_view.reserve(s.rows.size());
    for (size_t r = 0; r < s.rows.size(); ++r) {
        if (s.rows[r].deleted) continue;
        if (m_filter && !m_filter->matches(s, static_cast<int>(r))) continue;
        if (!m_prefixes.empty() && !matchesPrefixes(static_cast<int>(r))) continue;
        if (m_valueColumn >= 0 && !matchesValueSet(static_cast<int>(r))) continue;
        m_view.push_back(static_cast<int>(r));
    }
    if (!m_sortKeys.empty()) {
        // The sort is stable, so rows equal in the sort keys stay in store order. The keys are
        // compared in the order given, and the first difference decides.
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (const auto& [column, descending] : m_sortKeys) {
                const int c = compareValues(s.value(a, column), s.value(b, column));
                if (c != 0) return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // From here the view counts as current. Editing a row does not raise the version, so an edited
    // row keeps its place even if it no longer fits the filter or the sort.
    m_viewVersion = s.version;
    m_onDeleted = false;
    m_pos = 0;
    if (keepRow >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepRow);
        if (it != m_view.end()) m_pos = static_cast<long>(it - m_view.begin());
    }
}

// Must run before m_pos or m_view is relied on, since a clone may have changed the shared store.
// It is const because plain reads such as Eof() need it too.
void Recordset::syncView() const {
    if (m_viewVersion == m_store->version) return;
    // Another cursor over the same rows added or deleted some: keep this one on its row.
    const long pos = m_pos;
    // The row number is taken from the old view before the rebuild, because positions shift while
    // store row numbers do not: deleted rows are flagged, not removed.
    const int row =
        pos >= 0 && pos < static_cast<long>(m_view.size()) ? m_view[static_cast<size_t>(pos)] : -1;
    const bool atEnd = pos >= static_cast<long>(m_view.size());
    auto* self = const_cast<Recordset*>(this);
    self->rebuildView(row);
    // If the current row itself was deleted elsewhere, the cursor keeps its position number and so
    // lands on the following row. With rows 0, 1, 2 and position 1, losing row 1 leaves 0, 2, and
    // position 1 is now row 2. The minimum covers loss of the last row.
    if (row >= 0 && m_store->rows[static_cast<size_t>(row)].deleted)
        m_pos = std::min<long>(pos, m_view.size());
    else if (atEnd)
        m_pos = static_cast<long>(m_view.size());
    else if (pos < 0)
        m_pos = -1;
}

// Answers a store row number, not a position, or -1 before the first row, after the last one and
// right after a delete.
int Recordset::currentRow() const {
    syncView();
    if (m_onDeleted || m_pos < 0 || m_pos >= static_cast<long>(m_view.size())) return -1;
    return m_view[static_cast<size_t>(m_pos)];
}

bool Recordset::Eof() const {
    if (!m_open) return true;
    // While a row is being added, neither Eof nor Bof is true, even on an empty recordset, since
    // the new row counts as the current one.
    if (m_editMode == ado::EditMode::Add) return false;
    syncView();
    return m_pos >= static_cast<long>(m_view.size());
}

bool Recordset::Bof() const {
    if (!m_open) return true;
    if (m_editMode == ado::EditMode::Add) return false;
    syncView();
    // An empty view reports Bof as well as Eof, although its position is 0. That is how a caller
    // recognizes a result without rows.
    return m_pos < 0 || m_view.empty();
}

// Moving away writes the pending edit first. If the write fails the move is refused and the edit
// stays, so the caller has to correct it or call CancelUpdate() before going on.
bool Recordset::saveBeforeMove() {
    if (m_editMode == ado::EditMode::None) return true;
    return Update();
}

// Positions run from -1, before the first row, to the row count, after the last; anything beyond
// is clamped. Callers sync the view first, because the limit comes from its size.
bool Recordset::moveTo(long pos) {
    const long n = static_cast<long>(m_view.size());
    m_pos = std::clamp(pos, -1L, n);
    m_onDeleted = false;
    return true;
}

bool Recordset::MoveFirst() {
    if (!beginOperation() || !saveBeforeMove()) return false;
    syncView();
    return moveTo(0);
}

bool Recordset::MoveLast() {
    if (!beginOperation() || !saveBeforeMove()) return false;
    syncView();
    // An empty view goes to 0, which is its end position, and not to -1.
    return moveTo(m_view.empty() ? 0 : static_cast<long>(m_view.size()) - 1);
}

bool Recordset::MoveNext() {
    if (!m_errors->isEmpty()) m_errors->Clear();
    if (!checkOpen()) return false;
    if (m_editMode != ado::EditMode::None && !Update()) return false;
    syncView();
    // Delete() took the row out of the view, so the position already points at its successor.
    // Advancing as well would skip a row in a loop that deletes and moves on.
    if (m_onDeleted) {
        // The next row has already moved into the deleted one's place.
        m_onDeleted = false;
        return true;
    }
    // Stepping from the last row to the end is allowed; one step further is an error. From before
    // the first row, -1, the step leads to row 0.
    if (m_pos >= static_cast<long>(m_view.size())) {
        setError(err::NoCurrentRecord, kNoCurrentRecord);
        return false;
    }
    ++m_pos;
    return true;
}

bool Recordset::MovePrevious() {
    if (!beginOperation() || !saveBeforeMove()) return false;
    syncView();
    // No correction is needed after a delete in this direction: after deleting position 1,
    // position 0 is still the row before it.
    m_onDeleted = false;
    if (m_pos < 0) {
        setError(err::NoCurrentRecord, kNoCurrentRecord);
        return false;
    }
    --m_pos;
    return true;
}

bool Recordset::Move(long rows, const QVariant& start) {
    if (!beginOperation() || !saveBeforeMove()) return false;
    syncView();
    long from = m_pos;
    if (start.isValid() && !start.isNull()) {
        // A bookmark is a store row number, so it is looked up in the view to get a position. A
        // row hidden by a filter is therefore refused.
        const int row = start.toInt();
        const auto it = std::find(m_view.begin(), m_view.end(), row);
        if (it == m_view.end()) {
            setError(err::InvalidArgument, QStringLiteral("The bookmark is not valid."));
            return false;
        }
        from = static_cast<long>(it - m_view.begin());
    } else if (m_onDeleted && rows > 0) {
        // With rows 0, 1, 2, 3 and row 1 deleted, the view is 0, 2, 3 and the position stays 1.
        // Moving by 1 becomes moving by 0 and lands on row 2, as the caller expects.
        --rows; // the next row is already in place
    }
    return moveTo(from + rows);
}

long Recordset::RecordCount() const {
    if (!m_open) return -1;
    syncView();
    return static_cast<long>(m_view.size());
}

long Recordset::AbsolutePosition() const {
    if (!m_open) return -1;
    syncView();
    // Positions are counted from 1 for the caller. The negative answers follow ADO: -1 for
    // unknown, -2 for before the first row, which includes an empty view, and -3 for after the
    // last.
    if (m_view.empty() || m_pos < 0) return -2;
    if (m_pos >= static_cast<long>(m_view.size())) return -3;
    return m_pos + 1;
}

bool Recordset::SetAbsolutePosition(long position) {
    if (!beginOperation() || !saveBeforeMove()) return false;
    syncView();
    // Unlike Move(), which clamps, a position outside 1 to the row count is refused and the cursor
    // stays where it was.
    if (position < 1 || position > static_cast<long>(m_view.size())) {
        setError(err::InvalidArgument, kBadArguments);
        return false;
    }
    return moveTo(position - 1);
}

QVariant Recordset::Bookmark() const {
    const int row = currentRow();
    // The store row number stays valid through sorting, filtering and deletes, and clones
    // understand it because they share the store. It means nothing after a requery, which brings a
    // new store.
    return row < 0 ? QVariant() : QVariant(row);
}

bool Recordset::SetBookmark(const QVariant& bookmark) {
    if (!beginOperation() || !saveBeforeMove()) return false;
    syncView();
    bool ok = false;
    // The conversion is checked because text that is no number would otherwise read as 0 and
    // select the first stored row.
    const int row = bookmark.toInt(&ok);
    const auto it = ok ? std::find(m_view.begin(), m_view.end(), row) : m_view.end();
    if (it == m_view.end()) {
        setError(err::InvalidArgument,
                 QStringLiteral("The bookmark is not valid or the row is not in view."));
        return false;
    }
    return moveTo(static_cast<long>(it - m_view.begin()));
}

int Recordset::CompareBookmarks(const QVariant& a, const QVariant& b) const {
    // Compares places in the store, not in the view, so under a sort the answer can differ from
    // the order in which the rows are walked.
    const int x = a.toInt(), y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- values ----

QVariant Recordset::valueAt(int column) const {
    // The pending edit comes first, so a caller reads back what was just assigned. In a new row an
    // unassigned field is empty, since there is no stored row to fall back on; in an edited row it
    // falls through to the stored value.
    if (m_editMode != ado::EditMode::None) {
        if (m_pendingSet[static_cast<size_t>(column)]) return m_pending[static_cast<size_t>(column)];
        if (m_editMode == ado::EditMode::Add) return {};
    }
    const int row = currentRow();
    if (row < 0) {
        // Reading is const to the caller, but a read without a current row still has to report
        // which of the three causes applies.
        auto* self = const_cast<Recordset*>(this);
        if (!m_open)
            self->setError(err::ObjectClosed, kObjectClosed);
        else if (m_onDeleted)
            self->setError(
                err::RowDeleted,
                QStringLiteral("Row handle referred to a deleted row or a row marked for deletion."));
        else
            self->setError(err::NoCurrentRecord, kNoCurrentRecord);
        return {};
    }
    return m_store->value(row, column);
}

// Works from the stored row and ignores the pending edit, so during an edit it still answers what
// was there before. A row being added has no original.
QVariant Recordset::originalAt(int column) const {
    if (m_editMode == ado::EditMode::Add) return {};
    const int row = currentRow();
    if (row < 0) return {};
    const detail::Row& r = m_store->rows[static_cast<size_t>(row)];
    if (r.data &&
        r.data->originals[static_cast<size_t>(column)].userType() != qMetaTypeId<detail::RawText>() &&
        m_connection)
        return r.data->values[static_cast<size_t>(column)];
    return m_store->value(row, column);
}

bool Recordset::isUpdatable() const {
    if (!m_open || m_lockType == LockType::ReadOnly) return false;
    // A connected result must know at least one table to write to. A disconnected or in-memory one
    // needs only a lock type other than read-only.
    return !m_connection || !m_store->tables.empty();
}

bool Recordset::setValueAt(int column, const QVariant& value) {
    if (!checkOpen()) return false;
    if (!isUpdatable()) {
        setError(err::FeatureNotAvailable, kNotUpdatable);
        return false;
    }
    const detail::Column& col = m_store->columns[static_cast<size_t>(column)];
    // A column that belongs to no table, such as a computed one, cannot be written back, so it is
    // refused at assignment and not later in Update(). Without a connection there is nothing to
    // write back and it may be changed.
    if (m_connection && col.table < 0) {
        setError(-2147217887, QStringLiteral("Multiple-step operation generated errors. Check each status "
                                             "value. (field %1 cannot be changed)")
                                  .arg(col.name));
        return false;
    }
    QVariant converted;
    if (value.userType() == QMetaType::QString && detail::readsText(col.kind)) {
        // Text typed into a column that is not text, read as the language reads it.
        const QString text = value.toString();
        QString refusal;
        // A text must both parse and fit the column's type. Only when it does is the result
        // checked for Null, so a text that reads as Null is refused where the column does not
        // allow it.
        if (!detail::readText(text, col.kind, &converted) || !detail::typedValueFits(converted, col.type))
            refusal = detail::conversionRefusal(text, col.type, col.name);
        else if (converted.isNull() && !(col.attributes & FieldIsNullable))
            refusal = QStringLiteral("Field %1 cannot be empty.").arg(col.name);
        if (!refusal.isEmpty()) {
            setError(err::DataConversion, refusal);
            // A pending edit with a refused value is not written until the value is set anew.
            if (m_editMode != ado::EditMode::None) m_refused.insert(column, refusal);
            return false;
        }
    } else if (!detail::coerce(value, col.kind, &converted)) {
        setError(-2147217887, QStringLiteral("Multiple-step operation generated errors. Check each status "
                                             "value. (a value of the wrong type for field %1)")
                                  .arg(col.name));
        return false;
    }
    // The edit starts only after the value has been accepted, so a refused first assignment leaves
    // the recordset out of edit mode. The arrays are sized to the columns here because valueAt()
    // and writeRow() index them directly.
    if (m_editMode == ado::EditMode::None) {
        if (currentRow() < 0) {
            setError(err::NoCurrentRecord, kNoCurrentRecord);
            return false;
        }
        m_editMode = ado::EditMode::InProgress;
        m_pending.assign(m_store->columns.size(), QVariant());
        m_pendingSet.assign(m_store->columns.size(), false);
        m_refused.clear();
    }
    m_pending[static_cast<size_t>(column)] = converted;
    m_pendingSet[static_cast<size_t>(column)] = true;
    // A good value lifts an earlier refusal of the same column, which would otherwise keep
    // blocking Update().
    m_refused.remove(column);
    return true;
}

// ---- changes ----

ado::EditMode Recordset::EditMode() const {
    return m_editMode;
}

bool Recordset::AddNew() {
    // A pending edit of another row is written first. The new row exists only in the pending
    // arrays until Update(), so the store and other cursors see nothing of it yet.
    if (!beginOperation() || !saveBeforeMove()) return false;
    if (!isUpdatable()) {
        setError(err::FeatureNotAvailable, kNotUpdatable);
        return false;
    }
    m_editMode = ado::EditMode::Add;
    m_pending.assign(m_store->columns.size(), QVariant());
    m_pendingSet.assign(m_store->columns.size(), false);
    m_refused.clear();
    return true;
}

bool Recordset::AddNew(const QStringList& names, const QVariantList& values) {
    if (!AddNew()) return false;
    bool ok = true;
    // Names and values are paired up to the shorter list, and the first failure stops the loop.
    for (qsizetype i = 0; ok && i < names.size() && i < values.size(); ++i)
        ok = m_fields.Item(names[i]).SetValue(values[i]);
    ok = ok && Update();
    // CancelUpdate() clears the error list, so the errors are saved before and put back after.
    // They are assigned into the same list object, which keeps it shared with the connection.
    if (!ok) {
        // The row given in one call is not left half-added.
        const ado::Errors saved = *m_errors;
        CancelUpdate();
        *m_errors = saved;
    }
    return ok;
}

bool Recordset::Update(const QStringList& names, const QVariantList& values) {
    if (!beginOperation()) return false;
    // On a failure the fields already assigned stay in the pending edit, unlike in AddNew() with
    // lists, so the caller can go on or cancel.
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
        if (!m_fields.Item(names[i]).SetValue(values[i])) return false;
    return Update();
}

bool Recordset::CancelUpdate() {
    // Drops the pending edit without touching the store or the database, since neither holds any
    // of it before a write succeeds.
    if (!m_errors->isEmpty()) m_errors->Clear();
    if (!checkOpen()) return false;
    m_editMode = ado::EditMode::None;
    m_pending.clear();
    m_pendingSet.clear();
    m_refused.clear();
    return true;
}

bool Recordset::Update() {
    if (!m_errors->isEmpty()) m_errors->Clear();
    if (!checkOpen()) return false;
    // Nothing pending counts as success, so the move methods and callers may ask for an update at
    // any time.
    if (m_editMode == ado::EditMode::None) return true;
    if (!m_refused.isEmpty()) {
        setError(err::DataConversion, m_refused.begin().value());
        return false;
    }
    const bool isNew = m_editMode == ado::EditMode::Add;
    // A new row has no store row yet. Passing -1 is fine because writeRow() uses the number only
    // for an existing row.
    const int row = isNew ? -1 : currentRow();
    if (!isNew && row < 0) {
        setError(err::NoCurrentRecord, kNoCurrentRecord);
        return false;
    }
    // On failure the pending edit is left whole, so the caller can change a value and try again.
    if (!writeRow(row, isNew)) return false;
    m_editMode = ado::EditMode::None;
    m_pending.clear();
    m_pendingSet.clear();
    m_refused.clear();
    return true;
}

namespace {

// Builds the write-back statements of one row, table by table. A statement's text depends only
// on its shape (which columns are written, checked and read back), so each shape is built once.
struct RowWriter {
    detail::Backend& backend;
    detail::Store& store;
    const detail::RowData* current; // the row as read (null for a new row)

    QString name(int column) const {
        return backend.quote(store.columns[static_cast<size_t>(column)].baseName);
    }
    // The column order found here fixes the order of the checks, the placeholders and the cache
    // key, so a statement and its parameters must be built from the same list.
    std::vector<int> columnsOf(int table) const {
        std::vector<int> out;
        for (size_t c = 0; c < store.columns.size(); ++c)
            if (store.columns[c].table == table) out.push_back(static_cast<int>(c));
        return out;
    }
    // The optimistic check compares the key and every comparable column with the row as read.
    bool checked(const detail::Column& col) const { return !col.key && col.compare; }
    // Pushes values in the order in which whereClause() writes its question marks: the key
    // columns, then the checked columns that were not Null. Changing one method without the other
    // would bind values to the wrong columns. Needs a row as read, so it is not used for inserts.
    void whereParams(int table, const std::vector<int>& cols, std::vector<QVariant>* params) const {
        for (int c : store.tables[static_cast<size_t>(table)].keyColumns)
            params->push_back(current->originals[static_cast<size_t>(c)]);
        for (int c : cols) {
            const QVariant& orig = current->originals[static_cast<size_t>(c)];
            if (checked(store.columns[static_cast<size_t>(c)]) && !orig.isNull()) params->push_back(orig);
        }
    }
    bool keyless(int table) const { return store.tables[static_cast<size_t>(table)].keyColumns.empty(); }
    QString whereClause(int table, const std::vector<int>& cols) const {
        QStringList parts;
        for (int c : store.tables[static_cast<size_t>(table)].keyColumns)
            parts << name(c) + QStringLiteral(" = ?");
        for (int c : cols) {
            if (!checked(store.columns[static_cast<size_t>(c)])) continue;
            // A Null is spelled out and takes no parameter. For key id 7, name Null and qty 3 on
            // PostgreSQL the conditions are id = ?, name IS NULL and qty IS NOT DISTINCT FROM ?,
            // with the parameters 7 and 3.
            if (current->originals[static_cast<size_t>(c)].isNull())
                parts << name(c) + QStringLiteral(" IS NULL");
            else
                parts << name(c) + (backend.engine() == ado::Engine::SQLite
                                        ? QStringLiteral(" IS ?")
                                        : QStringLiteral(" IS NOT DISTINCT FROM ?"));
        }
        // With neither a key nor a comparable column there is no condition left, and an empty
        // WHERE would not be valid SQL.
        if (parts.isEmpty()) parts << QStringLiteral("1 = 1");
        const QString where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
        if (!keyless(table)) return where;
        // A table without a key: rows equal in every column are interchangeable, so the
        // statement changes exactly one of the rows that match the row as read.
        const QString rowId =
            backend.engine() == ado::Engine::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
        return QStringLiteral(" WHERE ") + rowId + QStringLiteral(" = (SELECT ") + rowId +
               QStringLiteral(" FROM ") + store.tables[static_cast<size_t>(table)].name + where +
               QStringLiteral(" LIMIT 1)");
    }
    QString build(char kind, int table, const std::vector<int>& cols, const std::vector<int>& changed,
                  const std::vector<int>& back) const {
        const QString target = store.tables[static_cast<size_t>(table)].name;
        QStringList names, marks;
        // The values of an update come before its conditions in the text, so the parameters must
        // be the changed values first and the check values after them.
        for (int c : changed) {
            names << name(c) + (kind == 'U' ? QStringLiteral(" = ?") : QString());
            marks << QStringLiteral("?");
        }
        QString sql;
        if (kind == 'D')
            sql = QStringLiteral("DELETE FROM ") + target + whereClause(table, cols);
        else if (kind == 'U')
            sql = QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ") +
                  names.join(QStringLiteral(", ")) + whereClause(table, cols);
        else if (changed.empty())
            sql = QStringLiteral("INSERT INTO ") + target + QStringLiteral(" DEFAULT VALUES");
        else
            sql = QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        // The engine answers the columns in the order of back, and writeRow() relies on this when
        // it pairs the answers with column numbers.
        if (!back.empty()) {
            QStringList returning;
            for (int c : back)
                returning << name(c);
            sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
        }
        return sql;
    }
    // The statement of a shape: kind 'I', 'U' or 'D'; per column whether it is written, read back,
    // and Null as read (which changes the check).
    QString statement(char kind, int table, const std::vector<int>& cols, const std::vector<int>& changed,
                      const std::vector<int>& back, const std::vector<bool>& set) {
        // The key is the kind, the table number and one letter per column of the table. The
        // letter's place tells which column it stands for, so names need not be part of it.
        QByteArray key;
        key.reserve(static_cast<qsizetype>(cols.size()) + 2);
        key += kind;
        key += static_cast<char>(table);
        for (int c : cols) {
            const size_t k = static_cast<size_t>(c);
            const bool isBack = std::find(back.begin(), back.end(), c) != back.end();
            const bool wasNull = current && current->originals[k].isNull();
            // The three facts add up to one letter: written gives 1, read back 2, Null as read 4.
            // A column written and read back becomes d, one written that was Null becomes f, and
            // an untouched filled one stays a.
            key += static_cast<char>('a' + (set[k] ? 1 : 0) + (isBack ? 2 : 0) + (wasNull ? 4 : 0));
        }
        // The cache belongs to the store, so clones share it and a requery starts with an empty
        // one. The column numbers behind the keys are therefore those of the same column list.
        auto it = store.statements.constFind(key);
        if (it == store.statements.constEnd())
            it = store.statements.insert(key, build(kind, table, cols, changed, back));
        return *it;
    }
};

} // namespace

bool Recordset::writeRow(int row, bool isNew) {
    // Works on copies of the row's values and originals and moves them into the store only at the
    // end, so a failed write leaves the stored row as it was.
    detail::Store& s = *m_store;
    const size_t ncols = s.columns.size();
    std::vector<QVariant> values(ncols);
    std::vector<QVariant> originals(ncols);
    if (!isNew) {
        const detail::RowData& current = s.materialize(row);
        values = current.values;
        originals = current.originals;
    }
    for (size_t c = 0; c < ncols; ++c) {
        if (m_pendingSet[c]) {
            values[c] = m_pending[c];
            // Without a database the assigned value is at once the new original. With one, the
            // original must be what the engine stored, which is settled per table below.
            if (!m_connection) originals[c] = m_pending[c];
        }
    }
    if (m_connection) {
        if (!m_connection->ensureOpen()) {
            if (!m_connection->LinkLost()) setError(err::InvalidConnection, kConnectionUnusable);
            return false;
        }
        detail::Backend& backend = *m_connection->backend();
        // The row was materialized above, so its data is present and holds the originals that the
        // check compares with.
        const detail::RowData* current = isNew ? nullptr : s.rows[static_cast<size_t>(row)].data.get();
        RowWriter w{backend, s, current};
        for (int t = 0; t < static_cast<int>(s.tables.size()); ++t) {
            const std::vector<int> cols = w.columnsOf(t);
            std::vector<int> changed;
            for (int c : cols)
                if (m_pendingSet[static_cast<size_t>(c)]) changed.push_back(c);
            // A table without assigned columns is skipped. The exception is a new row in a
            // single-table result: an AddNew() with nothing assigned still inserts a row, made of
            // the table's defaults.
            if (changed.empty() && !(isNew && s.tables.size() == 1)) continue;
            // Matching a keyless table by its values is allowed only when it is the sole table of
            // the result. In a join the update is refused.
            if (!isNew && s.tables[static_cast<size_t>(t)].keyColumns.empty() && s.tables.size() > 1) {
                setError(err::ProviderFailed, kNoKey);
                return false;
            }
            std::vector<QVariant> params;
            for (int c : changed)
                params.push_back(m_pending[static_cast<size_t>(c)]);
            if (!isNew) w.whereParams(t, cols, &params);
            // Read back only what is not known already: a new row's defaults, and written values that
            // the engine may have rounded.
            std::vector<int> back;
            for (int c : cols) {
                const size_t k = static_cast<size_t>(c);
                QVariant original;
                // If the backend can tell the original from the assigned value, nothing needs to
                // be read back for that column. Otherwise, and for the unassigned columns of a new
                // row, the column joins the RETURNING list.
                if (m_pendingSet[k] && backend.originalOf(s.columns[k], m_pending[k], &original))
                    originals[k] = original;
                else if (m_pendingSet[k] || isNew)
                    back.push_back(c);
            }
            const QString sql = w.statement(isNew ? 'I' : 'U', t, cols, changed, back, m_pendingSet);
            detail::Returned returned;
            // Marks the columns the caller did not assign, whose values have to come from the
            // engine too. For assigned ones the answer supplies the original.
            for (int c : back)
                returned.wanted.push_back(!m_pendingSet[static_cast<size_t>(c)]);
            long affected = -1;
            if (!backend.write(sql, params, s, back, &returned, &affected)) return false;
            // No row matched the key and the values as read, so someone else changed or deleted it
            // in the meantime. The starting value -1 is not taken for such a conflict.
            if (!isNew && affected == 0) {
                setError(err::RowChangedSinceRead, kRowChanged);
                return false;
            }
            if (returned.hasRow) {
                for (size_t i = 0; i < back.size(); ++i) {
                    const size_t k = static_cast<size_t>(back[i]);
                    if (returned.want(i)) values[k] = returned.values[i];
                    originals[k] = returned.originals[i];
                }
            }
        }
    }
    if (isNew) {
        detail::Row r;
        r.data = std::make_unique<detail::RowData>();
        r.data->values = std::move(values);
        r.data->originals = std::move(originals);
        // The new row goes to the end of the store and of this cursor's view and becomes current,
        // whatever the filter or sort says, until the next rebuild.
        s.rows.push_back(std::move(r));
        ++s.version;
        m_view.push_back(static_cast<int>(s.rows.size()) - 1);
        // Raising the version makes clones rebuild their views; taking it over here keeps this
        // cursor from rebuilding its own and losing the new row's place.
        m_viewVersion = s.version;
        m_pos = static_cast<long>(m_view.size()) - 1;
        m_onDeleted = false;
    } else {
        detail::RowData& data = s.materialize(row);
        data.values = std::move(values);
        data.originals = std::move(originals);
    }
    return true;
}

bool Recordset::Delete() {
    if (!beginOperation()) return false;
    // A row still being added exists nowhere else, so deleting it means dropping the edit. A
    // pending change to an existing row is given up without being written.
    if (m_editMode == ado::EditMode::Add) return CancelUpdate();
    if (!isUpdatable()) {
        setError(err::FeatureNotAvailable, kNotUpdatable);
        return false;
    }
    const int row = currentRow();
    if (row < 0) {
        setError(err::NoCurrentRecord, kNoCurrentRecord);
        return false;
    }
    detail::Store& s = *m_store;
    if (m_connection) {
        int table = -1;
        // In a join the first table with a key loses its row; the rows of the other tables stay in
        // the database.
        for (size_t t = 0; t < s.tables.size() && table < 0; ++t)
            if (!s.tables[t].keyColumns.empty()) table = static_cast<int>(t);
        // One table without a key: its row is found by every value it was read with.
        if (table < 0 && s.tables.size() == 1) table = 0;
        if (table < 0) {
            setError(err::ProviderFailed, kNoKey);
            return false;
        }
        if (!m_connection->ensureOpen()) {
            if (!m_connection->LinkLost()) setError(err::InvalidConnection, kConnectionUnusable);
            return false;
        }
        detail::Backend& backend = *m_connection->backend();
        // The statement checks the originals, which a row that was never edited may not hold yet,
        // so they are fetched into it first.
        const detail::RowData& current = s.materialize(row);
        RowWriter w{backend, s, &current};
        const std::vector<int> cols = w.columnsOf(table);
        std::vector<QVariant> params;
        w.whereParams(table, cols, &params);
        const QString sql = w.statement('D', table, cols, {}, {}, std::vector<bool>(s.columns.size(), false));
        long affected = -1;
        if (!backend.write(sql, params, s, {}, nullptr, &affected)) return false;
        if (affected == 0) {
            setError(err::RowChangedSinceRead, kRowChanged);
            return false;
        }
    }
    m_editMode = ado::EditMode::None;
    // The row is marked only after the database has confirmed the delete. It keeps its slot in the
    // store, so the numbers of later rows, and with them the bookmarks, do not shift.
    s.rows[static_cast<size_t>(row)].deleted = true;
    s.rows[static_cast<size_t>(row)].data.reset();
    ++s.version;
    // currentRow() has just synced the view and found a row, so m_pos is a valid index here. After
    // the erase it points at the next row, or at the end if the last row went.
    m_view.erase(m_view.begin() + m_pos);
    m_viewVersion = s.version;
    m_onDeleted = true;
    return true;
}

// ---- find, filter, sort ----

bool Recordset::Find(const QString& criteria, long skipRecords, SearchDirection direction,
                     const QVariant& start) {
    // A pending edit is written before the criteria are parsed, so it is saved even if the
    // criteria then prove invalid.
    if (!beginOperation() || !saveBeforeMove()) return false;
    QString error;
    const auto crit = Criteria::parse(criteria, *m_store, &error);
    if (!crit) {
        setError(err::InvalidArgument, kBadArguments + QStringLiteral(" (%1)").arg(error));
        return false;
    }
    syncView();
    long pos = m_pos;
    if (start.isValid() && !start.isNull()) {
        const auto it = std::find(m_view.begin(), m_view.end(), start.toInt());
        if (it == m_view.end()) {
            setError(err::InvalidArgument, QStringLiteral("The bookmark is not valid."));
            return false;
        }
        pos = static_cast<long>(it - m_view.begin());
    }
    const long n = static_cast<long>(m_view.size());
    const long step = direction == SearchDirection::Forward ? 1 : -1;
    // From BOF forward or EOF backward the search starts at the first or last row.
    if (step > 0 && pos < 0) pos = 0;
    if (step < 0 && pos >= n) pos = n - 1;
    // The search includes the current row unless told to skip: from position 2 going forward, 0
    // starts at 2 and 1 starts at 3. Repeated searches therefore need to skip 1, or they find the
    // same row again.
    pos += step * skipRecords;
    for (; pos >= 0 && pos < n; pos += step) {
        if (crit->matches(*m_store, m_view[static_cast<size_t>(pos)])) return moveTo(pos);
    }
    // Finding nothing is not an error. The cursor goes to the end, or before the first row when
    // searching backward, and the caller tells by Eof or Bof, not by the result.
    return moveTo(direction == SearchDirection::Forward ? n : -1);
}

bool Recordset::SetFilter(const QString& criteria) {
    if (!m_errors->isEmpty()) m_errors->Clear();
    if (!m_open) {
        // While closed there are no columns to check against, so the text is kept unparsed and
        // attachResult() applies it when a result arrives.
        m_filterText = criteria.trimmed();
        return true;
    }
    if (!saveBeforeMove()) return false;
    std::shared_ptr<Criteria> crit;
    if (!criteria.trimmed().isEmpty()) {
        QString error;
        crit = Criteria::parse(criteria, *m_store, &error);
        if (!crit) {
            setError(err::InvalidArgument, kBadArguments + QStringLiteral(" (%1)").arg(error));
            return false;
        }
    }
    // Reached only with criteria that parsed, so a bad text leaves the previous filter in force.
    // An empty text gives a null pointer, which removes the filter. The cursor then goes to the
    // first row that remains.
    m_filter = crit;
    m_filterText = criteria.trimmed();
    rebuildView(-1);
    return true;
}

bool Recordset::SetPrefixFilter(const PrefixFilter& prefixes, const QHash<QString, QString>& formats) {
    if (!m_errors->isEmpty()) m_errors->Clear();
    // Entries with an empty prefix are dropped. They would not be harmless, since
    // matchesPrefixes() rejects Null and so would hide rows that have no value in that column.
    PrefixFilter kept;
    for (const auto& p : prefixes)
        if (!p.second.isEmpty()) kept.push_back(p);
    if (!m_open) {
        m_prefixText = kept;
        m_prefixFormats = formats;
        return true;
    }
    if (!saveBeforeMove()) return false;
    // The columns are collected aside and put in place together, so an unknown name leaves the
    // earlier prefix filter as it was.
    std::vector<Prefix> columns;
    for (const auto& [name, text] : kept) {
        const int column = m_fields.indexOf(name);
        if (column < 0) {
            setError(err::ItemNotFound, kItemNotFound + QStringLiteral(" (%1)").arg(name));
            return false;
        }
        columns.push_back({column, text, formats.value(name)});
    }
    m_prefixes = std::move(columns);
    m_prefixText = kept;
    m_prefixFormats = formats;
    rebuildView(-1);
    return true;
}

bool Recordset::SetValueFilter(const QString& field, const QStringList& values) {
    if (!m_errors->isEmpty()) m_errors->Clear();
    QSet<QString> keys;
    // Keys are trimmed and case-folded once here, and matchesValueSet() treats the row's text the
    // same way, so "Red " in the list matches "RED" in a row.
    for (const QString& v : values)
        keys.insert(v.trimmed().toCaseFolded());
    if (!m_open) {
        m_valueField = field;
        m_valueSet = field.isEmpty() ? QStringList() : values;
        m_valueKeys = keys;
        return true;
    }
    if (!saveBeforeMove()) return false;
    // An empty field name leaves -1, which turns this filter off. A field with an empty list of
    // values is something else: no row can match, so the view is empty.
    int column = -1;
    if (!field.isEmpty()) {
        column = m_fields.indexOf(field);
        if (column < 0) {
            setError(err::ItemNotFound, kItemNotFound + QStringLiteral(" (%1)").arg(field));
            return false;
        }
    }
    m_valueColumn = column;
    m_valueField = field;
    // The values are kept as given next to the folded keys, because attachResult() passes them in
    // again after a requery.
    m_valueSet = field.isEmpty() ? QStringList() : values;
    m_valueKeys = std::move(keys);
    rebuildView(-1);
    return true;
}

bool Recordset::matchesValueSet(int row) const {
    // Null matches no listed value, and a value that cannot be turned into text is treated the
    // same way instead of failing the whole view.
    const QVariant v = m_store->value(row, m_valueColumn);
    if (v.isNull() || !v.isValid()) return false;
    QString text;
    try {
        text = vb::CStr(v);
    } catch (const vb::Error&) {
        return false;
    }
    return m_valueKeys.contains(text.trimmed().toCaseFolded());
}

bool Recordset::matchesPrefixes(int row) const {
    // All prefixes must match. The comparison uses the text as formatted for its column, not the
    // raw value, and ignores case: the prefix "ab" accepts "Abel" and rejects "Cab".
    for (const Prefix& p : m_prefixes) {
        const QVariant v = m_store->value(row, p.column);
        if (v.isNull() || !v.isValid()) return false;
        QString shown;
        try {
            if (p.format.isEmpty())
                shown = vb::CStr(v);
            else if (v.typeId() == qMetaTypeId<vb::Currency>())
                shown = vb::Format(v.value<vb::Currency>(), p.format);
            else
                shown = vb::Format(v, p.format);
        } catch (const vb::Error&) {
            return false; // a value with no text begins with nothing
        }
        if (!shown.startsWith(p.text, Qt::CaseInsensitive)) return false;
    }
    return true;
}

bool Recordset::SetFilter(FilterGroup group) {
    // Clearing the filter is the one group that is carried out; it removes the condition filter
    // but not the prefixes or the value set.
    if (group == FilterGroup::None) return SetFilter(QString());
    setError(err::FeatureNotAvailable, QStringLiteral("The filter group is not supported."));
    return false;
}

bool Recordset::SetSort(const QString& fields) {
    if (!m_errors->isEmpty()) m_errors->Clear();
    if (!m_open) {
        m_sortText = fields.trimmed();
        return true;
    }
    if (!saveBeforeMove()) return false;
    // Keys are gathered in a local list first, so an unknown field leaves the current sort
    // untouched. An empty text gives no keys and returns the view to store order.
    std::vector<std::pair<int, bool>> keys;
    for (const QString& part : fields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString item = part.trimmed();
        bool descending = false;
        // The leading space is part of the test, so a field that is itself called desc is still
        // taken as a name. "[Order Date] DESC" loses 5 characters here and its brackets below, and
        // is looked up as Order Date.
        if (item.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) {
            descending = true;
            item.chop(5);
        } else if (item.endsWith(QLatin1String(" asc"), Qt::CaseInsensitive)) {
            item.chop(4);
        }
        item = item.trimmed();
        if (item.startsWith(QLatin1Char('[')) && item.endsWith(QLatin1Char(']')))
            item = item.mid(1, item.size() - 2);
        const int column = m_fields.indexOf(item);
        if (column < 0) {
            setError(err::ItemNotFound, kItemNotFound + QStringLiteral(" (%1)").arg(item));
            return false;
        }
        keys.emplace_back(column, descending);
    }
    m_sortKeys = std::move(keys);
    m_sortText = fields.trimmed();
    rebuildView(-1);
    return true;
}

bool Recordset::Requery() {
    if (!beginOperation()) return false;
    // Only a result with both a connection and a remembered statement can be run again; in-memory,
    // copied and disconnected recordsets are refused.
    if (!m_connection || m_store->sql.isEmpty()) {
        setError(err::IllegalOperation, QStringLiteral("Operation is not allowed in this context."));
        return false;
    }
    if (!saveBeforeMove()) return false;
    // Holding the old store keeps its statement and parameters alive while openWith() reads them
    // by reference and replaces m_store. It is also what the recordset returns to on failure.
    const auto old = m_store;
    const ConnectionPtr connection = m_connection;
    // openWith() refuses an open recordset, so the flag is lowered directly. Close() would throw
    // away the rows needed for the way back.
    m_open = false;
    if (openWith(old->sql, connection, old->params, old->withParams, m_cursorType, m_lockType,
                 old->commandType))
        return true;
    // Keep the rows already held when the statement fails this time.
    m_store = old;
    // A failing openWith() stops before attachResult(), so the view, filters and position still
    // belong to the old store and can be used again as they are.
    m_open = true;
    return false;
}

RecordsetPtr Recordset::Clone(LockType lock) {
    if (!beginOperation()) return nullptr;
    auto rs = std::make_shared<Recordset>();
    rs->m_cursorType = m_cursorType;
    rs->m_cursorLocation = m_cursorLocation;
    rs->m_maxRecords = m_maxRecords;
    // The clone shares the store itself, so edits, added rows and deletes show in both and
    // bookmarks can be exchanged. Position, filter and sort are its own: it starts on the first
    // row with none of them set.
    rs->attachResult(m_store, m_connection, m_cursorType, lock == LockType::Unspecified ? m_lockType : lock);
    // Without a connection attachResult() leaves the clone its private error list, so the sharing
    // is done explicitly here.
    rs->m_errors = m_errors;
    return rs;
}

// Makes an independent in-memory recordset of the rows now in view, in view order. Filter and sort
// are thus built into the result, and a pending edit is not part of it.
RecordsetPtr Recordset::copy() const {
    auto rs = std::make_shared<Recordset>();
    for (const auto& col : m_store->columns) {
        detail::Column c = col;
        // Cutting the link to table and key makes the columns plain in-memory ones, with nothing
        // left to write back to.
        c.table = -1;
        c.key = false;
        rs->m_store->columns.push_back(c);
    }
    rs->m_store->indexNames();
    rs->m_fields.rebuild();
    syncView();
    for (int row : m_view) {
        detail::Row r;
        r.data = std::make_unique<detail::RowData>();
        for (size_t c = 0; c < m_store->columns.size(); ++c)
            r.data->values.push_back(m_store->value(row, static_cast<int>(c)));
        // The copied values become the originals, so the copy starts out as if it had just been
        // read, with no trace of earlier changes.
        r.data->originals = r.data->values;
        rs->m_store->rows.push_back(std::move(r));
    }
    // A lock type other than read-only, together with the missing connection, makes the copy
    // editable even when the original is not.
    rs->m_lockType = LockType::BatchOptimistic;
    rs->m_cursorType = CursorType::Static;
    rs->m_cursorLocation = CursorLocation::Client;
    rs->m_open = true;
    rs->rebuildView(-1);
    return rs;
}

} // namespace ado
