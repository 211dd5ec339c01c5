#include "lurrawizard/convert.h"

#include "lurrawizard/texts.h"

namespace lurra {

const QList<QPair<QString, QString>>& identityTables() {
    static const QList<QPair<QString, QString>> tables{
        {QStringLiteral("203_Assignments"), QStringLiteral("ID")},
        {QStringLiteral("203_Template"), QStringLiteral("TemplateID")},
        {QStringLiteral("204_Com"), QStringLiteral("ID")},
        {QStringLiteral("204_Resources"), QStringLiteral("ResourcesID")},
        {QStringLiteral("204_Template"), QStringLiteral("TemplateID")},
        {QStringLiteral("205_Channels"), QStringLiteral("ID")},
        {QStringLiteral("206_Medical"), QStringLiteral("ID")},
        {QStringLiteral("220_Helicopters"), QStringLiteral("HelicoptersID")},
        {QStringLiteral("220_PersFreq"), QStringLiteral("PersFreqID")},
        {QStringLiteral("220_Task"), QStringLiteral("TaskID")},
        {QStringLiteral("ICS202"), QStringLiteral("FormID")},
        {QStringLiteral("ICS203"), QStringLiteral("FormID")},
        {QStringLiteral("ICS204"), QStringLiteral("FormID")},
        {QStringLiteral("ICS205"), QStringLiteral("FormID")},
        {QStringLiteral("ICS206"), QStringLiteral("FormID")},
        {QStringLiteral("ICS220"), QStringLiteral("FormID")},
        {QStringLiteral("MasterFrequency"), QStringLiteral("ID")},
        {QStringLiteral("Shift"), QStringLiteral("ShiftID")},
    };
    return tables;
}

namespace {

bool stopped(Context& context, const QString& error) {
    context.lastErrorText = error;
    context.logMerge(QStringLiteral("Error, merge stopped, ") + context.currentStep);
    context.logMerge(QStringLiteral("Error is ") + context.lastErrorText);
    return false;
}

} // namespace

bool removeIdentityColumn(Context& context, Sql& owner, const QString& table, const QString& column) {
    const QString t = q(table), c = q(column), c2 = q(column + QStringLiteral("_2"));
    if (!owner.exec(QStringLiteral("ALTER TABLE %1 ADD %2 INT").arg(t, c2))) return false;
    if (!owner.exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, c2, c))) return false;
    const auto keys =
        owner.rows(QStringLiteral("SELECT conname::text FROM pg_constraint WHERE conrelid = ?::regclass "
                                  "AND contype = 'p'"),
                   {t});
    if (!keys) return false;
    for (const QVariantList& k : *keys)
        if (!owner.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(t, q(k.value(0).toString()))))
            return false;
    if (!owner.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, c))) return false;
    if (!owner.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(t, c2, c))) return false;
    context.logMerge(QStringLiteral(" - Removing Identify Column ") + column + QStringLiteral(" For Table ") +
                         table,
                     true);
    return true;
}

bool convertTraineeToBit(Sql& a) {
    // The table's writer keeps "T" for a trainee and an empty text otherwise.
    return a.exec(
        QStringLiteral("UPDATE quals SET trainee = CASE WHEN upper(trainee) = 'T' THEN 'T' ELSE '' END"));
}

bool syncStandardKinds(Sql& a, Sql& b) {
    const auto codes = a.rows(QStringLiteral("SELECT kindcode FROM l_kind WHERE standard = 0"));
    if (!codes) return false;
    for (const QVariantList& row : *codes) {
        const QString code = row.value(0).toString();
        if (code.trimmed().isEmpty()) continue;
        const auto found = b.scalar(
            QStringLiteral("SELECT count(*) FROM l_kind WHERE kindcode = ? AND standard = 1"), {code});
        if (!found) return false;
        if (found->toLongLong() > 0 &&
            !a.exec(QStringLiteral("UPDATE l_kind SET standard = 1 WHERE kindcode = ?"), {code}))
            return false;
    }
    return true;
}

bool preConvertWorkDatabase(Context& context, Sql& owner, Sql& a, Sql& b) {
    context.currentStep = QStringLiteral("Pre Conversion of Work Database");
    context.logMerge(QStringLiteral("Applying Pre Conversions To Work Database..."));
    auto run = [&]() -> bool {
        for (const auto& [table, column] : identityTables())
            if (!removeIdentityColumn(context, owner, table, column)) return false;
        context.logMerge(QStringLiteral(" - Removed Identify Columns On Tables"), true);
        if (!owner.exec(QStringLiteral("ALTER TABLE resources RENAME COLUMN rrdate TO mobdate")))
            return false;
        context.logMerge(QStringLiteral(" - Renamed Resource.RRDate to MobDate"), true);
        if (!convertTraineeToBit(a)) return false;
        context.logMerge(QStringLiteral(" - Converted Quals.Trainee To BIT DataType"), true);
        return syncStandardKinds(a, b);
    };
    if (run()) return true;
    QString error = owner.error();
    if (error.isEmpty()) error = a.error();
    if (!b.error().isEmpty() && a.error().isEmpty() && owner.error().isEmpty()) error = b.error();
    return stopped(context, error);
}

bool convertRequestNumbers(Sql& merged) {
    const auto rows =
        merged.rows(QStringLiteral("SELECT resourceid, requestnumber, originalorderrequest FROM resources"));
    if (!rows) return false;
    for (const QVariantList& row : *rows) {
        const qint64 id = row.value(0).toLongLong();
        const QVariant request = row.value(1), original = row.value(2);
        if (!request.isNull()) {
            const QString f = formatRequestNumber(request.toString());
            if (f != request.toString() &&
                !merged.exec(QStringLiteral("UPDATE resources SET requestnumber = ? WHERE resourceid = ?"),
                             {f, id}))
                return false;
            if (!merged.exec(QStringLiteral("UPDATE persons SET requestnumber = ? WHERE resourceid = ?"),
                             {f, id}))
                return false;
        }
        if (!original.isNull()) {
            const QString g = formatRequestNumber(original.toString());
            if (g != original.toString() &&
                !merged.exec(
                    QStringLiteral("UPDATE resources SET originalorderrequest = ? WHERE resourceid = ?"),
                    {g, id}))
                return false;
        }
    }
    return true;
}

bool fillAdminOffices(Sql& merged) {
    const auto count = merged.scalar(QStringLiteral("SELECT COUNT(*) FROM adminoffice"));
    if (!count) return false;
    if (count->toLongLong() != 0) return true;
    if (!merged.exec(
            QStringLiteral("INSERT INTO adminoffice (adminofficeid,name,addr1,addr2,city,state,zip) "
                           "SELECT incidentid,adminname,adminaddr1,adminaddr2,admincity,adminstate,adminzip "
                           "FROM incidents")))
        return false;
    return merged.exec(
        QStringLiteral("UPDATE agreement SET adminofficeid = contractor.incidentid FROM contractor "
                       "WHERE contractor.contractorid = agreement.contractorid"));
}

bool updateKindCodes(Sql& merged) {
    static const QList<QPair<QStringList, QString>> renames{
        {{"AAGS"}, "ATGS"},
        {{"AERO"}, "AOBS"},
        {{"BURL"}, "BAEL"},
        {{"BURS"}, "BAES"},
        {{"CARP"}, "THSP"},
        {{"CCOO"}, "COCO"},
        {{"CVH"}, "SV"},
        {{"DOZI"}, "DZIA"},
        {{"FLET"}, "FLEC"},
        {{"FLRS"}, "FALT"},
        {{"HCIN"}, "HCI1"},
        {{"HCSN"}, "HCS4"},
        {{"HECP"}, "HECM"},
        {{"HEL4"}, "HELU"},
        {{"HEM1", "HEM2", "HEM3", "HEMC", "HEMG"}, "HCWN"},
        {{"HRCK"}, "HERS"},
        {{"INFS"}, "IRFS"},
        {{"INHD"}, "INDI"},
        {{"IR"}, "IRF"},
        {{"IRRC"}, "IRCR"},
        {{"MOT"}, "LODG"},
        {{"PCK1"}, "PACK"},
        {{"OTHR", "RXCM", "RXHS", "RXW1", "RXW2"}, "THSP"},
        {{"SED"}, "AUTO"},
        {{"STPS"}, "SFPS"},
        {{"SUB"}, "SUV"},
        {{"TESP"}, "TOOL"},
        {{"TPLI"}, "TPIA"},
        {{"TR"}, "TRAN"},
        {{"TRAI"}, "VNTR"},
        {{"TRPS"}, "TPOP"},
        {{"WHFL"}, "WHMG"},
        {{"WHSE"}, "WHHR"},
    };
    for (const char* table :
         {"Persons", "PersonsPost", "Projection", "Quals", "QuickStats", "ReportRecords", "Resources"}) {
        for (const auto& [olds, code] : renames) {
            QVariantList params{code};
            QStringList conditions;
            for (const QString& old : olds) {
                conditions << QStringLiteral("kindcode = ?");
                params << old;
            }
            if (!merged.exec(QStringLiteral("UPDATE %1 SET kindcode = ? WHERE %2")
                                 .arg(q(QString::fromLatin1(table)), conditions.join(QLatin1String(" OR "))),
                             params))
                return false;
        }
    }
    return true;
}

bool postConvertFinalDatabase(Context& context, Sql& merged) {
    context.currentStep = QStringLiteral("Post Merge Conversion of Final Database");
    context.logMerge(QStringLiteral("Applying Post Conversions To Final Database..."));
    auto run = [&]() -> bool {
        if (!convertRequestNumbers(merged)) return false;
        context.logMerge(QStringLiteral(" - Converted Request Numbers To Sendra Format"), true);
        // Only a person with a leader's id is a leader: 0 marks a non-leader.
        if (!merged.exec(QStringLiteral("UPDATE persons SET leader = 1 WHERE leaderid > 0"))) return false;
        context.logMerge(QStringLiteral(" - Set Persons.leader"), true);
        if (!fillAdminOffices(merged)) return false;
        context.logMerge(QStringLiteral(" - Added Values To AdminOffice if Needed"), true);
        if (!updateKindCodes(merged)) return false;
        context.logMerge(QStringLiteral(" - Updated KindCodes"), true);
        return true;
    };
    return run() || stopped(context, merged.error());
}

} // namespace lurra
