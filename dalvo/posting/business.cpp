#include "dalvo/posting/business.h"

#include "corvane/dberror.h"
#include "corvane/invoices.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/value.h"

#include <QDateTime>

namespace dalvo {

namespace {

// The date a global holds; none when it holds no valid date, which turns its rule off.
std::optional<QDate> heldDate(const QVariant& value) {
    if (!vb::IsDate(value)) return std::nullopt;
    return vb::CDate(value).date();
}

QString dateText(const QDate& date) {
    return vb::DateText(QDateTime(date, QTime(0, 0)));
}

// Opens a read-only statement on the program's connection; a failure raises.
void openReadOnly(ado::Recordset& rs, const QString& sql, const QVariantList& params) {
    corvane::requireOpen(gConnection);
    if (!rs.Open(sql, gConnection, params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
}

} // namespace

bool clsBusiness::CompareInvoiceDate(const QDate& activityDate, const QVariant& lastInvoiceDate) const {
    const std::optional<QDate> last = heldDate(lastInvoiceDate);
    return !(last && *last >= activityDate);
}

bool clsBusiness::CompareIncStartDate(const QDate& activityDate, const QVariant& incidentStartDate) const {
    const std::optional<QDate> start = heldDate(incidentStartDate);
    if (!start || *start <= activityDate) return true;
    forms::msgBox(
        QStringLiteral("Cannot have an activity date prior to INCIDENT START date!\r\nActivity Date: \t") +
            dateText(activityDate) + QStringLiteral("\r\nIncident Start Date: ") +
            vb::Text(incidentStartDate),
        forms::Buttons::OK, forms::Icon::Exclamation,
        ProgramTitle() + QStringLiteral(": Invalid Date vs Incident Start Date"));
    return false;
}

bool clsBusiness::CompareHireDate(const QDate& activityDate, const QVariant& hireDate) const {
    const std::optional<QDate> hired = heldDate(hireDate);
    if (!hired || *hired <= activityDate) return true;
    forms::msgBox(
        QStringLiteral("Cannot have an activity date prior to RESOURCE HIRE date!\r\nActivity Date: ") +
            dateText(activityDate) + QStringLiteral("\r\nHire Date: ") + vb::Text(hireDate),
        forms::Buttons::OK, forms::Icon::Exclamation,
        ProgramTitle() + QStringLiteral(": Invalid Date vs Resource Hire Date"));
    return false;
}

bool clsBusiness::ValidRate(vb::Currency& rate) const {
    if (rate <= vb::Currency::fromUnits(100)) return true;
    const forms::Answer answer =
        forms::msgBox(QStringLiteral("The Rate entered was $") + rate.toString() +
                          QStringLiteral(" which is greater then $100. \r\nIs this rate correct?"),
                      forms::Buttons::YesNo, forms::Icon::Exclamation, QStringLiteral("Excess Rate"));
    if (answer == forms::Answer::Yes) return true;
    rate = vb::Currency();
    return false;
}

bool clsBusiness::PostDateInvoiced(qint32 personID, const QDate& postDate) const {
    const std::optional<QDate> next =
        corvane::NextPeriodStart(gConnection, corvane::InvoiceOf::Person, personID);
    return next && *next > postDate;
}

QString ClassRatesCode(const QString& area, const QString& payClass) {
    return area.left(1) + payClass.mid(3);
}

std::optional<vb::Currency> ClassRate(const QString& area, const QString& payClass) {
    ado::Recordset rs;
    openReadOnly(rs, QStringLiteral("SELECT Rate FROM L_ClassRates WHERE ClassRatesCode = ? AND Class = ?"),
                 {ClassRatesCode(area, payClass), payClass});
    if (rs.Eof() || vb::IsNull(rs.Value(0))) return std::nullopt;
    return vb::CCur(rs.Value(0));
}

} // namespace dalvo
