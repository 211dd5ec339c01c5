#include "fennic/reports/queries/querybuild.h"

#include "fennic/frame/basdatabase.h"

namespace fennic {

bool ReportDateFilter = false;
QDate ReportStartDate;
QDate ReportEndDate;

namespace reportsql {

Statement& Statement::bind(const QVariant& value) {
    m_query.sql += QLatin1Char('?');
    m_query.values.append(value);
    return *this;
}

Statement& Statement::bindList(const QStringList& values) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) m_query.sql += QLatin1Char(',');
        bind(values[i]);
    }
    return *this;
}

QString costRows() {
    return QStringLiteral(
               "(SELECT D.resourceid, D.dailydate AS resdate, %1 AS quantity, %2 AS unitcost, %3 AS units,"
               " D.accountingid, D.divisionid, D.shiftid, D.ratetypeid, D.underutilized FROM daily D"
               " UNION ALL SELECT A.resourceid, A.airdate, 1, A.doltotal, 1,"
               " A.accountingid, A.divisionid, A.shiftid, NULL, CAST(0 AS smallint) FROM airday A)")
        .arg(ExactNumber(QStringLiteral("D.quantity")), ExactNumber(QStringLiteral("D.unitcost")),
             ExactNumber(QStringLiteral("D.units")));
}

QString rowQuantity() {
    return QStringLiteral("CASE WHEN CR.resdate IS NOT NULL THEN CR.quantity ELSE 1 END");
}

QString rowUnits() {
    return QStringLiteral("CASE WHEN CR.resdate IS NOT NULL THEN CR.units ELSE 1 END");
}

CategoryCode categoryCode(Category category, const QString& sectionAlias, bool divisionJoined) {
    auto byResource = [](const QString& column, const QString& description, const QString& joins) {
        const QString code = QStringLiteral("COALESCE(R.%1, '')").arg(column);
        return CategoryCode{
            code, description, joins, code + QStringLiteral(" = ''"), code + QStringLiteral(" <> ''"), code};
    };
    switch (category) {
    case Category::Agency:
        return byResource(QStringLiteral("agencycode"), QStringLiteral("COALESCE(LA.agencydesc, '')"),
                          QStringLiteral(" LEFT JOIN l_agency LA ON LA.agencycode = R.agencycode"));
    case Category::ContAgency:
        return byResource(QStringLiteral("contagencycode"), QStringLiteral("COALESCE(LA.agencydesc, '')"),
                          QStringLiteral(" LEFT JOIN l_agency LA ON LA.agencycode = R.contagencycode"));
    case Category::Accrual:
        return byResource(QStringLiteral("obligcode"), QStringLiteral("COALESCE(O.obligdesc, '')"),
                          QStringLiteral(" LEFT JOIN l_oblig O ON O.obligcode = R.obligcode"));
    case Category::HomeUnit:
        return byResource(QStringLiteral("homeunitcode"), QStringLiteral("COALESCE(LHU.homeunitdesc, '')"),
                          QStringLiteral(" LEFT JOIN l_homeunit LHU ON LHU.homeunitcode = R.homeunitcode"));
    case Category::Accounting: {
        // The cost row's own accounting code: a daily row and an air-day row may differ.
        const QString code = QStringLiteral("COALESCE(ACT.accountingcode, '')");
        return CategoryCode{
            code,
            QStringLiteral("''"),
            QStringLiteral(" LEFT JOIN accountingcodes ACT ON ACT.accountingid = CR.accountingid"),
            QStringLiteral("(CR.accountingid IS NULL OR CR.accountingid = 0)"),
            code + QStringLiteral(" <> ''"),
            code,
            true};
    }
    case Category::Division: {
        const QString code = QStringLiteral("COALESCE(DIV.divisioncode, '')");
        return CategoryCode{code,
                            QStringLiteral("COALESCE(DIV.description, '')"),
                            divisionJoined
                                ? QString()
                                : QStringLiteral(" LEFT JOIN division DIV ON DIV.divisionid = CR.divisionid"),
                            QStringLiteral("(CR.divisionid IS NULL OR CR.divisionid = 0)"),
                            code + QStringLiteral(" <> ''"),
                            code,
                            true};
    }
    case Category::Section:
        return CategoryCode{
            QStringLiteral("COALESCE(K.sectioncode, '')"),
            QStringLiteral("COALESCE(%1.description, '')").arg(sectionAlias),
            QStringLiteral(" LEFT JOIN l_section %1 ON %1.code = K.sectioncode").arg(sectionAlias),
            QString(),
            QString(),
            QStringLiteral("COALESCE(%1.description, '')").arg(sectionAlias)};
    case Category::Incident:
        return CategoryCode{QStringLiteral("''"),
                            QStringLiteral("''"),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("COALESCE(KGR.kdescription, '')")};
    case Category::Underutilized:
        break;
    }
    return CategoryCode{
        QStringLiteral("''"), QStringLiteral("''"), QString(), QString(), QString(), QString()};
}

void appendAssignment(Statement& s, const CategoryCode& code, int option, const QStringList& list) {
    switch (option) {
    case AssignBlank:
        if (!code.blank.isEmpty()) s << QStringLiteral(" AND ") << code.blank;
        break;
    case AssignEntered:
        if (!code.entered.isEmpty()) s << QStringLiteral(" AND ") << code.entered;
        break;
    case AssignListed:
        if (code.listed.isEmpty()) break;
        if (list.isEmpty()) {
            s << QStringLiteral(" AND FALSE");
            break;
        }
        s << QStringLiteral(" AND ") << code.listed << QStringLiteral(" IN (");
        s.bindList(list);
        s << QStringLiteral(")");
        break;
    default:
        break;
    }
}

QList<int> overheadKindLikeIds(bool* ok) {
    QList<int> ids;
    ado::RecordsetPtr rs =
        OpenRecordset(QStringLiteral("SELECT kindluid FROM l_kindgrouprpt WHERE groupcode IN "
                                     "('OS','OD') AND kindrptgroup = 'KindLike' ORDER BY kindluid"));
    *ok = rs != nullptr;
    if (!rs) return ids;
    while (!rs->Eof()) {
        ids.append(rs->Value(0).toInt());
        rs->MoveNext();
    }
    CloseRecordset(rs);
    return ids;
}

bool appendOverhead(Statement& s, bool leaveOutOverhead, const QString& kindLike) {
    bool ok = false;
    const QList<int> ids = overheadKindLikeIds(&ok);
    if (!ok) return false;
    if (ids.isEmpty()) {
        // Nobody is overhead personnel: the plain report keeps everyone.
        if (!leaveOutOverhead) s << QStringLiteral(" AND FALSE");
        return true;
    }
    QStringList texts;
    for (int id : ids)
        texts.append(QString::number(id));
    if (leaveOutOverhead)
        s << QStringLiteral(" AND (") << kindLike << QStringLiteral(" IS NULL OR ") << kindLike
          << QStringLiteral(" NOT IN (");
    else
        s << QStringLiteral(" AND ") << kindLike << QStringLiteral(" IN (");
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0) s << QStringLiteral(",");
        s.bind(ids[i]);
    }
    s << (leaveOutOverhead ? QStringLiteral("))") : QStringLiteral(")"));
    return true;
}

ReportQuery summaryQuery(Category category, SummaryVariant variant, const SummaryRules& rules, int incidentId,
                         int option, const QStringList& list, bool localOnly) {
    const CategoryCode code = categoryCode(category);
    const bool people = variant == SummaryVariant::People;
    const QString unitCost = people ? QStringLiteral("K.people") : QStringLiteral("CR.unitcost");
    const QString cost =
        people ? QStringLiteral("COALESCE(K.people * %1, 0)").arg(rules.quantity)
               : QStringLiteral("COALESCE(CR.unitcost * %1 * %2, 0)").arg(rules.quantity, rules.units);

    Statement s;
    s << QStringLiteral("SELECT I.incidentnumber AS \"IncidentNumber\", I.incidentname AS \"IncidentName\","
                        " K.direct AS \"Direct\", K.kinddesc AS \"Description\",")
      << (rules.peopleColumn ? QStringLiteral(" K.people AS \"People\",") : QString())
      << QStringLiteral(" KGR.kdescription AS \"KindLike\", KGR2.kdescription AS \"KindGroup\","
                        " CR.resdate AS \"ResDate\", ")
      << rules.quantity << QStringLiteral(" AS \"ResQuantity\", ") << unitCost
      << QStringLiteral(" AS \"ResUnitCost\", ") << rules.units << QStringLiteral(" AS \"ResUnits\", ")
      << cost << QStringLiteral(" AS \"Cost\", ") << code.code << QStringLiteral(" AS \"Code\", ")
      << code.description << QStringLiteral(" AS \"CodeDescription\"")
      << QStringLiteral(" FROM resources R JOIN incidents I ON I.incidentid = R.incidentid"
                        " JOIN l_kind K ON K.kindcode = R.kindcode"
                        " LEFT JOIN l_kindgrouprpt KGR ON KGR.kindluid = K.kindlike"
                        " LEFT JOIN l_kindgrouprpt KGR2 ON KGR2.kindluid = K.kindgroup")
      << resourceJoins(code) << QStringLiteral(" LEFT JOIN ") << costRows()
      << QStringLiteral(" CR ON CR.resourceid = R.resourceid") << costRowJoins(code);
    if (variant == SummaryVariant::Multi) {
        s << rules.multiWhere;
    } else {
        s << QStringLiteral(" WHERE I.incidentid = ");
        s.bind(incidentId);
    }
    if (category == Category::Underutilized) s << rules.underutilized;
    if (fennic::ReportDateFilter) {
        if (rules.fromStartDate) {
            s << QStringLiteral(" AND CR.resdate BETWEEN CAST(");
            s.bind(fennic::ReportStartDate);
            s << QStringLiteral(" AS date) AND CAST(");
        } else {
            s << QStringLiteral(" AND CR.resdate <= CAST(");
        }
        s.bind(fennic::ReportEndDate);
        s << QStringLiteral(" AS date)");
    }
    appendAssignment(s, code, option, list);
    if (category == Category::HomeUnit && localOnly) s << rules.localHomeUnits;
    return s.query();
}

} // namespace reportsql
} // namespace fennic
