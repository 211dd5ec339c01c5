#include "dalvo/personnel/personrules.h"

#include "corvane/dberror.h"
#include "dalvo/posting/business.h"
#include "dalvo/shell/globals.h"
#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

namespace dalvo {

QString NormaliseEmploymentType(const QString& text) {
    if (text.isEmpty()) return text;
    switch (text.at(0).toUpper().unicode()) {
    case 'A':
        return QStringLiteral("AD");
    case 'F':
        return QStringLiteral("FED");
    case 'O':
        return QStringLiteral("OTHER");
    default:
        return QString();
    }
}

std::optional<vb::Currency> ReadRate(const QString& text) {
    if (text.trimmed().isEmpty()) return vb::Currency();
    try {
        return vb::CCur(text.trimmed());
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

namespace {

vb::Currency rateOf(const QString& text) {
    const std::optional<vb::Currency> rate = ReadRate(text);
    if (!rate)
        throw vb::Error(vb::Error::TypeMismatch,
                        QStringLiteral("The rate \"") + text + QStringLiteral("\" is not an amount."));
    return *rate;
}

} // namespace

PayColumns PayRule(const PayEntry& entry, PayScreen screen) {
    PayColumns pay;
    if (entry.type == QLatin1String("AD")) {
        pay.initialEmployment = entry.initialEmployment;
        pay.returnTravel = entry.returnTravel;
        pay.pointOfHire = screen == PayScreen::PersonEdit ? entry.pointOfHire.toUpper() : entry.pointOfHire;
        pay.area = entry.area;
        pay.payClass = entry.payClass;
        pay.rate = rateOf(entry.currentRate);
        return pay;
    }
    if (entry.type == QLatin1String("OTHER") && !entry.contracted && !entry.otherRate.trimmed().isEmpty()) {
        pay.pointOfHire = QString();
        pay.rate = rateOf(entry.otherRate);
        return pay;
    }
    if (screen != PayScreen::PersonEdit) pay.pointOfHire = QString();
    pay.resetPostings = true;
    return pay;
}

int ContractedFlag(const QString& type, bool contracted) {
    return contracted && type.toUpper() == QLatin1String("OTHER") ? 1 : 0;
}

std::optional<vb::Currency> LookupClassRate(const QString& area, const QString& payClass) {
    corvane::requireOpen(gConnection);
    ado::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT Rate FROM L_ClassRates WHERE ClassRatesCode = ?"), gConnection,
                 {ClassRatesCode(area, payClass)}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(gConnection);
    if (rs.Eof() || vb::IsNull(rs.Value(0))) return std::nullopt;
    return vb::CCur(rs.Value(0));
}

std::optional<QChar> RequestNumberKey(const QString& boxText, QChar key, const QString& categories,
                                      bool refuseCE) {
    if (key == QChar(8)) return key;
    if (key.isDigit() || key == QLatin1Char('-') || key == QLatin1Char('.')) {
        if (boxText.isEmpty()) return std::nullopt;
        return key;
    }
    const QChar upper = key.toUpper();
    if (refuseCE && (upper == QLatin1Char('C') || upper == QLatin1Char('E'))) return std::nullopt;
    const QStringList codes = categories.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!codes.contains(QString(upper))) return std::nullopt;
    return upper;
}

QString RequestNumberHint(const QString& categories) {
    QString letters;
    for (const QString& code : categories.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (code != QLatin1String("C") && code != QLatin1String("E")) letters += code + QLatin1Char(' ');
    return QStringLiteral("Request Number must start with ") + letters;
}

QString SsnDigits(const QString& boxText) {
    QString digits;
    for (QChar c : boxText)
        if (c.isDigit()) digits += c;
    return digits;
}

QString StoredSsn(const PersonEntry& entry) {
    const QString digits = SsnDigits(entry.ssnText);
    return digits.isEmpty() ? kSsnPlaceholder : digits;
}

QStringList RequiredFieldLines(const PersonEntry& e, EntryPage page, bool crewChosen) {
    QStringList lines;
    const bool person = page == EntryPage::PersonAdd || page == EntryPage::PersonEdit;
    const auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    const bool accountMissing = !e.accountShown || e.accountingID < 1;
    const QString digits = SsnDigits(e.ssnText);
    const bool ssnPartial = !digits.isEmpty() && digits.size() != 9;
    if (person) {
        if (e.requestNumber.size() < 2) lines << msg::RequestNumber;
        if (accountMissing) lines << msg::Account;
        if (blank(e.firstName)) lines << msg::FirstName;
        if (blank(e.lastName)) lines << msg::LastName;
        if (ssnPartial) lines << msg::SsnDigitsLine;
        if (blank(e.kind)) lines << msg::Kind;
        if (blank(e.statusCode)) lines << msg::CrewStatus;
        if (blank(e.pay.type)) lines << msg::Type;
    } else if (page == EntryPage::MemberAdd) {
        if (!crewChosen) lines << msg::NoCrew;
        if (e.accountingID < 1) lines << msg::Account;
        if (blank(e.firstName)) lines << msg::FirstName;
        if (blank(e.lastName)) lines << msg::LastName;
        if (e.requestNumber.isEmpty()) lines << msg::RequestNumberCrew;
        if (ssnPartial) lines << msg::SsnDigitsLine;
        if (blank(e.statusCode)) lines << msg::PersonnelStatus;
        if (e.pay.type.size() < 2) lines << msg::Type;
    } else {
        if (accountMissing) lines << msg::AccountCrew;
        if (e.requestNumber.isEmpty()) lines << msg::RequestNumberCrew;
        if (blank(e.firstName)) lines << msg::FirstName;
        if (blank(e.lastName)) lines << msg::LastName;
        if (ssnPartial) lines << msg::SsnDigitsLine;
        if (blank(e.kind)) lines << msg::Kind;
        if (blank(e.statusCode)) lines << msg::CrewStatus;
        if (blank(e.pay.type)) lines << msg::Type;
    }
    if (e.pay.type == QLatin1String("AD")) {
        if (blank(e.pay.area)) lines << msg::Area;
        if (blank(e.pay.payClass)) lines << msg::Class;
        if (blank(e.pay.currentRate)) lines << msg::Rate;
    }
    return lines;
}

} // namespace dalvo
