/*
 * Shows an ado recordset as numbered rows and adds the move buttons, connection handling and field
 * binding of a data control. refresh() sees to the connection and calls open(), which hands the
 * new recordset to the row source. Rows are read through a clone and cached, while writes and
 * moves go through the main recordset and so shift its current row. A move ends in
 * currentRowChanged, on which the control refills its bound fields and raises moveComplete. Rows
 * count from 0 here and from 1 in AbsolutePosition, hence the +1 and -1 throughout.
 */
#include "platform/forms/datacontrol.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace forms {

namespace {
constexpr int kCacheRows = 4096;

// Gives a clone the rows the original shows, in its order.
void sameView(ado::Recordset& from, ado::Recordset& to) {
    // Row numbers of the clone stand for the same records as those of the original only while
    // filters and order agree, so a new kind of filter must be copied here as well.
    if (!from.Filter().isEmpty()) to.SetFilter(from.Filter());
    if (!from.prefixFilter().empty()) to.SetPrefixFilter(from.prefixFilter(), from.prefixFormats());
    if (!from.valueFilterField().isEmpty())
        to.SetValueFilter(from.valueFilterField(), from.valueFilterValues());
    if (!from.Sort().isEmpty()) to.SetSort(from.Sort());
}
} // namespace

// ---- rows of a recordset ----

RecordsetRowSource::RecordsetRowSource(QObject* parent)
    : RowSource(parent) {}

void RecordsetRowSource::setRecordset(const ado::RecordsetPtr& rs) {
    m_rs = rs;
    reload();
}

void RecordsetRowSource::reload() {
    // The reader, the cached values and the bookmark map all depend on row numbers of the old
    // view, so they go together, and before reset() is raised, since a listener may read rows at
    // once.
    m_reader.reset();
    m_cache.clear();
    m_rowOfBookmark.clear();
    Q_EMIT reset();
}

int RecordsetRowSource::rowCount() const {
    if (!m_rs || m_rs->State() != ado::ObjectState::Open) return 0;
    // A negative count is taken as no rows.
    return static_cast<int>(std::max(0L, m_rs->RecordCount()));
}

int RecordsetRowSource::fieldCount() const {
    return m_rs && m_rs->State() == ado::ObjectState::Open ? m_rs->Fields().Count() : 0;
}

QString RecordsetRowSource::fieldName(int field) const {
    if (field < 0 || field >= fieldCount()) return {};
    return m_rs->Fields().Item(field).Name();
}

int RecordsetRowSource::fieldIndex(const QString& name) const {
    return m_rs && m_rs->State() == ado::ObjectState::Open ? m_rs->Fields().indexOf(name) : -1;
}

// Gives a length for text types alone; 0 stands for other types, a field out of range and a
// recordset that is not open.
int RecordsetRowSource::fieldSize(int field) const {
    if (field < 0 || field >= fieldCount()) return 0;
    ado::Field& f = m_rs->Fields().Item(field);
    switch (f.Type()) {
    case ado::DataType::Char:
    case ado::DataType::WChar:
    case ado::DataType::VarChar:
    case ado::DataType::VarWChar:
    case ado::DataType::BSTR:
        return static_cast<int>(std::max(0L, f.DefinedSize()));
    default:
        return 0;
    }
}

// Answers a pointer into the cache, or null when the row cannot be read. Use it at once: reading
// another row may empty or rearrange the cache and leave the pointer dangling.
const std::vector<QVariant>* RecordsetRowSource::rowValues(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    if (auto it = m_cache.constFind(row); it != m_cache.constEnd()) return &it.value();
    if (!m_reader) {
        // A cursor of its own over the same rows, in the same view.
        m_reader = m_rs->Clone(ado::LockType::ReadOnly);
        if (!m_reader) return nullptr;
        sameView(*m_rs, *m_reader);
    }
    if (!m_reader->SetAbsolutePosition(row + 1)) return nullptr;
    // A full cache is emptied whole rather than row by row; the rows still on view are simply read
    // again.
    if (m_cache.size() >= kCacheRows) m_cache.clear();
    std::vector<QVariant> values;
    const int n = m_reader->Fields().Count();
    values.reserve(static_cast<size_t>(n) + 1);
    for (int f = 0; f < n; ++f)
        values.push_back(m_reader->Fields().Item(f).Value());
    // The bookmark sits behind the last field, so a row of 3 fields is kept as 4 values; value()
    // and bookmark() both count on that place.
    values.push_back(m_reader->Bookmark());
    return &m_cache.insert(row, std::move(values)).value();
}

QVariant RecordsetRowSource::value(int row, int field) const {
    const auto* v = rowValues(row);
    // The +1 keeps the bookmark from being answered as a field: with 3 fields the size is 4, so
    // field 2 passes (3 < 4) and field 3 answers empty.
    if (!v || field < 0 || field + 1 >= static_cast<int>(v->size())) return {};
    return (*v)[static_cast<size_t>(field)];
}

QVariant RecordsetRowSource::bookmark(int row) const {
    const auto* v = rowValues(row);
    return v ? v->back() : QVariant();
}

int RecordsetRowSource::rowOfBookmark(const QVariant& bookmark) const {
    bool ok = false;
    const int b = bookmark.toInt(&ok);
    if (!ok || !m_rs) return -1;
    // One walk over a clone numbers all rows of the view, and later calls are lookups until
    // reload() empties the map. A bookmark that the filter leaves out is not in the map and
    // answers -1.
    if (m_rowOfBookmark.isEmpty()) {
        ado::RecordsetPtr walker = m_rs->Clone(ado::LockType::ReadOnly);
        if (!walker) return -1;
        sameView(*m_rs, *walker);
        int row = 0;
        for (walker->MoveFirst(); !walker->Eof(); walker->MoveNext())
            m_rowOfBookmark.insert(walker->Bookmark().toInt(), row++);
    }
    return m_rowOfBookmark.value(b, -1);
}

bool RecordsetRowSource::isUpdatable() const {
    return m_rs && m_rs->isUpdatable();
}

QString RecordsetRowSource::lastError() const {
    const QString d = m_rs ? m_rs->Errors().Description() : QString();
    return d.isEmpty() ? QStringLiteral("The row could not be written.") : d;
}

// The error text is set only on a cancel, and the main recordset has not been touched yet, so a
// refused change needs no undoing.
bool RecordsetRowSource::refused(int reason, QString* error) {
    bool cancel = false;
    if (willChange) willChange(reason, cancel);
    if (cancel && error) *error = QStringLiteral("Operation was canceled.");
    return cancel;
}

// Moves the main recordset itself, because a write applies to its current row; currentRowChanged
// is not raised for this move.
bool RecordsetRowSource::positionMain(int row, QString* error) {
    if (!m_rs || !m_rs->SetAbsolutePosition(row + 1)) {
        if (error) *error = lastError();
        return false;
    }
    return true;
}

void RecordsetRowSource::cancelKeepingErrors() {
    // A copy, not a reference: the list is put back after CancelUpdate, whatever that call does to
    // it.
    const ado::Errors kept = m_rs->Errors();
    m_rs->CancelUpdate();
    m_rs->Errors() = kept;
}

// On failure the whole pending edit is cancelled, including fields set before this one. Only a
// text that failed to convert is noted for conversionRefusal(); other failures leave just the
// error text.
bool RecordsetRowSource::setField(int field, const QVariant& value, QString* error) {
    m_refusedField = -1;
    if (m_rs->Fields().Item(field).SetValue(value)) return true;
    if (m_rs->Errors().Number() == ado::err::DataConversion && value.userType() == QMetaType::QString) {
        m_refusedField = field;
        m_refusedText = value.toString();
        m_refusedType = m_rs->Fields().Item(field).Type();
    }
    if (error) *error = lastError();
    cancelKeepingErrors();
    return false;
}

QString RecordsetRowSource::conversionRefusal(const QString& caption) const {
    return m_refusedField < 0 ? QString() : ado::ConversionRefusal(m_refusedText, m_refusedType, caption);
}

RowSource::ValueRefusal RecordsetRowSource::valueRefusal(int* field) const {
    if (field) *field = m_valueField;
    return m_valueRefusal;
}

void RecordsetRowSource::refuseWrite(QString* error) {
    // The first error decides the kind of refusal. It is a reference into the recordset's own
    // list, so it must be used up before cancelKeepingErrors() runs.
    const ado::Error& first = m_rs->Errors().Item(0);
    if (first.NativeError == ado::native::NullNotAllowed)
        m_valueRefusal = ValueRefusal::Missing;
    else if (first.NativeError == ado::native::DuplicateKey ||
             first.NativeError == ado::native::DuplicateIndexKey)
        m_valueRefusal = ValueRefusal::Repeated;
    // The field is looked up only for a missing or repeated value whose error names a column;
    // otherwise, or when the name is not among the fields, it stays -1.
    if (m_valueRefusal != ValueRefusal::None && !first.Column.isEmpty())
        m_valueField = fieldIndex(first.Column);
    if (error) *error = lastError();
    cancelKeepingErrors();
}

bool RecordsetRowSource::writeRow(int row, const RowValues& values, QString* error) {
    // What an earlier write left is cleared first, or a write stopped by willChange or by
    // positioning would still answer the old refusal.
    m_refusedField = -1;
    m_valueRefusal = ValueRefusal::None;
    m_valueField = -1;
    if (refused(1, error)) return false;
    if (!positionMain(row, error)) return false;
    for (const auto& [field, v] : values) {
        if (!setField(field, v, error)) return false;
    }
    if (!m_rs->Update()) {
        refuseWrite(error);
        // The row is dropped from the cache after a failed update too, so the views read again
        // what the recordset now holds.
        m_cache.remove(row);
        Q_EMIT rowsChanged(row, row);
        return false;
    }
    m_cache.remove(row);
    Q_EMIT rowsChanged(row, row);
    return true;
}

int RecordsetRowSource::insertRow(const RowValues& values, QString* error) {
    m_refusedField = -1;
    m_valueRefusal = ValueRefusal::None;
    m_valueField = -1;
    if (refused(2, error)) return -1;
    if (!m_rs || !m_rs->AddNew()) {
        if (error) *error = lastError();
        return -1;
    }
    for (const auto& [field, v] : values) {
        // The failed setField() has already cancelled the new row, so there is nothing left to
        // undo here.
        if (!setField(field, v, error)) return -1;
    }
    if (!m_rs->Update()) {
        refuseWrite(error);
        return -1;
    }
    // The new row's number is taken before reload(), whose listeners might move the recordset.
    // Position 5 is answered as row 4.
    const int row = static_cast<int>(m_rs->AbsolutePosition()) - 1;
    reload();
    return row;
}

bool RecordsetRowSource::deleteRow(int row, QString* error) {
    if (refused(3, error)) return false;
    if (!positionMain(row, error)) return false;
    if (!m_rs->Delete()) {
        if (error) *error = lastError();
        return false;
    }
    // Rows after the deleted one move up by one number, so dropping a single cached row would not
    // be enough.
    reload();
    return true;
}

int RecordsetRowSource::currentRow() const {
    if (!m_rs || m_rs->State() != ado::ObjectState::Open) return -1;
    const long pos = m_rs->AbsolutePosition();
    // Positions of 0 or below mean that there is no current row, and they answer -1.
    return pos > 0 ? static_cast<int>(pos) - 1 : -1;
}

void RecordsetRowSource::setCurrentRow(int row) {
    // Stopping when the row is already current also ends the circle in which a view answers
    // currentRowChanged by setting that same row.
    if (!m_rs || row == currentRow()) return;
    if (m_rs->SetAbsolutePosition(row + 1)) Q_EMIT currentRowChanged(row);
}

// ---- the control ----

DataControl::DataControl(QWidget* parent)
    : QWidget(parent)
    , m_rows(new RecordsetRowSource(this))
    , m_label(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto button = [this, layout](const QString& text, bool (DataControl::*move)()) {
        auto* b = new QToolButton(this);
        b->setText(text);
        connect(b, &QToolButton::clicked, this, [this, move] { (this->*move)(); });
        layout->addWidget(b);
    };
    button(QStringLiteral("|<"), &DataControl::moveFirst);
    button(QStringLiteral("<"), &DataControl::movePrevious);
    layout->addWidget(m_label, 1);
    button(QStringLiteral(">"), &DataControl::moveNext);
    button(QStringLiteral(">|"), &DataControl::moveLast);
    setProperty("dumpProperty", QStringLiteral("RecordSource"));
    // The cancel flag travels by reference through the signal, so a handler must be connected
    // directly, not queued, for its answer to count.
    m_rows->willChange = [this](int reason, bool& cancel) { Q_EMIT willChangeRecord(reason, cancel); };
    connect(m_rows, &RowSource::currentRowChanged, this, [this] {
        showCurrent();
        Q_EMIT moveComplete();
    });
    // A data control works behind the screen unless a window shows it.
    setVisible(false);
}

DataControl::~DataControl() {
    if (m_ownConnection && m_connection) m_connection->Close();
}

QString DataControl::caption() const {
    return m_label->text();
}
void DataControl::setCaption(const QString& caption) {
    m_label->setText(caption);
}

void DataControl::reportError(long number, const QString& description) {
    bool cancelDisplay = false;
    Q_EMIT error(number, description, cancelDisplay);
    if (!cancelDisplay)
        msgBox(description, Buttons::OK, Icon::Exclamation, window() ? window()->windowTitle() : QString());
}

void DataControl::reportRecordsetError() {
    ado::RecordsetPtr rs = m_rows->recordset();
    // Nothing is reported when the recordset holds no error, so a refused change without one
    // passes without a box.
    if (rs && !rs->Errors().isEmpty()) reportError(rs->Errors().Number(), rs->Errors().Description());
}

void DataControl::addBoundCommit(QObject* owner, std::function<bool()> commit) {
    m_commits.emplace_back(owner, std::move(commit));
}

bool DataControl::commitBound() {
    bool ok = true;
    // A refusal does not keep the remaining owners from being asked. An owner already destroyed
    // reads as null and its commit, which may use that owner, is not called.
    for (auto& [owner, commit] : m_commits)
        if (owner && !commit()) ok = false;
    return ok;
}

bool DataControl::refresh() {
    // Pending rows are stored first because they belong to the recordset that open() is about to
    // replace.
    commitBound();
    if (m_connection && m_connection->State() != ado::ObjectState::Open && !m_ownConnection) {
        // The program's connection, closed: its refresh fails until the program opens it again,
        // rather than the control opening one of its own without being given the means.
        if (m_connectionString.isEmpty()) {
            reportError(ado::err::InvalidConnection,
                        QStringLiteral("Operation is not allowed when the object is closed."));
            return false;
        }
        // With a connection string at hand, the program's closed connection is let go here, and
        // the next step opens one of the control's own.
        m_connection.reset();
    }
    if (!m_connection || (m_ownConnection && m_connection->State() != ado::ObjectState::Open)) {
        auto c = ado::Connection::create();
        if (!c->Open(m_connectionString, m_user, m_password)) {
            reportError(c->Errors().Number(), c->Errors().Description());
            return false;
        }
        // The new connection is taken over only once it is open; after a failed attempt the
        // members are as they were.
        m_connection = c;
        m_ownConnection = true;
    }
    return open(m_recordSource, m_params);
}

// Works on a new recordset, so the old one stays on show if opening fails. With parameters the
// command type is not passed on.
bool DataControl::open(const QString& source, const QVariantList& params) {
    auto rs = ado::Recordset::create();
    rs->SetCursorLocation(m_cursorLocation);
    const bool opened = params.isEmpty()
                            ? rs->Open(source, m_connection, m_cursorType, m_lockType, m_commandType)
                            : rs->Open(source, m_connection, params, m_cursorType, m_lockType);
    if (!opened) {
        reportError(rs->Errors().Number(), rs->Errors().Description());
        return false;
    }
    // The source is stored before the rows are handed over, since setRecordset() raises
    // moveComplete and its handlers may ask for recordSource(). refreshed comes last, when rows
    // and bound fields are both in place.
    setRecordSource(source, params);
    setRecordset(rs);
    Q_EMIT refreshed();
    return true;
}

bool DataControl::requery() {
    ado::RecordsetPtr rs = m_rows->recordset();
    if (!rs) return refresh();
    commitBound();
    if (!rs->Requery()) {
        reportRecordsetError();
        return false;
    }
    // The recordset object stays the same, so the row source must be told to forget its rows.
    // reload() raises reset and not currentRowChanged, which is why the bound fields and
    // moveComplete are seen to here.
    m_rows->reload();
    showCurrent();
    Q_EMIT moveComplete();
    return true;
}

void DataControl::setRecordset(const ado::RecordsetPtr& rs) {
    m_rows->setRecordset(rs);
    showCurrent();
    Q_EMIT moveComplete();
}

bool DataControl::hasRecords() const {
    ado::RecordsetPtr rs = recordset();
    return rs && rs->State() == ado::ObjectState::Open && rs->RecordCount() > 0;
}

bool DataControl::changeView(const std::function<bool(ado::Recordset&)>& change) {
    ado::RecordsetPtr rs = recordset();
    if (!rs) return false;
    // Pending rows are stored under the old view, before a new filter or order can give their row
    // numbers to other records.
    commitBound();
    if (!change(*rs)) {
        reportRecordsetError();
        return false;
    }
    // Reached only when the change was accepted; a refused one reports its error and leaves this
    // position alone.
    rs->MoveFirst();
    m_rows->reload();
    showCurrent();
    Q_EMIT moveComplete();
    return true;
}

bool DataControl::setFilter(const QString& criteria) {
    return changeView([&](ado::Recordset& rs) { return rs.SetFilter(criteria); });
}

bool DataControl::setSort(const QString& fields) {
    return changeView([&](ado::Recordset& rs) { return rs.SetSort(fields); });
}

bool DataControl::setPrefixFilter(const ado::PrefixFilter& prefixes, const QHash<QString, QString>& formats) {
    return changeView([&](ado::Recordset& rs) { return rs.SetPrefixFilter(prefixes, formats); });
}

bool DataControl::setValueFilter(const QString& field, const QStringList& values) {
    return changeView([&](ado::Recordset& rs) { return rs.SetValueFilter(field, values); });
}

void DataControl::close() {
    // Must come before Close(), while pending rows can still be written. The connection and record
    // source are kept, so refresh() can open the rows again.
    commitBound();
    if (ado::RecordsetPtr rs = recordset()) rs->Close();
    m_rows->setRecordset(nullptr);
}

namespace {
bool moved(DataControl* dc, const std::function<bool(ado::Recordset&)>& move) {
    ado::RecordsetPtr rs = dc->recordset();
    if (!rs || rs->State() != ado::ObjectState::Open) return false;
    const bool ok = move(*rs);
    // Told after a failed move as well, so bound controls show wherever the recordset now stands.
    dc->notifyMoved();
    return ok;
}
} // namespace

bool DataControl::moveFirst() {
    commitBound();
    return moved(this, [](ado::Recordset& rs) { return rs.MoveFirst(); });
}
bool DataControl::moveLast() {
    commitBound();
    return moved(this, [](ado::Recordset& rs) { return rs.MoveLast(); });
}
bool DataControl::moveNext() {
    commitBound();
    // Stepping past the last row is taken back: on row 3 of 3, MoveNext reaches Eof and
    // MovePrevious returns to row 3, so the control stays on a record and answers true.
    return moved(this, [](ado::Recordset& rs) { return rs.MoveNext() && (!rs.Eof() || rs.MovePrevious()); });
}
bool DataControl::movePrevious() {
    commitBound();
    // The same at the other end: from row 1 the step reaches Bof, and MoveNext brings it back to
    // row 1.
    return moved(this, [](ado::Recordset& rs) { return rs.MovePrevious() && (!rs.Bof() || rs.MoveNext()); });
}

void DataControl::notifyMoved() {
    // The row source raises currentRowChanged, and the constructor's connection turns that into
    // showCurrent() and moveComplete.
    m_rows->currentMoved();
}

void DataControl::bindField(QWidget* control, const QString& field) {
    m_bound.emplace_back(control, field);
    // The list holds plain pointers, so a destroyed control must leave it before the next
    // showCurrent(). The pointer is only compared here, as the control is already partly gone, and
    // all its bindings go at once.
    connect(control, &QObject::destroyed, this, [this, control] {
        std::erase_if(m_bound, [control](const auto& b) { return b.first == control; });
    });
    showCurrent();
}

void DataControl::showCurrent() {
    ado::RecordsetPtr rs = recordset();
    // Without a current row (nothing open, no rows, or before the first or after the last) the
    // fields are not read and the bound controls are emptied.
    const bool onRow = rs && rs->State() == ado::ObjectState::Open && !rs->Eof() && !rs->Bof();
    for (auto& [control, field] : m_bound) {
        const QString text = onRow ? formatValue(rs->Fields().Item(field).Value(), {}) : QString();
        if (auto* e = qobject_cast<QLineEdit*>(control))
            e->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(control))
            l->setText(text);
    }
}

} // namespace forms
