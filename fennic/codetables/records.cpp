/*
 * Loads, inserts, updates and deletes single rows of the code tables, the rates and acres tables
 * and the NextNumber counters. Each record class holds one row's fields between calls: retrieving
 * fills them from the row with the given key, and inserting or updating binds them back as
 * parameters. Writes go through a transaction, and the base class keeps the last statement in
 * m_sql and its outcome in mclsError. Tables with a numeric key draw it from a counter before the
 * insert, while kinds, agencies and home units are keyed by the code itself. An update addresses
 * the row by the key held in the record, so that key must be set first, by a retrieve, an insert
 * or the caller.
 */
#include "fennic/codetables/records.h"

#include "corvane/nextnumber.h"
#include "fennic/frame/basdatabase.h"
#include "platform/ado/ado.h"
#include "platform/vb/error.h"

#include <QDate>

#include <optional>

namespace fennic {

namespace {

// A NULL column reads as an empty string, so the records do not tell NULL from blank text.
QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// A flag column: any value other than 0 is set.
bool isSet(const QVariant& v) {
    return !v.isNull() && v.toInt() != 0;
}

// A typed date "MM/DD/YYYY" bound as a date; NULL when empty or no date.
QVariant dateValue(const QString& s) {
    const QDate d = QDate::fromString(s.trimmed(), QStringLiteral("MM/dd/yyyy"));
    // The null variant still carries the date type, so the parameter is bound as a date even
    // without a value. "02/30/2024" is no calendar day and ends here as NULL, just like an empty
    // box.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace

// Cuts first and pads second, so the result has exactly the given width for a width of 0 or more.
// With width 5, "ABCDEFG" becomes "ABCDE" and "AB" becomes "AB" followed by three spaces.
QString FixedWidth(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

// Replaces mclsError with what the connection's error list now says. It must run before another
// statement uses the connection, or the outcome recorded would be that of the later statement.
void clsRecord::noteError() {
    mclsError = appErrorOf(DbConnection()->Errors());
}

// Runs one statement in a transaction of its own. The values in params are bound to the question
// marks by position, so the list in each caller must follow the order of the SQL text. The three
// ways to run differ in the helper used: updates here pass Quiet, deletes pass Command, and
// inserts that do not go through insertTyped pass WithError.
bool clsRecord::exec(Run how, const QString& sql, const QVariantList& params) {
    m_sql = sql;
    const bool ok = WriteInTransaction([&] {
        switch (how) {
        case Run::WithError:
            return ExecuteSQLWithError(sql, params);
        case Run::Quiet:
            return ExecuteSQL(sql, params);
        case Run::Command:
            return ExecuteCommand(sql, params);
        }
        // Reached only by a value of how that has no case above; false then reports the write as
        // failed.
        return false;
    });
    // Runs on success as well as on failure, so mclsError describes this statement and not an
    // earlier one.
    noteError();
    return ok;
}

// Inserts a row whose key is a code given by the caller instead of a counter number, so the key
// may already be taken. That case is told apart by the native error number and gets a description
// of its own: for key "AB1" it reads "AB1 already exists". It is left in mclsError for the caller
// to show, while other database errors are shown here at once. Either way the result is false.
bool clsRecord::insertTyped(const QString& sql, const QVariantList& params, const QString& key) {
    m_sql = sql;
    const bool ok = WriteInTransaction([&] { return ExecuteSQL(sql, params); });
    noteError();
    if (ok) return true;
    const ado::Errors& errors = DbConnection()->Errors();
    // Only the description is replaced; the rest of mclsError stays as noteError set it from the
    // connection.
    if (errors.NativeError() == ado::native::DuplicateKey)
        mclsError.description = key + QStringLiteral(" already exists");
    else if (!errors.isEmpty())
        ShowAppError(mclsError);
    return false;
}

// Draws the next number of the named counter into key. This is a transaction call of its own that
// ends before the caller starts its INSERT. On success mclsError is left untouched, which is why
// the insert methods clear it before calling. Use key only when the result is true: it is assigned
// inside the transaction, so it can already have changed when the commit then fails.
bool clsRecord::nextKey(const QString& counter, qint32& key) {
    std::optional<vb::Error> failed;
    const bool ok = WriteInTransaction([&] {
        try {
            key = corvane::GetNextNumber(DbConnection(), counter, {}, corvane::kNarrowFieldName);
            return true;
        } catch (const vb::Error& e) {
            // The exception is caught inside the callback and turned into false, so
            // WriteInTransaction sees an ordinary failed write. The copy outlives the callback and
            // lets the error be reported once the transaction is over.
            failed = e;
            return false;
        }
    });
    // A thrown error carries its own number and text and is taken before the connection's error
    // list. That list is consulted only when nothing was thrown and the transaction still failed.
    if (failed)
        mclsError = {failed->number(), failed->description(), QStringLiteral("Fennic")};
    else if (!ok)
        noteError(); // the transaction could not be begun or committed
    return ok;
}

// Opens the row with the given key and hands it to fill, which copies the columns into the record.
// The result is true only when a row was there and fill accepted it; a failed open, no row and a
// refusal by fill all give false. Without a row fill is not called, so the record keeps its former
// fields.
template <typename Fill> bool clsRecord::retrieve(const QString& sql, const QVariant& key, Fill fill) {
    m_sql = sql;
    // Clears errors left by earlier statements, so that the noteError below picks up only what
    // this query caused.
    DbConnection()->Errors().Clear();
    ado::RecordsetPtr rs = OpenRecordset(sql, {key});
    bool found = false;
    if (rs && !rs->Eof()) {
        // fill gets the open recordset and must copy what it needs, because the recordset is
        // closed before this method returns. Only the first row is used, as the callers select by
        // key.
        found = fill(*rs);
    }
    noteError();
    CloseRecordset(rs);
    return found;
}

// Shifts.

bool clsShift::InsertRecord() {
    mclsError = {};
    // The new number goes straight into m_id, so after a successful insert the record already
    // holds the key that a later update or delete will use.
    if (!nextKey(QStringLiteral("l_shift"), m_id)) return false;
    return exec(
        Run::WithError,
        QStringLiteral("INSERT INTO l_shift (shiftid, shiftcode, description, standard) VALUES(?,?,?,0)"),
        {m_id, ShiftCode(), Description()});
}

bool clsShift::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE l_shift SET ShiftCode = ?,Description = ? WHERE ShiftID = ?"),
                {ShiftCode(), Description(), m_id});
}

// An id of 0 stands for the record held, whose m_id is used instead. The other deletes with this
// fallback follow the same rule, with an empty string in place of 0 for text keys.
bool clsShift::DeleteRecord(qint32 lShiftId) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_shift WHERE ShiftID = ?"),
                {lShiftId ? lShiftId : m_id});
}

bool clsShift::RetriveRecord(qint32 lShiftId) {
    return retrieve(QStringLiteral("SELECT * FROM l_shift WHERE ShiftID = ?"), lShiftId,
                    [&](ado::Recordset& rs) {
                        // Column names are written in different cases in this unit, for example
                        // ShiftId here and ShiftID in the query, so the lookup relies on names
                        // that ignore case.
                        m_id = rs.Value(QStringLiteral("ShiftId")).toInt();
                        setShiftCode(text(rs.Value(QStringLiteral("ShiftCode"))));
                        setDescription(text(rs.Value(QStringLiteral("Description"))));
                        return true;
                    });
}

// Daily forms.

bool clsDailyForm::InsertRecord() {
    mclsError = {};
    if (!nextKey(QStringLiteral("l_dailyform"), m_id)) return false;
    // No column list is given, so the values depend on the table's own column order: id, code,
    // description. A column added to or moved in l_dailyform affects this statement, unlike the
    // inserts that name their columns.
    return exec(Run::WithError, QStringLiteral("INSERT INTO l_dailyform VALUES(?,?,?)"),
                {m_id, DailyFormCode(), Description()});
}

bool clsDailyForm::UpdateRecord() {
    return exec(
        Run::Quiet,
        QStringLiteral("UPDATE l_dailyform SET DailyFormCode = ?,Description = ? WHERE DailyFormId = ?"),
        {DailyFormCode(), Description(), m_id});
}

bool clsDailyForm::DeleteRecord(qint32 lDailyFormId) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_dailyform WHERE DailyFormId = ?"),
                {lDailyFormId ? lDailyFormId : m_id});
}

bool clsDailyForm::RetriveRecord(qint32 lDailyFormId) {
    return retrieve(QStringLiteral("SELECT * FROM l_dailyform WHERE DailyFormId = ?"), lDailyFormId,
                    [&](ado::Recordset& rs) {
                        m_id = rs.Value(QStringLiteral("DailyFormId")).toInt();
                        setDailyFormCode(text(rs.Value(QStringLiteral("DailyFormCode"))));
                        setDescription(text(rs.Value(QStringLiteral("Description"))));
                        return true;
                    });
}

// Counts the kinds that refer to a daily form. The result is 0 both when no kind refers to it and
// when the count could not be read; mclsError is not set here, so it cannot tell the two apart.
long clsDailyForm::KindsUsing(qint32 lDailyFormId) {
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM l_kind WHERE dailyformid = ?"), {lDailyFormId});
    const long n = rs && !rs->Eof() ? rs->Value(0).toInt() : 0;
    CloseRecordset(rs);
    return n;
}

// Rate types.

bool clsRateType::InsertRecord() {
    mclsError = {};
    if (!nextKey(QStringLiteral("l_ratetype"), m_id)) return false;
    // A new rate type starts with standard, EquipRate and EquipExclusive at 0. UpdateRecord does
    // not name these columns, so editing a row keeps whatever they hold.
    return exec(Run::WithError,
                QStringLiteral("INSERT INTO l_ratetype (ratetypeid, ratetypecode, description, "
                               "monetary,standard,EquipRate,EquipExclusive) VALUES(?,?,?,?,0,0,0)"),
                {m_id, RateTypeCode(), Description(), m_monetary});
}

bool clsRateType::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE l_ratetype SET RateTypeCode = ?,Description = ?,Monetary = ? "
                               "WHERE RateTypeID = ?"),
                {RateTypeCode(), Description(), m_monetary, m_id});
}

bool clsRateType::DeleteRecord(qint32 lRateTypeId) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_ratetype WHERE RateTypeID = ?"),
                {lRateTypeId ? lRateTypeId : m_id});
}

bool clsRateType::RetriveRecord(qint32 lRateTypeId) {
    return retrieve(QStringLiteral("SELECT * FROM l_ratetype WHERE RateTypeID = ?"), lRateTypeId,
                    [&](ado::Recordset& rs) {
                        m_id = rs.Value(QStringLiteral("RateTypeId")).toInt();
                        setRateTypeCode(text(rs.Value(QStringLiteral("RateTypeCode"))));
                        setDescription(text(rs.Value(QStringLiteral("Description"))));
                        const int m = rs.Value(QStringLiteral("Monetary")).toInt();
                        // Both 1 and -1 are accepted as true and held as 1, the form in which the
                        // flag is written back. Anything else, NULL included, becomes 0: a stored
                        // 2 reads as 0 here, while isSet would count it as set.
                        m_monetary = m == 1 || m == -1 ? 1 : 0;
                        return true;
                    });
}

// Kind report groups.

bool clsKindGroup::InsertRecord() {
    mclsError = {};
    if (!nextKey(QStringLiteral("L_KINDGROUPRPT"), m_id)) return false;
    // The standard flag comes from the record here, where several other tables insert a literal 0,
    // so the caller decides its value.
    return exec(Run::WithError,
                QStringLiteral("INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription, "
                               "standard) VALUES(?,?,?,?,?)"),
                {m_id, m_rptGroup, m_code, m_desc, m_standard});
}

bool clsKindGroup::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE l_kindgrouprpt SET kindrptgroup = ?,groupcode = ?,standard = ?,"
                               "Kdescription = ? WHERE KindLUID = ?"),
                {m_rptGroup, m_code, m_standard, m_desc, m_id});
}

bool clsKindGroup::DeleteRecord(qint32 lKindLUId) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_kindgrouprpt WHERE kindluid = ?"),
                {lKindLUId ? lKindLUId : m_id});
}

bool clsKindGroup::RetriveRecord(qint32 lKindLUId) {
    return retrieve(QStringLiteral("SELECT * FROM l_kindgrouprpt WHERE kindluid = ?"), lKindLUId,
                    [&](ado::Recordset& rs) {
                        // The key is taken from the argument and not from the row; the two agree
                        // because the query selected on it.
                        m_id = lKindLUId;
                        setRptGroup(text(rs.Value(QStringLiteral("kindrptgroup"))));
                        setDescription(text(rs.Value(QStringLiteral("kdescription"))));
                        setGroupCode(text(rs.Value(QStringLiteral("groupcode"))));
                        // The flag is held as -1 or 0, and insert and update bind that value
                        // unchanged. A row stored with 1 is therefore written back with -1, so
                        // readers of the column should test for non-zero.
                        m_standard = isSet(rs.Value(QStringLiteral("standard"))) ? -1 : 0;
                        return true;
                    });
}

// NVC categories.

bool clsNVCType::InsertRecord() {
    mclsError = {};
    if (!nextKey(QStringLiteral("l_nvctype"), m_id)) return false;
    return exec(Run::WithError,
                QStringLiteral("INSERT INTO l_nvctype (nvctypeid, nvctypecode, description, standard) "
                               "VALUES(?,?,?,0)"),
                {m_id, m_code, Description()});
}

bool clsNVCType::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE l_nvctype SET NVCTypeCode = ?,Description = ? WHERE NVCTypeId = ?"),
                {m_code, Description(), m_id});
}

bool clsNVCType::DeleteRecord(qint32 key) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_nvctype WHERE NVCTypeId = ?"),
                {key ? key : m_id});
}

bool clsNVCType::RetriveRecord(qint32 key) {
    return retrieve(
        QStringLiteral("SELECT * FROM l_nvctype WHERE NVCTypeId = ?"), key, [&](ado::Recordset& rs) {
            const QVariant code = rs.Value(QStringLiteral("NVCTypeCode"));
            // The code is held in 16 bits, so a larger value is refused before any field is
            // changed. For example, 40000 makes the retrieve return false with the former record
            // intact, while 32767 is still accepted.
            if (!code.isNull() && code.toInt() > 32767) {
                mclsError = {static_cast<long>(vb::Error::Overflow),
                             vb::Error::standardText(vb::Error::Overflow), QStringLiteral("Fennic")};
                return false;
            }
            m_id = rs.Value(QStringLiteral("NVCTypeId")).toInt();
            // A negative or NULL code is held as 0; only the upper end of the range is refused,
            // above.
            m_code = static_cast<qint16>(std::max(0, code.toInt()));
            setDescription(text(rs.Value(QStringLiteral("Description"))));
            return true;
        });
}

// Counts the NVC rows that refer to a category. As with KindsUsing, 0 is also the answer when the
// recordset did not open.
long clsNVCType::ValuesUsing(qint32 key) {
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM nvc WHERE nvctypeid = ?"), {key});
    const long n = rs && !rs->Eof() ? rs->Value(0).toInt() : 0;
    CloseRecordset(rs);
    return n;
}

// Rate groups.

bool clsRateGroup::InsertRecord() {
    mclsError = {};
    if (!nextKey(QStringLiteral("l_rategroup"), m_id)) return false;
    return exec(Run::WithError,
                QStringLiteral("INSERT INTO l_rategroup (rategroupid, rategroupcode, description, standard) "
                               "VALUES(?,?,?,0)"),
                {m_id, RateGroupCode(), Description()});
}

// Writes code and description only. The standard column, set to 0 on insert, is not named and so
// survives an edit.
bool clsRateGroup::UpdateRecord() {
    return exec(
        Run::Quiet,
        QStringLiteral("UPDATE l_rategroup SET RateGroupCode = ?,Description = ? WHERE RateGroupID = ?"),
        {RateGroupCode(), Description(), m_id});
}

bool clsRateGroup::DeleteRecord(qint32 key) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_rategroup WHERE RateGroupID = ?"),
                {key ? key : m_id});
}

bool clsRateGroup::RetriveRecord(qint32 key) {
    return retrieve(QStringLiteral("SELECT * FROM l_rategroup WHERE RateGroupID = ?"), key,
                    [&](ado::Recordset& rs) {
                        m_id = rs.Value(QStringLiteral("RateGroupId")).toInt();
                        setRateGroupCode(text(rs.Value(QStringLiteral("RateGroupCode"))));
                        setDescription(text(rs.Value(QStringLiteral("Description"))));
                        return true;
                    });
}

// Agency groups.

bool clsAgencyGroup::InsertRecord() {
    mclsError = {};
    if (!nextKey(QStringLiteral("l_agencygroup"), m_id)) return false;
    return exec(
        Run::WithError,
        QStringLiteral("INSERT INTO l_agencygroup (agencygroupid, agencygroupcode, description, standard) "
                       "VALUES(?,?,?,0)"),
        {m_id, AgencyGroupCode(), Description()});
}

bool clsAgencyGroup::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE l_agencygroup SET AgencyGroupCode = ?,Description = ? "
                               "WHERE AgencyGroupID = ?"),
                {AgencyGroupCode(), Description(), m_id});
}

// The key is used exactly as given, 0 included. There is no fallback to the record held, so the
// caller must pass the id.
bool clsAgencyGroup::DeleteRecord(qint32 key) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_agencygroup WHERE AgencyGroupID = ?"), {key});
}

bool clsAgencyGroup::RetriveRecord(qint32 key) {
    return retrieve(QStringLiteral("SELECT * FROM l_agencygroup WHERE AgencyGroupID = ?"), key,
                    [&](ado::Recordset& rs) {
                        m_id = rs.Value(QStringLiteral("AgencyGroupId")).toInt();
                        setAgencyGroupCode(text(rs.Value(QStringLiteral("AgencyGroupCode"))));
                        setDescription(text(rs.Value(QStringLiteral("Description"))));
                        return true;
                    });
}

// Kinds.

bool clsKind::InsertRecord() {
    // KindCode is the key, so no counter is drawn. It is passed a second time, apart from the
    // bound values, to name the code in the duplicate message.
    return insertTyped(
        QStringLiteral(
            "INSERT INTO l_Kind (KindCode,Direct,DailyFormId,AirCraft,Quantity,Units,RateTypeId,People,"
            "KindLike,KindGroup,GraphGroup,Cat1A,Cat1B,KindDesc,Standard) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
        {KindCode(), Direct, DailyFormId, AirCraft, double(Quantity), double(Units), RateTypeId, People,
         KindLike, KindGroup, GraphGroup, Cat1A, Cat1B, Description()},
        KindCode());
}

// KindCode appears only in the WHERE clause, so this changes the row that bears the code held and
// cannot rename a kind.
bool clsKind::UpdateRecord() {
    return exec(
        Run::Quiet,
        QStringLiteral("UPDATE l_kind SET Direct = ?,DailyFormId = ?,AirCraft = ?,Quantity = ?,Units = ?,"
                       "RateTypeId = ?,People = ?,KindLike = ?,KindGroup = ?,GraphGroup = ?,Cat1A = ?,"
                       "Cat1B = ?,KindDesc = ? WHERE KindCode = ?"),
        {Direct, DailyFormId, AirCraft, double(Quantity), double(Units), RateTypeId, People, KindLike,
         KindGroup, GraphGroup, Cat1A, Cat1B, Description(), KindCode()});
}

bool clsKind::DeleteRecord(const QString& sKindCode) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_kind WHERE kindcode = ?"),
                {sKindCode.isEmpty() ? KindCode() : sKindCode});
}

// Does not go through retrieve, because its result means something else: true says that the query
// could be read, not that the kind exists. When no row matches, the code and description are
// emptied and true is still returned, so a caller has to look at KindCode to know whether the kind
// was found. False means the recordset did not open, and the fields then keep their former values.
bool clsKind::RetriveRecord(const QString& sKindCode) {
    m_sql = QStringLiteral("SELECT * FROM l_kind WHERE kindcode = ?");
    DbConnection()->Errors().Clear();
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {sKindCode});
    // Taken right after the open, so that mclsError is set on the early return below as well.
    noteError();
    if (!rs) return false;
    auto number = [&](const char* field) { return rs->Value(QLatin1String(field)).toDouble(); };
    // Reads 1 and -1 as 1 and everything else, NULL included, as 0. Both helpers read from the
    // open recordset, so they may be used only before CloseRecordset.
    auto flag = [&](const char* field) {
        const int v = rs->Value(QLatin1String(field)).toInt();
        return static_cast<qint16>(v == 1 || v == -1 ? 1 : 0);
    };
    if (!rs->Eof()) {
        setKindCode(text(rs->Value(QStringLiteral("KindCode"))));
        Direct = flag("Direct");
        AirCraft = flag("AirCraft");
        DailyFormId = static_cast<qint32>(number("DailyFormId"));
        Quantity = static_cast<float>(number("Quantity"));
        Units = static_cast<float>(number("Units"));
        RateTypeId = static_cast<qint32>(number("RateTypeId"));
        People = static_cast<qint32>(number("People"));
        KindLike = static_cast<qint32>(number("KindLike"));
        KindGroup = static_cast<qint32>(number("KindGroup"));
        GraphGroup = static_cast<qint32>(number("GraphGroup"));
        Cat1A = static_cast<qint32>(number("Cat1A"));
        Cat1B = static_cast<qint32>(number("Cat1B"));
        setDescription(text(rs->Value(QStringLiteral("KindDesc"))));
    } else {
        setKindCode({});
        setDescription({});
        DailyFormId = RateTypeId = People = KindLike = KindGroup = GraphGroup = FunctionGroup = Cat1A =
            Cat1B = Rptz1 = 0;
        Quantity = Units = 0;
    }
    CloseRecordset(rs);
    return true;
}

// Agencies.

bool clsAgency::InsertRecord() {
    return insertTyped(QStringLiteral("INSERT INTO l_agency (agencycode,agencygroupid,rategroupid,agencydesc,"
                                      "contracting,standard) VALUES(?,?,?,?,?,0)"),
                       {AgencyCode(), AgencyGroupId, RateGroupId, Description(), Contract ? 1 : 0},
                       AgencyCode());
}

// The code is bound twice, first as a value and last as the key. The row is therefore looked up by
// the code the record holds now, not by one it held before an edit.
bool clsAgency::UpdateRecord() {
    return exec(
        Run::Quiet,
        QStringLiteral("UPDATE l_agency SET AgencyCode = ?,AgencyGroupId = ?,RateGroupID = ?,AgencyDesc = ?,"
                       "Contracting = ? WHERE AgencyCode = ?"),
        {AgencyCode(), AgencyGroupId, RateGroupId, Description(), Contract ? 1 : 0, AgencyCode()});
}

bool clsAgency::DeleteRecord(const QString& sAgencyCode) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_agency WHERE agencycode = ?"),
                {sAgencyCode.isEmpty() ? AgencyCode() : sAgencyCode});
}

bool clsAgency::RetriveRecord(const QString& sAgencyCode) {
    return retrieve(QStringLiteral("SELECT * FROM l_agency WHERE agencycode = ?"), sAgencyCode,
                    [&](ado::Recordset& rs) {
                        setAgencyCode(text(rs.Value(QStringLiteral("AgencyCode"))));
                        AgencyGroupId = rs.Value(QStringLiteral("AgencyGroupID")).toInt();
                        RateGroupId = rs.Value(QStringLiteral("RateGroupId")).toInt();
                        setDescription(text(rs.Value(QStringLiteral("AgencyDesc"))));
                        // In memory a contracting agency is -1, but insert and update write 1.
                        // They test Contract for non-zero, so either form set by a caller is
                        // stored as 1.
                        Contract = isSet(rs.Value(QStringLiteral("Contracting"))) ? -1 : 0;
                        return true;
                    });
}

// Home units.

bool clsUnit::InsertRecord() {
    // The column name local stands in brackets so that SQL reads it as a name and not as a
    // keyword. RetriveRecord asks the recordset for the same column without brackets, since there
    // it is a plain field name.
    return insertTyped(
        QStringLiteral("INSERT INTO l_homeunit (homeunitcode, homeunitdesc, [local], agencycode, "
                       "standard) VALUES(?,?,?,?,0)"),
        {UnitCode(), Description(), LocalCode, AgencyCode}, UnitCode());
}

bool clsUnit::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE l_homeunit SET homeunitdesc = ?,agencycode = ?,[local] = ? "
                               "WHERE homeunitcode = ?"),
                {Description(), AgencyCode, LocalCode, UnitCode()});
}

bool clsUnit::DeleteRecord(const QString& sUnitCode) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_homeunit WHERE homeunitcode = ?"),
                {sUnitCode.isEmpty() ? UnitCode() : sUnitCode});
}

bool clsUnit::RetriveRecord(const QString& sUnitCode) {
    return retrieve(QStringLiteral("SELECT * FROM l_homeunit WHERE homeunitcode = ?"), sUnitCode,
                    [&](ado::Recordset& rs) {
                        setUnitCode(text(rs.Value(QStringLiteral("homeunitcode"))));
                        setDescription(text(rs.Value(QStringLiteral("homeunitdesc"))));
                        AgencyCode = text(rs.Value(QStringLiteral("agencycode")));
                        // Held as -1 or 0 and, unlike the agency's Contract, bound to the column
                        // as it is, without being turned into 1.
                        LocalCode = isSet(rs.Value(QStringLiteral("local"))) ? -1 : 0;
                        return true;
                    });
}

// NVC values.

bool clsNVC::InsertRecord() {
    mclsError = {};
    // The number drawn is stored in the public NVCId, which update and delete use as the key.
    if (!nextKey(QStringLiteral("NVC"), NVCId)) return false;
    return exec(
        Run::WithError,
        QStringLiteral("INSERT INTO NVC (nvcid, nvctypeid, fil, nvcperacre, standard) VALUES(?,?,?,?,0)"),
        {NVCId, NVCTypeId, FIL, double(NVCPerAcre)});
}

bool clsNVC::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE NVC SET NVCTypeId = ?,FIL = ?,NVCPerAcre = ? WHERE NVCId = ?"),
                {NVCTypeId, FIL, double(NVCPerAcre), NVCId});
}

bool clsNVC::DeleteRecord(qint32 key) {
    return exec(Run::Command, QStringLiteral("DELETE FROM NVC WHERE NVCId = ?"), {key ? key : NVCId});
}

bool clsNVC::RetriveRecord(qint32 key) {
    return retrieve(QStringLiteral("SELECT * FROM NVC WHERE NVCId = ?"), key, [&](ado::Recordset& rs) {
        const QVariant id = rs.Value(QStringLiteral("NVCId")), type = rs.Value(QStringLiteral("NVCTypeId"));
        // Both ids are checked before any field is assigned, so a refused row leaves the former
        // record whole. FIL and NVCPerAcre are not checked; a NULL there reads as 0.
        if (id.isNull() || type.isNull()) {
            mclsError = {static_cast<long>(vb::Error::InvalidNull),
                         vb::Error::standardText(vb::Error::InvalidNull), QStringLiteral("Fennic")};
            return false;
        }
        NVCId = id.toInt();
        NVCTypeId = type.toInt();
        FIL = static_cast<qint16>(rs.Value(QStringLiteral("FIL")).toInt());
        NVCPerAcre = static_cast<float>(rs.Value(QStringLiteral("NVCPerAcre")).toDouble());
        return true;
    });
}

// Acres.

bool clsAcres::InsertRecord() {
    mclsError = {};
    if (!nextKey(QStringLiteral("ACRES"), AcresId)) return false;
    return exec(
        Run::WithError,
        QStringLiteral("INSERT INTO Acres (acresid, incidentid, acresdate, fil, acres, fueltype, potential, "
                       "hainesindex, resvalue) VALUES(?,?,?,?,?,?,?,?,?)"),
        {AcresId, IncidentId, dateValue(AcresDate), NVCId, Acres, FuelType, Potential, HainesIndex,
         ResValue});
}

bool clsAcres::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE Acres SET IncidentID = ?,AcresDate = ?,FIL = ?,Acres = ?,fueltype = ?,"
                               "potential = ?,hainesindex = ?,resvalue = ? WHERE AcresId = ?"),
                {IncidentId, dateValue(AcresDate), NVCId, Acres, FuelType, Potential, HainesIndex, ResValue,
                 AcresId});
}

bool clsAcres::DeleteRecord(qint32 key) {
    return exec(Run::Command, QStringLiteral("DELETE FROM Acres WHERE AcresID = ?"), {key ? key : AcresId});
}

bool clsAcres::RetriveRecord(qint32 key) {
    return retrieve(QStringLiteral("SELECT * FROM Acres WHERE AcresId = ?"), key, [&](ado::Recordset& rs) {
        const QVariant id = rs.Value(QStringLiteral("AcresId")),
                       incident = rs.Value(QStringLiteral("IncidentId")),
                       fil = rs.Value(QStringLiteral("FIL"));
        // The three ids must be present, and the test comes before the first assignment so that a
        // refused row does not leave a half-filled record. The remaining columns may be NULL and
        // read as 0 or empty text.
        if (id.isNull() || incident.isNull() || fil.isNull()) {
            mclsError = {static_cast<long>(vb::Error::InvalidNull),
                         vb::Error::standardText(vb::Error::InvalidNull), QStringLiteral("Fennic")};
            return false;
        }
        AcresId = id.toInt();
        IncidentId = incident.toInt();
        NVCId = fil.toInt();
        const QVariant date = rs.Value(QStringLiteral("AcresDate"));
        // Uses the same pattern that dateValue parses, so a loaded date can be written back
        // unchanged: 5 March 2024 becomes "03/05/2024" and binds as that day again. A NULL date
        // becomes an empty string, which in turn binds as NULL.
        AcresDate = date.isNull() ? QString() : date.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        Acres = rs.Value(QStringLiteral("Acres")).toDouble();
        HainesIndex = rs.Value(QStringLiteral("hainesindex")).toInt();
        FuelType = text(rs.Value(QStringLiteral("fueltype")));
        Potential = text(rs.Value(QStringLiteral("potential")));
        ResValue = text(rs.Value(QStringLiteral("resvalue")));
        return true;
    });
}

// Rates.

bool clsRate::InsertRecord() {
    mclsError = {};
    if (!nextKey(QStringLiteral("l_rates"), RateId)) return false;
    return exec(
        Run::WithError,
        QStringLiteral("INSERT INTO l_rates (ratesid,kindcode,ratetypeid,rategroupid,unitcost,comment,"
                       "updateddate,standard,areaid) VALUES(?,?,?,?,?,?,?,?,?)"),
        {RateId, KindCode, RateTypeId, RateGroupId, UnitCost, Comment(), dateValue(UpdatedDate), Standard,
         AreaId});
}

// Writes the whole row from the record, with RateId last as the key. UpdatedDate is bound as the
// record holds it; it is not set to today here, so the caller must do that when the date should
// move.
bool clsRate::UpdateRecord() {
    return exec(Run::Quiet,
                QStringLiteral("UPDATE l_rates SET kindcode = ?,ratetypeid = ?,rategroupid = ?,unitcost = ?,"
                               "comment = ?,updateddate = ?,standard = ?,areaid = ? WHERE ratesid = ?"),
                {KindCode, RateTypeId, RateGroupId, UnitCost, Comment(), dateValue(UpdatedDate), Standard,
                 AreaId, RateId});
}

bool clsRate::DeleteRecord(qint32 rateId) {
    return exec(Run::Command, QStringLiteral("DELETE FROM l_rates WHERE RatesID = ?"),
                {rateId ? rateId : RateId});
}

bool clsRate::RetriveRecord(qint32 rateId) {
    return retrieve(
        QStringLiteral("SELECT * FROM l_rates WHERE RatesID = ?"), rateId, [&](ado::Recordset& rs) {
            RateId = rs.Value(QStringLiteral("ratesid")).toInt();
            KindCode = text(rs.Value(QStringLiteral("kindcode")));
            RateTypeId = rs.Value(QStringLiteral("ratetypeid")).toInt();
            RateGroupId = rs.Value(QStringLiteral("rategroupid")).toInt();
            UnitCost = rs.Value(QStringLiteral("unitcost")).toDouble();
            setComment(text(rs.Value(QStringLiteral("comment"))));
            const QVariant d = rs.Value(QStringLiteral("updateddate"));
            UpdatedDate = d.isNull() ? QString() : d.toDate().toString(QStringLiteral("MM/dd/yyyy"));
            AreaId = rs.Value(QStringLiteral("areaid")).toInt();
            return true;
        });
}

// Lets the database copy the row, so the values need not pass through this record. The first
// parameter is the new key, placed as a constant in the SELECT, and the second picks the source
// row. The new number stays in a local variable: RateId and the other fields still describe the
// record held before. The columns standard and areaid are not listed, so the copy gets the table's
// defaults for them.
bool clsRate::CopyRecord(qint32 rateId) {
    mclsError = {};
    qint32 id = 0;
    if (!nextKey(QStringLiteral("l_rates"), id)) return false;
    return exec(
        Run::WithError,
        QStringLiteral("INSERT INTO l_rates (ratesid,kindcode,ratetypeid,rategroupid,unitcost,comment,"
                       "updateddate) SELECT ?,kindcode,ratetypeid,rategroupid,unitcost,comment,updateddate "
                       "FROM l_rates WHERE ratesid = ?"),
        {id, rateId});
}

// Key counters.

bool clsNextNumber::RetriveRecord(const QString& tableName) {
    MaxNumber = 0;
    return retrieve(QStringLiteral("SELECT * FROM NextNumber WHERE UPPER(TableName) = ?"), tableName,
                    [&](ado::Recordset& rs) {
                        setTableName(text(rs.Value(QStringLiteral("TableName"))));
                        MaxNumber = rs.Value(QStringLiteral("MaxNumber")).toInt();
                        return true;
                    });
}

bool clsNextNumber::InsertRecord() {
    return exec(Run::WithError, QStringLiteral("INSERT INTO NextNumber (TableName, MaxNumber) VALUES(?,?)"),
                {TableName(), MaxNumber});
}

bool clsNextNumber::UpdateRecord() {
    return exec(Run::Quiet, QStringLiteral("UPDATE NextNumber SET MaxNumber = ? WHERE TableName = ?"),
                {MaxNumber, TableName()});
}

bool clsNextNumber::DeleteRecord(const QString& tableName) {
    return exec(Run::Command, QStringLiteral("DELETE FROM NextNumber WHERE TableName = ?"),
                {tableName.isEmpty() ? TableName() : tableName});
}

// MaxNumber is the last number given out, not the next free one. A counter stored at 41 becomes
// 42, and 42 is both written and returned; a table without a counter gets a new row at 1 and
// returns 1.
qint32 clsNextNumber::GetNextNumber(const QString& tableName) {
    qint32 result = 1;
    setTableName(tableName);
    if (RetriveRecord(tableName)) {
        result = ++MaxNumber;
        // When the update reports failure, the already raised number is inserted as a new row
        // instead.
        if (!UpdateRecord()) InsertRecord();
    } else {
        setTableName(tableName);
        MaxNumber = 1;
        InsertRecord();
    }
    return result;
}

// Sets an existing counter to the highest key found in its table, so that the next number drawn
// follows it: with a highest key of 57, GetNextNumber then gives 58. It returns false without
// changing the stored counter when there is no counter row, when the key column does not fit or
// when the maximum cannot be read.
bool clsNextNumber::Sync(const QString& tableName) {
    if (!RetriveRecord(tableName)) return false;
    // The table and its key column come from the catalogue, never from the name as SQL.
    m_sql = QStringLiteral("SELECT keycolumn FROM nextnumber_keycolumn(?, '')");
    ado::RecordsetPtr rs = OpenRecordset(m_sql, {TableName()});
    const QString key = rs && !rs->Eof() ? text(rs->Value(0)) : QString();
    noteError();
    CloseRecordset(rs);
    // Goes on only if the key column is the table name followed by ID, in any case. A counter
    // ACRES fits a key column acresid, whereas l_shift with shiftid does not and is left alone.
    if (key.isEmpty() || key.compare(TableName() + QStringLiteral("ID"), Qt::CaseInsensitive) != 0)
        return false;
    m_sql = QStringLiteral("SELECT nextnumber_maxkey(?, '')");
    rs = OpenRecordset(m_sql, {TableName()});
    const bool read = rs && !rs->Eof();
    if (read) {
        bool ok = false;
        const qlonglong max = rs->Value(0).toLongLong(&ok);
        // The maximum is read in 64 bits and tested before it is narrowed to the 32-bit counter. A
        // NULL, as from an empty table, gives 0, so numbering then starts at 1.
        MaxNumber = ok && max <= std::numeric_limits<qint32>::max() ? static_cast<qint32>(max) : 0;
    }
    noteError();
    CloseRecordset(rs);
    // The update is skipped when nothing was read, which keeps the stored counter as it was. When
    // it does run, it replaces m_sql and mclsError with its own statement and outcome.
    return read && UpdateRecord();
}

} // namespace fennic
