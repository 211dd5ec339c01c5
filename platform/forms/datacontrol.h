#pragma once
// The data control ("Ado...", "dat_..."): a connection string or an open connection, a record
// source, cursor and lock types, and the recordset it opens, with its events. Grids, lists and
// combos bound to it show its rows (rows()) and follow its current row; a grid's edits reach
// the recordset only through RecordsetRowSource after the grid's checks passed.

#include "platform/ado/ado.h"
#include "platform/forms/rowsource.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace forms {

class DataControl;

// A recordset as rows. Rows are read through a second cursor over the same rows (with the
// same filter and order), so painting never moves the data control's current row; a few
// thousand recently read rows are kept.
class RecordsetRowSource : public RowSource {
    Q_OBJECT
public:
    explicit RecordsetRowSource(QObject* parent = nullptr);
    // The recordset to show (null for none); call reload() after changing its rows, filter or
    // order behind this object's back.
    void setRecordset(const ado::RecordsetPtr& rs);
    ado::RecordsetPtr recordset() const { return m_rs; }
    void reload();
    // Asked before a row is written, added (reason 1, 2) or deleted (3); a cancel refuses it.
    std::function<void(int reason, bool& cancel)> willChange;

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    int fieldIndex(const QString& name) const override;
    int fieldSize(int field) const override;
    QVariant value(int row, int field) const override;
    QVariant bookmark(int row) const override;
    int rowOfBookmark(const QVariant& bookmark) const override;
    bool isUpdatable() const override;
    bool writeRow(int row, const RowValues& values, QString* error) override;
    int insertRow(const RowValues& values, QString* error) override;
    bool deleteRow(int row, QString* error) override;
    int refusedField() const override { return m_refusedField; }
    QString conversionRefusal(const QString& caption) const override;
    ValueRefusal valueRefusal(int* field) const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;

    // Reports a move of the recordset made by its owner.
    void currentMoved() { Q_EMIT currentRowChanged(currentRow()); }

private:
    const std::vector<QVariant>* rowValues(int row) const;
    bool positionMain(int row, QString* error);
    // Drops a failed write, keeping its errors for the grid's writeError handler.
    void cancelKeepingErrors();
    // Asks willChange; true (with the reason in error) when the change is refused.
    bool refused(int reason, QString* error);
    QString lastError() const;
    // The failed write's errors, kept for valueRefusal() and then dropped with the write.
    void refuseWrite(QString* error);
    // Sets the field's value; a text its type cannot hold is noted for conversionRefusal().
    bool setField(int field, const QVariant& value, QString* error);
    ado::RecordsetPtr m_rs;
    int m_refusedField = -1;
    QString m_refusedText;
    ado::DataType m_refusedType = ado::DataType::Empty;
    ValueRefusal m_valueRefusal = ValueRefusal::None;
    int m_valueField = -1;
    mutable ado::RecordsetPtr m_reader;
    mutable QHash<int, std::vector<QVariant>> m_cache;
    mutable QHash<int, int> m_rowOfBookmark; // bookmark -> row, built on first use
};

class DataControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    // Where the rows come from. An open connection given here is used as it is; otherwise
    // refresh() opens one of the control's own from the connection string.
    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString& text) { m_connectionString = text; }
    void setConnection(const ado::ConnectionPtr& connection) { m_connection = connection; }
    ado::ConnectionPtr connection() const { return m_connection; }
    void setUserName(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }
    QString recordSource() const { return m_recordSource; }
    // A statement with "?" markers takes its values here, in order; they are kept for every
    // refresh and requery until the record source is set again.
    void setRecordSource(const QString& source, const QVariantList& params = {}) {
        m_recordSource = source;
        m_params = params;
    }
    QVariantList recordSourceParams() const { return m_params; }
    ado::CommandType commandType() const { return m_commandType; }
    void setCommandType(ado::CommandType type) { m_commandType = type; }
    ado::CursorType cursorType() const { return m_cursorType; }
    void setCursorType(ado::CursorType type) { m_cursorType = type; }
    ado::LockType lockType() const { return m_lockType; }
    void setLockType(ado::LockType type) { m_lockType = type; }
    ado::CursorLocation cursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(ado::CursorLocation location) { m_cursorLocation = location; }
    QString caption() const;
    void setCaption(const QString& caption);

    // Opens the record source again (bound controls first store their pending rows); false,
    // after the error event, when it fails.
    bool refresh();
    // Reads the statement on the control's connection and, once read, makes it the record
    // source and shows its rows (bound controls' pending rows are not stored first); false,
    // after the error event, when it could not be read: the control keeps its rows and source.
    bool open(const QString& source, const QVariantList& params = {});
    // Runs the open recordset's statement again.
    bool requery();
    // Hands the control a recordset opened elsewhere (it keeps its own reference).
    void setRecordset(const ado::RecordsetPtr& rs);
    ado::RecordsetPtr recordset() const { return m_rows->recordset(); }
    RecordsetRowSource* rows() const { return m_rows; }
    bool hasRecords() const;
    // Narrows or orders the open rows; false, after the error event, when refused.
    bool setFilter(const QString& criteria);
    bool setSort(const QString& fields);
    // Narrows the open rows to those whose fields begin with their texts, literally and
    // ignoring case (ado::Recordset::SetPrefixFilter), on top of the filter; a field with a
    // format is compared as that format shows it.
    bool setPrefixFilter(const ado::PrefixFilter& prefixes, const QHash<QString, QString>& formats = {});
    // Narrows the open rows to those whose field holds one of the values, ignoring case
    // (ado::Recordset::SetValueFilter); an empty set shows no row, an empty field name clears it.
    bool setValueFilter(const QString& field, const QStringList& values);
    void close();

    // Moves the current row; bound controls follow and moveComplete is raised.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    // After the recordset was moved directly.
    void notifyMoved();

    // Controls that show a field of the current row (a label's or text box's text).
    void bindField(QWidget* control, const QString& field);

    // Bound grids and lists register here so a refresh first writes their pending rows.
    void addBoundCommit(QObject* owner, std::function<bool()> commit);

Q_SIGNALS:
    // cancelDisplay set keeps the control from showing the error itself.
    void error(long number, const QString& description, bool& cancelDisplay);
    void moveComplete();
    // reason: 1 update, 2 add, 3 delete.
    void willChangeRecord(int reason, bool& cancel);
    void refreshed();

private:
    void reportError(long number, const QString& description);
    void reportRecordsetError();
    bool commitBound();
    void showCurrent();
    // Refilters or reorders the open rows, then starts them at the first row.
    bool changeView(const std::function<bool(ado::Recordset&)>& change);

    QString m_connectionString, m_user, m_password, m_recordSource;
    QVariantList m_params;
    ado::ConnectionPtr m_connection;
    bool m_ownConnection = false;
    ado::CommandType m_commandType = ado::CommandType::Text;
    ado::CursorType m_cursorType = ado::CursorType::Keyset;
    ado::LockType m_lockType = ado::LockType::Optimistic;
    ado::CursorLocation m_cursorLocation = ado::CursorLocation::Client;
    RecordsetRowSource* m_rows;
    QLabel* m_label;
    std::vector<std::pair<QWidget*, QString>> m_bound;
    std::vector<std::pair<QPointer<QObject>, std::function<bool()>>> m_commits;
};

} // namespace forms
