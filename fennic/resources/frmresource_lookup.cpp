// The Resources window's incident box and the lists its grids' drop-downs offer.

#include "fennic/resources/frmresource.h"

#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/resources/dailygridrules.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>

namespace fennic {

namespace {

// The box keeps its entries sorted, without regard to case.
void addSorted(QComboBox* box, const QString& text, const QVariant& data) {
    // Finds the insertion point by walking past each entry that sorts before the text or equals
    // it, so duplicates are kept and the newest goes last. With "All Incidents" and "CA-1" in the
    // box, adding "ca-1" passes both and lands at index 2.
    int at = 0;
    while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    box->insertItem(at, text, data);
}

// The inner join leaves out a division whose shift id has no row in l_shift. The field names here
// are the ones setupLookups gives the division drop-down.
const QString kDivisionQuery = QStringLiteral(
    "SELECT division.divisionid, division.divisiondate, division.divisioncode, l_shift.shiftcode, "
    "division.description, l_shift.shiftid FROM division INNER JOIN l_shift ON division.shiftid = "
    "l_shift.shiftid");

// A code that is neither NULL nor blanks.
QString notBlank(const QString& field) {
    // coalesce turns NULL into an empty text, so one comparison covers NULL, empty and blanks. The
    // field is joined into the statement as it stands, so pass column names only, as the loaders
    // below do.
    return QStringLiteral("trim(coalesce(") + field + QStringLiteral(", '')) <> ''");
}

// A drop-down's rows, kept in memory while the window lives.
class ResourceLookupTable : public QObject {
public:
    // The row source reads from the array by address and has this table as its parent.
    // LoadLookupList relies on that parent link to find the table again when a newer list replaces
    // it.
    explicit ResourceLookupTable(QObject* parent)
        : QObject(parent)
        , rows(new forms::ArrayRowSource(&array, this)) {}
    forms::XArray array;
    forms::ArrayRowSource* rows;
};

// Copies the rows of the statement into the drop-down; when it yields none the old list stays.
bool LoadLookupList(forms::GridDropDown* dropDown, const QString& sql, const QVariantList& params = {}) {
    // False means either a failed read or an empty result. Only the failed read shows a message,
    // so a caller cannot tell the two apart by the return value.
    ado::RecordsetPtr rs = OpenRecordset(sql, params);
    if (!rs) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
        return false;
    }
    // The rows are gathered first because the array needs its bounds before it can be filled, and
    // because the old list may be touched only once there is something to replace it.
    std::vector<std::vector<QVariant>> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::vector<QVariant> row;
        for (int f = 0; f < rs->Fields().Count(); ++f)
            row.push_back(rs->Value(f));
        rows.push_back(std::move(row));
    }
    // Read while the recordset is still open. These names, aliases included, are what the
    // drop-down's columns are matched to.
    QStringList names;
    for (int f = 0; f < rs->Fields().Count(); ++f)
        names << rs->Fields(f).Name();
    CloseRecordset(rs);
    if (rows.empty()) return false;
    auto* table = new ResourceLookupTable(dropDown);
    // Bounds are inclusive: 3 rows of 2 fields give 0 to 2 and 0 to 1. The return on an empty
    // result above keeps the row bound from becoming -1.
    table->array.redim(0, static_cast<int>(rows.size()) - 1, 0, static_cast<int>(names.size()) - 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int f = 0; f < static_cast<int>(names.size()); ++f)
            table->array.setValue(r, f, rows[static_cast<size_t>(r)][static_cast<size_t>(f)]);
    table->rows->setFieldNames(names);
    // A row source whose parent is not one of these tables gives null here and is left alone.
    ResourceLookupTable* old =
        dropDown->rowSource() ? dynamic_cast<ResourceLookupTable*>(dropDown->rowSource()->parent()) : nullptr;
    // The new rows are attached before the old table is deleted, so the drop-down does not point
    // at freed rows in between.
    dropDown->setRowSource(table->rows);
    delete old;
    return true;
}

} // namespace

// Runs without any data: it only ties each drop-down to field names, which must match the names
// the SELECT statements of the loaders return. Lists with an id use the id as list field and the
// code as display field; the others use the code itself and leave the display field empty.
void frmResource::setupLookups() {
    const auto columns = [](forms::GridDropDown* d, const QString& list, const QString& display,
                            std::initializer_list<std::pair<const char*, const char*>> shown) {
        d->setListField(list);
        d->setDisplayField(display);
        for (const auto& [caption, field] : shown)
            d->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    };
    columns(tdbDropDivision, QStringLiteral("divisionid"), QStringLiteral("divisioncode"),
            {{"Division", "divisioncode"}, {"Shift", "shiftcode"}, {"Description", "description"}});
    columns(tdbDropShift, QStringLiteral("shiftid"), QStringLiteral("shiftcode"),
            {{"Shift", "shiftcode"}, {"Description", "description"}});
    columns(tdbDropRateType, QStringLiteral("ratetypeid"), QStringLiteral("ratetypecode"),
            {{"Rate Type", "ratetypecode"}, {"Description", "description"}});
    columns(tdbDropAccounting, QStringLiteral("accountingid"), QStringLiteral("accountingcode"),
            {{"Acct. Code", "accountingcode"}, {"Incident", "incidentnumber"}});
    columns(tdbDropAgency, QStringLiteral("agencycode"), {},
            {{"Agency", "agencycode"}, {"Description", "agencydesc"}});
    // contagencycode and description are aliases made in LoadContAgencyDropDown; renaming one
    // there means renaming it here.
    columns(tdbDropContAgency, QStringLiteral("contagencycode"), {},
            {{"Cont Agency", "contagencycode"}, {"Description", "description"}});
    columns(tdbDropObligation, QStringLiteral("obligcode"), {},
            {{"Accrual", "obligcode"}, {"Description", "obligdesc"}});
    columns(tdbDropUnit, QStringLiteral("homeunitcode"), {},
            {{"Unit", "homeunitcode"}, {"Description", "homeunitdesc"}});
    columns(tdbDropKind, QStringLiteral("kindcode"), {}, {{"Kind", "kindcode"}, {"Description", "kinddesc"}});
}

// Returns the error instead of showing it, and returns before the box is cleared, so a failed read
// leaves the previous entries in place.
std::optional<AppError> frmResource::LoadIncidentList() {
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT incidentnumber, incidentid FROM incidents"));
    // The window's load says what failed; an unread list says nothing about incidents.
    if (!rs) return appErrorOf(DbConnection()->Errors());
    // Holds back the box's signals until the method returns, so that clearing, inserting and
    // resetting the index do not apply filters to a half-filled list.
    const QSignalBlocker block(cboIncident);
    cboIncident->clear();
    // Id 0 marks the entry for all incidents. FitIncidentColumns skips it by that id, and
    // Refresh_Lookup_Data counts it as the one entry present without any incident.
    addSorted(cboIncident, QStringLiteral("All Incidents"), 0);
    // Pairs each id with its number, so that both grids can hold the id in column 1 and show the
    // number.
    std::vector<forms::ValueItem> items;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString number = rs->Value(0).toString();
        addSorted(cboIncident, number, rs->Value(1).toInt());
        items.push_back({rs->Value(1).toInt(), number});
    }
    CloseRecordset(rs);
    // Qt makes an entry current when the first one goes into an empty box. Resetting to -1 makes
    // the later setCurrentIndex(0) a real change, so its signal is sent; without this the filters
    // would not be applied.
    cboIncident->setCurrentIndex(-1);
    for (forms::Grid* g : {tdbGridResource, tdbGridResourceEdit}) {
        g->column(1)->setValueItems(items);
        g->column(1)->setTranslate(true);
    }
    return std::nullopt;
}

// Only a failed read of the incidents comes back as an error. Having no incidents is answered with
// a message and the close flag, and returns no error, so a caller must not take an empty result to
// mean that the window is ready.
std::optional<AppError> frmResource::Refresh_Lookup_Data() {
    if (std::optional<AppError> failed = LoadIncidentList()) return failed;
    // One entry is the "All Incidents" line alone, so a count of 1 means that the table has no
    // rows.
    if (cboIncident->count() <= 1) {
        forms::msgBox(QStringLiteral("You must create an Incident before assigning resources!"),
                      forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Fennic Resources"));
        setCloseFlag();
        return std::nullopt;
    }
    // Its change applies the filters, which connects the resource list.
    cboIncident->setCurrentIndex(0);
    SelectedIncidentId = cboIncident->itemData(0).toInt();
    // The statement has to be set before the control is connected, since connecting is what uses
    // it.
    dtaDivision->setRecordSource(kDivisionQuery);
    ConnectDataControl(dtaDivision);
    cboRequest->setCurrentIndex(0);
    ToggleSubGrids(false);
    FitIncidentColumns();
    return std::nullopt;
}

void frmResource::FitIncidentColumns() {
    // Incident numbers show whole in both lists, also those of incidents not listed yet.
    const QFontMetrics metrics(tdbGridResource->font());
    // Starts from the width of the rows now in the grid, then widens for each listed number. If
    // the rows need 80 pixels and the longest number measures 95, the result is 95 + 12 = 107.
    int need = tdbGridResource->contentWidth(1);
    for (int i = 0; i < cboIncident->count(); ++i)
        if (cboIncident->itemData(i).toInt() != 0)
            need = std::max(need, metrics.horizontalAdvance(cboIncident->itemText(i)) + 12);
    // Columns only grow here, so a wider one set by the user keeps its width.
    for (forms::Grid* g : {tdbGridResource, tdbGridResourceEdit})
        if (g->horizontalHeader()->sectionSize(1) < need) g->horizontalHeader()->resizeSection(1, need);
    // So does a strike team's "P-" and id.
    QHeaderView* header = tdbGridResource->horizontalHeader();
    // "P-00000" is a sample with five digits that sets the least width, even when no row holds
    // such an id yet. If it measures 50 pixels and the content needs 40, the column gets 62.
    const int strikeTeam = std::max(tdbGridResource->contentWidth(13),
                                    metrics.horizontalAdvance(QStringLiteral("P-00000")) + 12);
    if (header->sectionSize(13) < strikeTeam) header->resizeSection(13, strikeTeam);
}

// The inner join drops codes whose incident is missing. There is no ORDER BY, so the order of the
// rows is up to the database.
bool frmResource::LoadAccountingDropDown() {
    return LoadLookupList(
        tdbDropAccounting,
        QStringLiteral("SELECT accountingcodes.accountingid, accountingcodes.accountingcode, "
                       "incidents.incidentnumber FROM accountingcodes INNER JOIN incidents ON "
                       "accountingcodes.incidentid = incidents.incidentid WHERE ") +
            notBlank(QStringLiteral("accountingcodes.accountingcode")));
}

bool frmResource::LoadAgencyDropDown() {
    return LoadLookupList(
        tdbDropAgency, QStringLiteral("SELECT agencycode, agencydesc FROM l_agency WHERE ") +
                           notBlank(QStringLiteral("agencycode")) + QStringLiteral(" ORDER BY agencycode"));
}

// Reads the same table as the agency list but keeps only rows with contracting = 1, and renames
// both fields to those this drop-down's columns expect.
bool frmResource::LoadContAgencyDropDown() {
    return LoadLookupList(
        tdbDropContAgency,
        QStringLiteral("SELECT agencycode AS contagencycode, agencydesc AS description FROM "
                       "l_agency WHERE contracting = 1 AND ") +
            notBlank(QStringLiteral("agencycode")) + QStringLiteral(" ORDER BY agencycode"));
}

// Has no blank test, so a row with an empty obligcode would be listed as well.
bool frmResource::LoadObligationDropDown() {
    return LoadLookupList(tdbDropObligation,
                          QStringLiteral("SELECT obligcode, obligdesc FROM l_oblig ORDER BY obligcode"));
}

bool frmResource::LoadRateTypeDropDown() {
    return LoadLookupList(
        tdbDropRateType,
        QStringLiteral("SELECT ratetypeid, ratetypecode, description FROM l_ratetype WHERE ") +
            notBlank(QStringLiteral("ratetypecode")) + QStringLiteral(" ORDER BY ratetypecode"));
}

// The id is selected along with the code because it is this drop-down's list field; without it the
// choice would have no value to store.
bool frmResource::LoadShiftDropDown() {
    return LoadLookupList(tdbDropShift,
                          QStringLiteral("SELECT shiftid, shiftcode, description FROM l_shift WHERE ") +
                              notBlank(QStringLiteral("shiftcode")) + QStringLiteral(" ORDER BY shiftcode"));
}

bool frmResource::LoadUnitDropDown() {
    return LoadLookupList(
        tdbDropUnit, QStringLiteral("SELECT homeunitcode, homeunitdesc FROM l_homeunit WHERE ") +
                         notBlank(QStringLiteral("homeunitcode")) + QStringLiteral(" ORDER BY homeunitcode"));
}

// Narrows the kinds to the categories of the request letter; when the letter has none, all kinds
// with a code are listed. The load's result is dropped, so after a failed or empty read the
// drop-down still offers the kinds of the earlier call.
void frmResource::LoadKindDropDown(const QString& requestLetter) {
    const QStringList categories = DailyGridRules::KindCategories(requestLetter);
    QString sql =
        QStringLiteral("SELECT kindcode, kinddesc FROM l_kind WHERE ") + notBlank(QStringLiteral("kindcode"));
    QVariantList params;
    if (!categories.isEmpty()) {
        // NULL reads as empty; 'Z' and no category are always listed.
        QStringList marks;
        // Adds one marker and one value per category, which keeps the two in step. Two categories
        // give IN ('Z', '', ?, ?) with two parameters.
        for (const QString& c : categories) {
            marks << QStringLiteral("?");
            params << c;
        }
        sql += QStringLiteral(" AND coalesce(requestcat, '') IN ('Z', '', ") +
               marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    LoadLookupList(tdbDropKind, sql + QStringLiteral(" ORDER BY kindcode"), params);
}

bool frmResource::IsKindInList(const QString& kindCode) {
    // Before any list was loaded, the list of the row's request letter.
    if (!tdbDropKind->rowSource())
        LoadKindDropDown(tdbGridResourceEdit->column(2)->text().trimmed().left(1).toUpper());
    // Fetched again because the load above may have just set it. It is still null when that load
    // failed or found no rows, and then no kind counts as listed.
    forms::RowSource* rows = tdbDropKind->rowSource();
    if (!rows) return false;
    // Column 0 is kindcode, the first field LoadKindDropDown selects. The comparison is exact, so
    // a code in other letter case is not found.
    for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->value(r, 0).toString() == kindCode) return true;
    return false;
}

} // namespace fennic
