#include "dalvo/posting/gridchecks.h"

#include "corvane/dberror.h"
#include "dalvo/posting/business.h"
#include "dalvo/posting/modmath.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/shell/errorbox.h"
#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <optional>

namespace dalvo {

namespace gridchecks_detail {

// The database compares codes without regard to case. Raises.
bool premiumCodeListed(const QString& code) {
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT PremiumCode FROM L_Premium WHERE PremiumCode = ?"), gConnection,
                 {code}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    return !rs.Eof();
}

QVariant blankAsZero(const QVariant& value) {
    return BlankCell(value) ? QVariant(0) : value;
}

QTime rowTime(const QVariant& cell) {
    if (BlankCell(cell)) throw vb::Error(vb::Error::InvalidNull);
    return CellClock(cell);
}

void refuseCode() {
    forms::msgBox(QStringLiteral("Invalid Special Code."), forms::Buttons::OK, forms::Icon::Exclamation,
                  ProgramTitle() + QStringLiteral(":Update Error"));
}

bool applyPremiumCode(PremiumCodeCells& row, const QString& entered) {
    const QString code = entered.toUpper();
    if (IsDayPremium(code)) {
        QString payClass = vb::IsNull(row.personClass) ? QString() : vb::Text(row.personClass);
        payClass.remove(QLatin1Char(' '));
        const bool eightHours = code != QLatin1String("DAY OFF") && payClass.left(2) == QLatin1String("AD");
        row.amount = QVariant::fromValue(vb::Currency());
        row.hours = eightHours ? 8.0f : 0.0f;
        row.special = code;
        return true;
    }
    const QString kept = entered.size() >= 2 ? code : QStringLiteral(" ");
    const float hours = HoursBetween(rowTime(row.start), rowTime(row.stop));
    const vb::Currency rate = vb::CCur(blankAsZero(row.rate));
    row.special = kept;
    row.hours = hours;
    row.amount = QVariant::fromValue(ComputeAmount(hours, rate, 0.0f, 1.0f));
    return true;
}

std::optional<vb::Currency> classRateOf(const QString& payClass, const QVariant& area) {
    if (payClass != QLatin1String("AD-5"))
        return ClassRate(vb::IsNull(area) ? QString() : vb::Text(area).trimmed(), payClass);
    const QString typed = forms::inputBox(QStringLiteral("Enter the rate. (ie 18.20)"),
                                          ProgramTitle() + QStringLiteral(":AD-5 Rate"));
    return vb::Currency::parse(typed.trimmed());
}

} // namespace gridchecks_detail

bool ValidatePremiumCode(PremiumCodeCells& row, const QString& entered) {
    PremiumCodeCells edited = row;
    // A code that could not be looked for is told as that, not as a code not listed.
    bool listed = true;
    if (entered.size() >= 2 && !IsDayPremium(entered.toUpper())) {
        try {
            listed = gridchecks_detail::premiumCodeListed(entered);
        } catch (const std::exception& e) {
            TellError(e);
            return false;
        }
    }
    try {
        if (!listed || !gridchecks_detail::applyPremiumCode(edited, entered)) {
            gridchecks_detail::refuseCode();
            return false;
        }
    } catch (const std::exception&) {
        gridchecks_detail::refuseCode();
        return false;
    }
    row = edited;
    return true;
}

bool fSetClassRate(ClassRateCells& row, const QString& enteredClass, const QVariant& area) {
    const QString payClass = enteredClass.trimmed().toUpper();
    // A rate that could not be read is told as that, not as no rate for the class.
    std::optional<vb::Currency> rate;
    try {
        rate = gridchecks_detail::classRateOf(payClass, area);
    } catch (const std::exception& e) {
        TellError(e);
        return false;
    }
    try {
        const bool typed = payClass == QLatin1String("AD-5");
        if (!rate) {
            if (!typed)
                forms::msgBox(QStringLiteral("Cannot find a rate to match the class."), forms::Buttons::OK,
                              forms::Icon::Exclamation, ProgramTitle() + QStringLiteral(":Class Error"));
            return false;
        }
        const float hours = vb::CSng(gridchecks_detail::blankAsZero(row.hours));
        const vb::Currency amount = ComputeAmount(hours, *rate, 0.0f, 1.0f);
        row.personClass = payClass;
        row.rate = QVariant::fromValue(*rate);
        row.amount = QVariant::fromValue(amount);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace dalvo
