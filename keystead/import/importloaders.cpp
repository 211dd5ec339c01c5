// Each step's loader: the incident step and the resource steps fill their two grids.

#include "keystead/import/frmimport.h"
#include "keystead/import/importparts.h"

namespace keystead {

using forms::XArray;
using namespace importparts;

void frmImport::layOutIncidentGrid() {
    layOut(grdCorvane, kLocalIncident);
}

void frmImport::LoadOutsideIncident() {
    XArray rows;
    if (!fetch(QStringLiteral(
                   "SELECT ImportIncID, UPPER(IncidentName), UPPER(IncidentNumber), UPPER(IncidentState), "
                   "to_char(StartDate, 'MM/DD/YYYY') AS StartDate FROM ImportIncident ORDER BY ImportIncID"),
               {}, rows))
        return;
    if (rows.rowCount() > 0) SendraIncID = rows.value(0, 0).toLongLong();
    outside = withBlankFront(rows);
    layOut(grdSendra, kOutsideIncident);
    grdSendra->setRowSource(m_outsideSource);
    redisplay(grdSendra);
    for (int i = 1; i <= 4; ++i)
        lblSendraIncident[i]->setText(QLatin1Char(' ') + text(outside.value(0, i + 1)));
}

void frmImport::LoadIncidentStep() {
    grdCorvane->setRowSource(m_localSource);
    // One statement, ordered, gives both the labels and the incident that receives the orders.
    XArray linked;
    if (!fetch(QStringLiteral(
                   "SELECT IncidentID, IncidentName, IncidentNumber, IncidentState, "
                   "to_char(StartDate, 'MM/DD/YYYY') FROM Incidents "
                   "WHERE ImportIncID IN (SELECT ImportIncID FROM ImportIncident) ORDER BY IncidentID"),
               {}, linked))
        return;
    if (linked.rowCount() > 0) {
        ImportStep = QStringLiteral("Matched Incident");
        for (int i = 1; i <= 4; ++i)
            lblCorvaneIncident[i]->setText(QLatin1Char(' ') + text(linked.value(0, i)));
        TargetIncidentID = linked.value(0, 0).toInt();
        forms::msgBox(QStringLiteral("A matching incident was found in Corvane.") + kProceeding);
        ChooseResourceStep();
        CopyStepStartArrays();
        return;
    }
    QVariant count;
    if (!scalar(QStringLiteral("SELECT COUNT(*) FROM Incidents"), {}, &count)) return;
    if (count.toLongLong() > 0) {
        ImportStep = QStringLiteral("Match/Add Incident");
        XArray rows;
        if (!fetch(QStringLiteral(
                       "SELECT ImportIncID, IncidentName, IncidentNumber, IncidentState, "
                       "to_char(StartDate, 'MM/DD/YYYY'), IncidentID FROM Incidents ORDER BY IncidentID"),
                   {}, rows))
            return;
        local = withColumns(rows, 2);
    } else {
        ImportStep = QStringLiteral("Add Incident");
        local.clear();
        local.redim(0, -1, 0, 7);
    }
    layOutIncidentGrid();
    redisplay(grdCorvane);
    CopyStepStartArrays();
}

void frmImport::BuildOutsideResourceGrid() {
    outside = withBlankFront(outside);
    layOut(grdSendra, kOutsideResource);
    grdSendra->column(0)->setVisible(ImportStep == QLatin1String("Manually Match/Add"));
    grdSendra->column(0)->setAlignment(forms::GridColumn::Align::Center);
}

void frmImport::BuildLocalResourceGrid() {
    if (ImportStep != QLatin1String("Add Resources")) local = withColumns(local, 2);
    layOut(grdCorvane, kLocalResource);
}

bool frmImport::loadResourceStep(const QString& step, const QString& outsideWhere, const QString& localSql,
                                 bool flagEdited, const QString& nothing, void (frmImport::*next)()) {
    ImportStep = step;
    const bool previous = step == QLatin1String("Previous Matches");
    if (!previous) ShowStep();
    grdSendra->cancelUpdate();
    grdCorvane->cancelUpdate();
    auto params = [this](const QString& sql) {
        return QVariantList(sql.count(QLatin1Char('?')), TargetIncidentID);
    };
    XArray offered;
    if (!fetch(kOutsideSelect + outsideWhere, params(outsideWhere), offered)) return false;
    if (offered.rowCount() == 0) {
        forms::msgBox(nothing + kProceeding);
        (this->*next)();
        if (previous) ShowStep();
        return true;
    }
    outside = offered;
    BuildOutsideResourceGrid();
    grdSendra->setRowSource(m_outsideSource);
    redisplay(grdSendra);
    XArray rows;
    if (!fetch(localSql, params(localSql), rows)) return false;
    local = rows;
    if (local.columnCount() == 0) local.redim(0, -1, 0, 10);
    BuildLocalResourceGrid();
    if (flagEdited)
        for (int r = 0; r < local.rowCount(); ++r)
            local.setValue(r, flagColumn(), QStringLiteral("E"));
    grdCorvane->setRowSource(m_localSource);
    redisplay(grdCorvane);
    if (previous) ShowStep();
    CopyStepStartArrays();
    return true;
}

void frmImport::LoadPreviousMatchesStep() {
    loadResourceStep(
        QStringLiteral("Previous Matches"),
        QStringLiteral(
            "WHERE ir.RootRequestFlag = 1 AND ir.ImportResID IN (SELECT ImportResID FROM Resources WHERE "
            "IncidentID = ?) OR ir.RequestNumber LIKE 'O%' AND ir.ImportResID IN (SELECT ImportResID FROM "
            "Resources WHERE IncidentID = ?) ORDER BY ir.ImportResID"),
        QStringLiteral("SELECT r.ImportResID, ") + kLocalColumns +
            QStringLiteral(
                "FROM Resources r LEFT JOIN L_Kind k ON k.KindCode = r.KindCode WHERE r.IncidentID = ? "
                "AND r.ImportResID IN (SELECT ImportResID FROM ImportResources) "
                "ORDER BY r.ImportResID, r.ResourceID"),
        false, QStringLiteral("There are no previous matches."), &frmImport::LoadValidateMatches1Step);
}

void frmImport::LoadValidateMatches1Step() {
    loadResourceStep(
        QStringLiteral("Validate Matches 1"), pairsWhere("="),
        QStringLiteral("SELECT ir.ImportResID, ") + kLocalColumns +
            QStringLiteral("FROM Resources r INNER JOIN ImportResources ir ON r.RequestNumber = "
                           "ir.RequestNumber AND r.Name = ir.Name "
                           "LEFT JOIN L_Kind k ON k.KindCode = r.KindCode WHERE r.IncidentID = ? "
                           "AND r.ImportResID NOT IN (SELECT ImportResID FROM ImportResources) "
                           "ORDER BY UPPER(LEFT(r.RequestNumber, 1)), f_SortRequestNumber(r.RequestNumber), "
                           "ir.ImportResID, r.ResourceID"),
        true, QStringLiteral("There are no matches by request number and name."),
        &frmImport::LoadValidateMatches2Step);
}

void frmImport::LoadValidateMatches2Step() {
    loadResourceStep(
        QStringLiteral("Validate Matches 2"), pairsWhere("<>"),
        QStringLiteral("SELECT ir.ImportResID, ") + kLocalColumns +
            QStringLiteral("FROM Resources r INNER JOIN ImportResources ir ON r.RequestNumber = "
                           "ir.RequestNumber AND r.Name <> ir.Name AND r.ImportResID <> ir.ImportResID "
                           "LEFT JOIN L_Kind k ON k.KindCode = r.KindCode WHERE r.IncidentID = ? "
                           "ORDER BY UPPER(LEFT(r.RequestNumber, 1)), f_SortRequestNumber(r.RequestNumber), "
                           "ir.ImportResID, r.ResourceID"),
        true, QStringLiteral("There are no matches by request number."), &frmImport::LoadManualMatchStep);
}

void frmImport::LoadManualMatchStep() {
    const QString linked =
        QStringLiteral("(SELECT ImportResID FROM Resources WHERE NOT ImportResID IS NULL AND NOT "
                       "ImportResID = 0 AND IncidentID = ?)");
    loadResourceStep(
        QStringLiteral("Manually Match/Add"),
        QStringLiteral("WHERE ir.RootRequestFlag = 1 AND ir.ImportResID NOT IN ") + linked +
            QStringLiteral(" OR ir.RequestNumber LIKE 'O%' AND ir.ImportResID NOT IN ") + linked +
            QLatin1Char(' ') + kOfferedByOrder,
        QStringLiteral("SELECT r.ImportResID, ") + kLocalColumns +
            QStringLiteral("FROM Resources r LEFT JOIN L_Kind k ON k.KindCode = r.KindCode "
                           "WHERE r.IncidentID = ? AND r.ImportResID = 0 "
                           "ORDER BY UPPER(LEFT(r.RequestNumber, 1)), f_SortRequestNumber(r.RequestNumber), "
                           "r.ResourceID"),
        false, QStringLiteral("There are no resources that do not match."), &frmImport::FinishImport);
}

void frmImport::LoadAddResourcesStep() {
    ImportStep = QStringLiteral("Add Resources");
    grdSendra->cancelUpdate();
    grdCorvane->cancelUpdate();
    XArray offered;
    if (!fetch(kOutsideSelect +
                   QStringLiteral("WHERE ir.RootRequestFlag = 1 OR ir.RequestNumber LIKE 'O%' ") +
                   kOfferedByOrder,
               {}, offered))
        return;
    outside = offered;
    if (outside.columnCount() == 0) outside.redim(0, -1, 0, 9);
    BuildOutsideResourceGrid();
    grdSendra->setRowSource(m_outsideSource);
    redisplay(grdSendra);
    EmptyLocalGrid();
    CopyStepStartArrays();
    widen(grdCorvane, 13);
    BuildLocalResourceGrid();
    grdCorvane->setRowSource(m_localSource);
    redisplay(grdCorvane);
}

} // namespace keystead
