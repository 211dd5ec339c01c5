#include "fennic/daily/frmprojection.h"

#include "corvane/nextnumber.h"
#include "fennic/daily/clsdaily.h"
#include "fennic/daily/projectionreports.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/sortfilter.h"
#include "platform/ado/ado.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/forms.h"
#include "platform/forms/textfit.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>

#include <cmath>

namespace fennic {

namespace {

const QString kProjectionCaption = QStringLiteral("Projections");
const QString kSplitSection = QStringLiteral("SPLIT");
const QString kGroupSql = QStringLiteral("SELECT * FROM ProjectionGroup ");
const QString kDaySql = QStringLiteral(
    "SELECT ProjectionId, ProjectionDate, Quantity, AverageCost, People, ProjectionType FROM projection "
    "WHERE projectiongroupid = ? AND kindcode = ? AND projectiontype IN ('D', 'S') ORDER BY ProjectionDate");
// Designed sizes, twips.
constexpr int kSplitterHeight = 45;
constexpr int kPanelHeight = 810;

void tellProjection(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, kProjectionCaption);
}

// A whole number of a cell, halves to even; 0 for what is no number.
int wholeOf(const QVariant& v) {
    const double d = vb::Val(v.toString());
    return static_cast<int>(std::nearbyint(d));
}

void markCurrentSelected(forms::Grid* grid) {
    grid->clearSelectedRows();
    if (grid->row() >= 0 && grid->row() < grid->rowCount()) grid->selectBookmark(grid->bookmark());
}

QPushButton* panelButton(QWidget* parent, const char* name, const QString& caption) {
    return forms::named(new QPushButton(caption, parent), QString::fromLatin1(name));
}

} // namespace

frmProjection::frmProjection(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmProjection"));
    forms::setTag(this, QStringLiteral("Projection"));
    setWindowTitle(kProjectionCaption);
    build();
    Form_Load();
}

frmProjection::~frmProjection() = default;

void frmProjection::build() {
    resize(forms::twipsToPixels(QSize(10800, 10200), this));
    buildGrids();
    buildPanel();
}

void frmProjection::buildGrids() {
    dtaProjectionGroup = forms::named(new forms::DataControl(this), QStringLiteral("dtaProjectionGroup"));
    dtaProjection = forms::named(new forms::DataControl(this), QStringLiteral("dtaProjection"));
    for (forms::DataControl* d : {dtaProjectionGroup, dtaProjection})
        d->hide();

    forms::Grid* g = forms::named(new forms::Grid(this), QStringLiteral("tdbGridProjectionGroup"));
    tdbGridProjectionGroup = g;
    forms::setTag(g, QStringLiteral("ProjectionGroup"));
    g->setCaption(QStringLiteral("Projection (Enter projection information.  First Day Usually = Tomorrow)"));
    g->setRowSource(dtaProjectionGroup->rows());
    g->addColumn(QStringLiteral("ProjectionGroupId"), QStringLiteral("ProjectionGroupId"))->setVisible(false);
    g->addColumn(QStringLiteral("Incident"), QStringLiteral("IncidentId"))->setWidth(1500);
    forms::GridColumn* first =
        g->addColumn(QStringLiteral("First Day of Projection"), QStringLiteral("StartDate"));
    first->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    first->setWidth(2200);
    g->addColumn(QStringLiteral("Days"), QStringLiteral("Days"))->setWidth(700);
    g->addColumn(QStringLiteral("Projection Name"), QStringLiteral("Description"))->setWidth(3600);
    g->setAllowAddNew(true);
    g->setAllowDelete(true);
    g->setAllowUpdate(true);

    forms::Grid* h = forms::named(new forms::Grid(this), QStringLiteral("tdbGridProjectionHead"));
    tdbGridProjectionHead = h;
    forms::setTag(h, QStringLiteral("ProjectionHead"));
    h->setCaption(QStringLiteral("Summary of Projection Kinds (Click line to see resource detail)"));
    m_head.redim(0, -1, 0, 6);
    m_headRows = new forms::ArrayRowSource(&m_head, this);
    m_headRows->setFieldNames({QStringLiteral("ProjectionId"), QStringLiteral("ProjectionGroupID"),
                               QStringLiteral("KindCode"), QStringLiteral("Quantity"),
                               QStringLiteral("AverageCost"), QStringLiteral("TotalCost"),
                               QStringLiteral("People")});
    h->setRowSource(m_headRows);
    h->addColumn(QStringLiteral("ProjectionId"))->setVisible(false);
    h->addColumn(QStringLiteral("ProjectionGroupID"))->setVisible(false);
    h->addColumn(QStringLiteral("Kind"))->setWidth(900);
    h->addColumn(QStringLiteral("Quantity"))->setWidth(1000);
    for (const char* money : {"Average Cost", "Total Cost"}) {
        forms::GridColumn* c = h->addColumn(QString::fromLatin1(money));
        c->setNumberFormat(QStringLiteral("Currency"));
        c->setAlignment(forms::GridColumn::Align::Right);
        c->setWidth(1500);
    }
    h->addColumn(QStringLiteral("People"))->setWidth(900);
    h->setAllowAddNew(false);
    h->setAllowDelete(false);

    forms::Grid* d = forms::named(new forms::Grid(this), QStringLiteral("tdbGridProjection"));
    tdbGridProjection = d;
    forms::setTag(d, QStringLiteral("Projection"));
    d->setCaption(QStringLiteral(
        "Projection Detail For Selected Kind (Change quantities to change projected dollars)"));
    d->setRowSource(dtaProjection->rows());
    d->addColumn(QStringLiteral("ProjectionId"), QStringLiteral("ProjectionId"))->setVisible(false);
    forms::GridColumn* day = d->addColumn(QStringLiteral("Date"), QStringLiteral("ProjectionDate"));
    day->setNumberFormat(QStringLiteral("mm/dd/yyyy"));
    day->setWidth(1300);
    d->addColumn(QStringLiteral("Quantity"), QStringLiteral("Quantity"))->setWidth(1000);
    d->addColumn(QStringLiteral("People"), QStringLiteral("People"))->setWidth(1000);
    d->setAllowAddNew(false);
    d->setAllowDelete(false);

    // The bars between the grids: dragged with the mouse, dropped on a grid.
    for (QFrame** bar : {&Splitter, &Splitter2}) {
        *bar = forms::named(new QFrame(this),
                            bar == &Splitter ? QStringLiteral("Splitter") : QStringLiteral("Splitter2"));
        forms::setTag(*bar, (*bar)->objectName());
        (*bar)->setAutoFillBackground(true);
        QPalette p = (*bar)->palette();
        p.setColor(QPalette::Window, Qt::black);
        (*bar)->setPalette(p);
        (*bar)->setCursor(Qt::SizeVerCursor);
        forms::setDragMode(*bar, forms::DragMode::Automatic);
        forms::setDragIcon(*bar, QCursor(Qt::SizeVerCursor));
    }
    for (forms::Grid* grid : {g, h, d})
        forms::onDragDrop(
            grid, [this, grid](const forms::Drag& drag, double, double y) { SplitterDrop(grid, drag, y); });

    connect(g, &forms::Grid::beforeColUpdate, this,
            [this](forms::ColumnUpdate& u) { GroupBeforeColUpdate(u); });
    connect(g, &forms::Grid::afterInsert, this, [this] { CreateProjectionRows(); });
    connect(g, &forms::Grid::beforeDelete, this, [this](bool& cancel) {
        // The row's projection goes with its rows in one step; the grid deletes nothing itself.
        cancel = true;
        const QVariant id = tdbGridProjectionGroup->column(kGroupId)->value();
        if (!id.isNull()) mlProjectionGroupId = id.toInt();
        cmdDelete_Click();
    });
    connect(g, &forms::Grid::afterDelete, this, [this] { ConnectDataControl(dtaProjection); });
    connect(g, &forms::Grid::rowColChange, this, [this](int, int) {
        if (!m_loading) GroupRowChanged();
    });
    connect(h, &forms::Grid::beforeColUpdate, this,
            [this](forms::ColumnUpdate& u) { HeadBeforeColUpdate(u); });
    connect(h, &forms::Grid::rowColChange, this, [this, h](int lastRow, int) {
        if (m_loading) return;
        const quint64 failures = ReadFailures();
        LoadProjectionDays();
        if (ReadFailures() == failures || lastRow < 0 || lastRow == h->row()) return;
        // A kind whose days could not be read is not picked: the days shown stay its own.
        m_loading = true;
        h->setRow(lastRow);
        m_loading = false;
        SetDaySource();
        markCurrentSelected(h);
        // The click selects its row once this returns.
        QTimer::singleShot(0, h, [h] { markCurrentSelected(h); });
    });
    connect(d, &forms::Grid::beforeColUpdate, this,
            [this](forms::ColumnUpdate& u) { DayBeforeColUpdate(u); });
    connect(d, &forms::Grid::afterColUpdate, this, [this](int) { tdbGridProjection->update(); });
    connect(d, &forms::Grid::afterUpdate, this, [this] { DayAfterUpdate(); });
    connect(d, &forms::Grid::mouseUp, this,
            [this](int, int, double, double) { markCurrentSelected(tdbGridProjection); });
    connect(d, &forms::Grid::colResize, this, [this](int) { PlaceFrames(); });
}

void frmProjection::buildPanel() {
    picForm = forms::named(new QWidget(this), QStringLiteral("picForm"));
    chkFlowDown =
        forms::named(new QCheckBox(QStringLiteral("Flow Down"), picForm), QStringLiteral("chkFlowDown"));
    chkFlowDown->setChecked(true);
    forms::placeTwips(chkFlowDown, 120, 75, 1500, 285);
    cmdExit = panelButton(picForm, "cmdExit", QStringLiteral("Close"));
    forms::placeTwips(cmdExit, 120, 405, 975, 345);
    cmdDelete = panelButton(picForm, "cmdDelete", QStringLiteral("&Delete"));
    forms::placeTwips(cmdDelete, 1155, 405, 975, 345);
    cmdSortFilter = panelButton(picForm, "cmdSortFilter", QStringLiteral("Sort/&Filter"));
    forms::placeTwips(cmdSortFilter, 2190, 405, 1200, 345);
    cmdUpdate = panelButton(picForm, "cmdUpdate", QStringLiteral("Update Projection w/Current Days Costs"));
    forms::placeTwips(cmdUpdate, 3450, 405, 4500, 345);
    auto* caption = new QLabel(QStringLiteral("Projection"), picForm);
    forms::placeTwips(caption, 1740, 90, 900, 285);
    // A long incident number and description end in an ellipsis, the whole text its tooltip.
    lblValue = forms::named(new forms::ElidedLabel(picForm), QStringLiteral("lblValue"));
    lblValue->setAutoFillBackground(true);
    QPalette white = lblValue->palette();
    white.setColor(QPalette::Window, Qt::white);
    lblValue->setPalette(white);
    lblValue->setFrameShape(QFrame::Box);
    forms::placeTwips(lblValue, 2640, 60, 5310, 300);

    fraGraph = forms::named(new QGroupBox(QStringLiteral("Graphs"), this), QStringLiteral("fraGraph"));
    forms::placeTwips(fraGraph, 5000, 5400, 2055, 1095);
    optGraph[0] = forms::named(new QRadioButton(QStringLiteral("Cost By Date"), fraGraph),
                               QStringLiteral("optGraph"), 0);
    optGraph[1] = forms::named(new QRadioButton(QStringLiteral("Total Proj. Cost"), fraGraph),
                               QStringLiteral("optGraph"), 1);
    optGraph[0]->setChecked(true);
    forms::placeTwips(optGraph[0], 120, 240, 1800, 255);
    forms::placeTwips(optGraph[1], 120, 480, 1800, 255);
    cmdGraph = panelButton(fraGraph, "cmdGraph", QStringLiteral("&Graph"));
    forms::placeTwips(cmdGraph, 120, 750, 1000, 300);

    fraReports = forms::named(new QGroupBox(QStringLiteral("Reports"), this), QStringLiteral("fraReports"));
    forms::placeTwips(fraReports, 5000, 6600, 2055, 1335);
    const char* reports[] = {"Projection", "Weekly (Proj)", "Total Costs"};
    for (int i = 0; i < 3; ++i) {
        optReport[i] = forms::named(new QRadioButton(QString::fromLatin1(reports[i]), fraReports),
                                    QStringLiteral("optReport"), i);
        forms::placeTwips(optReport[i], 120, 240 + 240 * i, 1800, 255);
    }
    optReport[0]->setChecked(true);
    cmdPrint = panelButton(fraReports, "cmdPrint", QStringLiteral("&Print"));
    forms::placeTwips(cmdPrint, 120, 990, 855, 300);
    cmdPreview = panelButton(fraReports, "cmdPreview", QStringLiteral("P&review"));
    forms::placeTwips(cmdPreview, 1035, 990, 900, 300);

    fraUpdate = forms::named(new QGroupBox(QStringLiteral("Update Projection Options"), this),
                             QStringLiteral("fraUpdate"));
    forms::placeTwips(fraUpdate, 7200, 5400, 2295, 1335);
    auto* days = new QLabel(QStringLiteral("Change Projection Days"), fraUpdate);
    forms::placeTwips(days, 120, 270, 2000, 255);
    txtDays = forms::named(new QLineEdit(fraUpdate), QStringLiteral("txtDays"));
    forms::placeTwips(txtDays, 120, 540, 735, 315);
    cmdRun = panelButton(fraUpdate, "cmdRun", QStringLiteral("Run Update"));
    forms::placeTwips(cmdRun, 120, 930, 1000, 300);
    cmdCancel = panelButton(fraUpdate, "cmdCancel", QStringLiteral("Cancel Update"));
    forms::placeTwips(cmdCancel, 1170, 930, 1050, 300);
    fraUpdate->hide();
    // The panels stand over the day grid and paint their own background.
    for (QWidget* panel : {static_cast<QWidget*>(fraGraph), static_cast<QWidget*>(fraReports),
                           static_cast<QWidget*>(fraUpdate)})
        panel->setAutoFillBackground(true);

    // The preview button is the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { cmdPreview_Click(); });

    connect(chkFlowDown, &QCheckBox::clicked, this, [this] { mbFlowDown = !mbFlowDown; });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSortFilter, &QPushButton::clicked, this, [this] { ShowSortFilter(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdGraph, &QPushButton::clicked, this, [this] { cmdGraph_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
}

void frmProjection::Form_Load() {
    m_loading = true;
    SetSortColumns();
    clsTrueGrid::instance().SetProperties(this);
    mclsSort.SetSortList(tdbGridProjectionGroup->sortText());
    msOrderBy = mclsSort.SortCriteria();
    LoadIncidentValueItems();
    dtaProjectionGroup->setRecordSource(kGroupSql + QStringLiteral("ORDER BY StartDate"));
    ConnectDataControl(dtaProjectionGroup);
    tdbGridProjectionGroup->rebind();

    const double split = vb::Val(Settings().GetString(kSplitSection, QStringLiteral("ProjectionSplitter")));
    if (split > 0) m_groupHeight = static_cast<int>(split);
    const double split2 = vb::Val(Settings().GetString(kSplitSection, QStringLiteral("ProjectionSplitter2")));
    if (split2 > 0) m_headHeight = static_cast<int>(split2) - (m_groupHeight + kSplitterHeight);
    mbFlowDown = true;
    chkFlowDown->setChecked(true);
    SetNumericOnly(txtDays);
    m_loading = false;
    Layout();
    if (tdbGridProjectionGroup->rowCount() > 0) {
        tdbGridProjectionGroup->setRow(0);
        GroupRowChanged();
    }
}

void frmProjection::SetSortColumns() {
    if (mclsSort.ListCount() != -1) return;
    // The incident's number, read from incidents: the group row holds only the id.
    mclsSort.AddColumn(QStringLiteral("Incident Num"),
                       QStringLiteral("(SELECT i.IncidentNumber FROM Incidents i WHERE i.IncidentId = "
                                      "ProjectionGroup.IncidentId)"),
                       false);
    mclsSort.AddColumn(QStringLiteral("Start Date"), QStringLiteral("StartDate"), false, true);
    mclsSort.AddColumn(QStringLiteral("Days"), QStringLiteral("Days"), true);
    mclsSort.AddColumn(QStringLiteral("Projection Name"), QStringLiteral("Description"), false);
}

void frmProjection::LoadIncidentValueItems() {
    const ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral("SELECT IncidentNumber, IncidentId FROM Incidents ORDER BY IncidentNumber"));
    forms::GridColumn* c = tdbGridProjectionGroup->column(kGroupIncident);
    std::vector<forms::ValueItem> items;
    if (!rs) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
    } else {
        for (; !rs->Eof(); rs->MoveNext())
            items.push_back({rs->Value(1), rs->Value(0).toString().trimmed()});
    }
    c->setValueItems(std::move(items));
    c->setValueItemsAsList(true);
    c->setTranslate(true);
}

void frmProjection::RefreshDisplay() {
    forms::Hourglass wait;
    dtaProjectionGroup->setRecordSource(kGroupSql + msWhere + msOrderBy, msWhereParameters);
    ConnectDataControl(dtaProjectionGroup);
    tdbGridProjectionGroup->rebind();
}

void frmProjection::ReloadGroups() {
    const qint32 keep = mlProjectionGroupId;
    m_loading = true;
    ConnectDataControl(dtaProjectionGroup);
    tdbGridProjectionGroup->rebind();
    forms::Grid* g = tdbGridProjectionGroup;
    int row = -1;
    for (int r = 0; r < g->rowCount() && row < 0; ++r)
        if (keep > 0 && g->cellValue(r, kGroupId).toInt() == keep) row = r;
    if (row >= 0) g->setRow(row);
    m_loading = false;
    if (row >= 0 || g->rowCount() > 0) GroupRowChanged();
}

void frmProjection::GroupRowChanged() {
    forms::Grid* g = tdbGridProjectionGroup;
    markCurrentSelected(g);
    const QVariant id = g->column(kGroupId)->value();
    if (!id.isNull() && !id.toString().trimmed().isEmpty()) mlProjectionGroupId = id.toInt();
    const QString first = g->column(kGroupStartDate)->text();
    if (!first.trimmed().isEmpty()) msFirstDay = first;
    LoadProjectionHead(mlProjectionGroupId);
    ShowCurrentProjection();
}

void frmProjection::ShowCurrentProjection() {
    forms::Grid* g = tdbGridProjectionGroup;
    if (g->column(kGroupIncident)->text().isEmpty()) return;
    lblValue->setText(QStringList({g->column(kGroupIncident)->text(), g->column(kGroupStartDate)->text(),
                                   g->column(kGroupDays)->text(), g->column(kGroupName)->text()})
                          .join(QLatin1Char(' ')));
}

void frmProjection::LoadProjectionHead(qint32 projectionGroupId) {
    m_loading = true;
    m_head.redim(0, -1, 0, 6);
    const ado::RecordsetPtr rs = OpenRecordset(
        QStringLiteral(
            "SELECT ProjectionId, ProjectionGroupId, KindCode, Quantity, AverageCost, "
            "CAST(Quantity AS numeric) * AverageCost AS TotalCost, People FROM projection "
            "WHERE projectiongroupid = ? AND projectiontype = 'H' AND kindcode <> 'SPT' ORDER BY KindCode"),
        {projectionGroupId});
    if (!rs) {
        ShowAppError(appErrorOf(DbConnection()->Errors()));
    } else {
        int n = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            m_head.redim(0, n, 0, 6);
            for (int c = 0; c < 7; ++c)
                m_head.setValue(n, c, rs->Value(c));
            ++n;
        }
    }
    m_headRows->reload();
    tdbGridProjectionHead->rebind();
    if (m_head.rowCount() > 0) tdbGridProjectionHead->setRow(0);
    m_loading = false;
    LoadProjectionDays();
}

void frmProjection::LoadProjectionDays() {
    markCurrentSelected(tdbGridProjectionHead);
    SetDaySource();
    ConnectDataControl(dtaProjection);
    tdbGridProjection->rebind();
}

void frmProjection::SetDaySource() {
    forms::Grid* h = tdbGridProjectionHead;
    const QString kind = h->row() >= 0 && h->row() < h->rowCount() ? h->column(kHeadKind)->text() : QString();
    const QVariant group =
        h->row() >= 0 && h->row() < h->rowCount() ? h->column(kHeadGroupId)->value() : QVariant(0);
    dtaProjection->setRecordSource(kDaySql, {group.toInt(), kind});
}

void frmProjection::GroupBeforeColUpdate(forms::ColumnUpdate& u) {
    forms::Grid* g = tdbGridProjectionGroup;
    const QVariant key = g->column(kGroupId)->value();
    if (key.isNull() || key.toString().trimmed().isEmpty()) {
        try {
            mlNewProjectionGroupId = corvane::GetNextNumber(DbConnection(), QStringLiteral("PROJECTIONGROUP"),
                                                            {}, corvane::kNarrowFieldName);
            g->setColumnValue(kGroupId, mlNewProjectionGroupId);
        } catch (const vb::Error& e) {
            ShowAppError({e.number(), e.description(), QStringLiteral("Fennic")});
        }
        g->setColumnValue(kGroupStartDate, vb::Today().date().addDays(1));
    }
    if (u.column != kGroupStartDate || u.newValue.typeId() == QMetaType::QDate) return;
    const QString fixed = FixDateEntry(u.newValue.toString());
    const std::optional<QDate> day = ReadDate(fixed);
    if (!fixed.trimmed().isEmpty() && !day) {
        forms::msgBox(QStringLiteral("Invalid Date (") + fixed + QStringLiteral(") In Column ") +
                          g->column(kGroupStartDate)->caption(),
                      forms::Buttons::OK, forms::Icon::None, kProjectionCaption);
    }
    u.newValue = day ? QVariant(*day) : QVariant();
}

void frmProjection::CreateProjectionRows() {
    const qint32 id = mlNewProjectionGroupId;
    {
        forms::Hourglass wait;
        // The rows take a while: the status line says so before the procedure starts.
        SetStatus(QStringLiteral("Saving Projection..."));
        if (forms::StatusBar* bar = StatusBarOf()) bar->repaint();
        RunProjectionManager(id, QStringLiteral("INSERT"));
        // Shows the new projection: its kinds and the first kind's days.
        mlProjectionGroupId = id;
        ReloadGroups();
        ShowCurrentProjection();
    }
    SetStatus(windowTitle());
}

bool frmProjection::RunProjectionManager(qint32 projectionGroupId, const QString& type) {
    const ado::ConnectionPtr c = DbConnection();
    ado::Command command;
    command.SetActiveConnection(c);
    command.SetCommandText(QStringLiteral("usp_projection_manager"));
    command.SetCommandType(ado::CommandType::StoredProc);
    command.Parameters().Append(
        command.CreateParameter(QStringLiteral("pProjectiongroupid"), ado::DataType::Integer,
                                ado::ParameterDirection::Input, 0, projectionGroupId));
    command.Parameters().Append(command.CreateParameter(QStringLiteral("pType"), ado::DataType::VarChar,
                                                        ado::ParameterDirection::Input,
                                                        type.size() > 6 ? 20 : 10, type));
    if (command.Execute()) return true;
    ShowAppError(c ? appErrorOf(c->Errors()) : AppError{});
    return false;
}

void frmProjection::HeadBeforeColUpdate(forms::ColumnUpdate& u) {
    if (u.column != kHeadAverageCost) return;
    const std::optional<vb::Currency> cost = vb::Currency::parse(u.newValue.toString().trimmed());
    if (!cost) {
        tellProjection(QStringLiteral("Average Cost Must Be A Number"));
        u.cancel = true;
        return;
    }
    forms::Grid* h = tdbGridProjectionHead;
    const double quantity = vb::Val(h->column(kHeadQuantity)->value().toString());
    u.newValue = QVariant::fromValue(*cost);
    h->setColumnValue(kHeadTotalCost,
                      QVariant::fromValue(vb::Currency::fromDouble(quantity * cost->toDouble())));
    const QVariant projectionId = h->column(kHeadId)->value();
    const QString kind = h->column(kHeadKind)->value().toString();
    ExecuteSQL(QStringLiteral("UPDATE projection SET averagecost = ? WHERE projectionid = ?"),
               {QVariant::fromValue(*cost), projectionId.toInt()});
    ExecuteSQL(
        QStringLiteral("UPDATE projection SET averagecost = ? WHERE projectiongroupid = ? AND kindcode = ? "
                       "AND projectiontype = 'D'"),
        {QVariant::fromValue(*cost), mlProjectionGroupId, kind});
}

void frmProjection::DayBeforeColUpdate(forms::ColumnUpdate& u) {
    forms::Grid* h = tdbGridProjectionHead;
    forms::Grid* d = tdbGridProjection;
    if (h->row() < 0 || h->row() >= h->rowCount()) return;
    const double headQuantity = vb::Val(h->column(kHeadQuantity)->value().toString());
    // Without a quantity there is no people per unit: the row keeps its people.
    if (headQuantity == 0) return;
    const double perUnit = std::nearbyint(vb::Val(h->column(kHeadPeople)->value().toString()) / headQuantity);
    const QVariant quantity = u.column == kDayQuantity ? u.newValue : d->column(kDayQuantity)->value();
    const int people = static_cast<int>(std::nearbyint(vb::Val(quantity.toString()) * perUnit));
    d->setColumnValue(kDayPeople, people);
}

void frmProjection::DayAfterUpdate() {
    forms::Grid* h = tdbGridProjectionHead;
    forms::Grid* d = tdbGridProjection;
    const QString dayText = d->column(kDayDate)->text();
    const int people = wholeOf(d->column(kDayPeople)->value());
    const int quantity = wholeOf(d->column(kDayQuantity)->value());
    const QString kind = h->row() >= 0 && h->row() < h->rowCount() ? h->column(kHeadKind)->text() : QString();
    mclsProjection.UpdateSupport(dayText, mlProjectionGroupId, mbFlowDown);
    if (!mbFlowDown) return;
    if (const std::optional<QDate> day = ReadDate(dayText)) FlowDownDayRows(*day, people, quantity, kind);
    LoadProjectionDays();
}

void frmProjection::FlowDownDayRows(const QDate& day, int people, int quantity, const QString& kindCode) {
    ExecuteSQL(
        QStringLiteral("UPDATE projection SET people = ?, quantity = ? WHERE projectiongroupid = ? AND "
                       "kindcode = ? AND projectiontype = 'D' AND projectiondate >= ?"),
        {people, quantity, mlProjectionGroupId, kindCode, day.addDays(1)});
}

void frmProjection::cmdDelete_Click() {
    mclsProjection.Delete(mlProjectionGroupId);
    // Nothing is current until the user picks another row.
    m_loading = true;
    ConnectDataControl(dtaProjectionGroup);
    tdbGridProjectionGroup->rebind();
    m_loading = false;
    mlProjectionGroupId = 0;
    LoadProjectionHead(0);
    lblValue->clear();
}

void frmProjection::cmdUpdate_Click() {
    if (mlProjectionGroupId <= 0) return;
    txtDays->setText(tdbGridProjectionGroup->column(kGroupDays)->text());
    fraUpdate->show();
    fraUpdate->raise();
    txtDays->setFocus();
}

void frmProjection::cmdRun_Click() {
    UpdateProjectionForward();
}

void frmProjection::UpdateProjectionForward() {
    bool whole = false;
    const int days = txtDays->text().trimmed().toInt(&whole);
    if (!whole || days <= 0) {
        tellProjection(QStringLiteral("Projection Days Must Be A Whole Number Above 0"));
        txtDays->setFocus();
        return;
    }
    {
        forms::Hourglass wait;
        ExecuteSQL(
            QStringLiteral("UPDATE projectiongroup SET startdate = ?, days = ? WHERE projectiongroupid = ?"),
            {vb::Today().date().addDays(1), days, mlProjectionGroupId});
        RunProjectionManager(mlProjectionGroupId, QStringLiteral("UPDATEFORWARD"));
    }
    ReloadGroups();
    fraUpdate->hide();
}

void frmProjection::cmdCancel_Click() {
    fraUpdate->hide();
}

void frmProjection::cmdGraph_Click() {
    clsWindow::instance().ShowTag(optGraph[0]->isChecked() ? QStringLiteral("ProjectionDailyCost")
                                                           : QStringLiteral("ProjectionTotalCost"));
}

void frmProjection::ReportClick(bool preview) {
    int index = 0;
    for (int i = 0; i < 3; ++i)
        if (optReport[i]->isChecked()) index = i;
    forms::Grid* g = tdbGridProjectionGroup;
    const bool onRow = g->row() >= 0 && g->row() < g->rowCount();
    ProjectionReportInput input;
    input.projectionGroupId = mlProjectionGroupId;
    input.firstDay = msFirstDay;
    input.whiteBox = lblValue->text();
    input.projectionName = onRow ? g->column(kGroupName)->text() : QString();
    input.incidentId = onRow ? g->column(kGroupIncident)->value().toInt() : 0;
    RunProjectionReport(index, preview, input, this);
}

void frmProjection::cmdPrint_Click() {
    ReportClick(false);
}

void frmProjection::cmdPreview_Click() {
    ReportClick(true);
}

void frmProjection::ShowSortFilter() {
    SetSortColumns();
    const auto take = [this] {
        tdbGridProjectionGroup->setSortText(mclsSort.SortList());
        msOrderBy = mclsSort.SortCriteria();
        const QString where = mclsSort.WhereClause();
        msWhere = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where + QLatin1Char(' ');
        msWhereParameters = where.isEmpty() ? QVariantList() : mclsSort.WhereParameters();
    };
    ShowSortFilterDialog(mclsSort, false, this, take, [this] { RefreshDisplay(); });
}

void frmProjection::SplitterDrop(QWidget* target, const forms::Drag& drag, double y) {
    if (!drag.source) return;
    const QString tag = forms::tag(drag.source);
    const int dy = static_cast<int>(y);
    if (tag.compare(QLatin1String("Splitter"), Qt::CaseInsensitive) == 0) {
        if (target == tdbGridProjectionGroup) {
            m_groupHeight = dy;
        } else if (target == tdbGridProjectionHead) {
            m_groupHeight += dy;
            m_headHeight -= dy;
        } else {
            return;
        }
    } else if (tag.compare(QLatin1String("Splitter2"), Qt::CaseInsensitive) == 0) {
        if (target == tdbGridProjectionHead)
            m_headHeight = dy;
        else if (target == tdbGridProjection)
            m_headHeight += dy;
        else
            return;
    } else {
        return;
    }
    m_groupHeight = std::max(0, m_groupHeight);
    m_headHeight = std::max(0, m_headHeight);
    Layout();
}

void frmProjection::Layout() {
    const int width = forms::pixelsToTwipsX(this->width(), this);
    const int height = forms::pixelsToTwipsY(this->height(), this);
    const int panelTop = std::max(0, height - kPanelHeight);
    forms::placeTwips(picForm, 0, panelTop, width, kPanelHeight);
    forms::placeTwips(tdbGridProjectionGroup, 0, 0, width, m_groupHeight);
    forms::placeTwips(Splitter, 0, m_groupHeight, width, kSplitterHeight);
    const int headTop = m_groupHeight + kSplitterHeight;
    forms::placeTwips(tdbGridProjectionHead, 0, headTop, width, m_headHeight);
    const int split2 = headTop + m_headHeight;
    forms::placeTwips(Splitter2, 0, split2, width, kSplitterHeight);
    const int dayTop = split2 + kSplitterHeight;
    forms::placeTwips(tdbGridProjection, 0, dayTop, width, std::max(0, panelTop - dayTop));
    PlaceFrames();
    for (QWidget* w : {static_cast<QWidget*>(fraGraph), static_cast<QWidget*>(fraReports),
                       static_cast<QWidget*>(fraUpdate)})
        w->raise();
}

void frmProjection::PlaceFrames() {
    // Beside the day grid's columns, over its empty right-hand part.
    forms::Grid* d = tdbGridProjection;
    const int peopleRight =
        d->x() + d->viewport()->x() + d->columnViewportPosition(kDayPeople) + d->columnWidth(kDayPeople);
    fraGraph->move(peopleRight + forms::twipsToPixelsX(300, this), d->y() + forms::twipsToPixelsY(300, this));
    fraReports->move(fraGraph->x(), fraGraph->y() + fraGraph->height() + forms::twipsToPixelsY(100, this));
    // Beside "Graphs", not over it: both panels stay readable and usable while an update is asked for.
    fraUpdate->move(fraGraph->x() + fraGraph->width() + forms::twipsToPixelsX(145, this), fraGraph->y());
}

void frmProjection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

bool frmProjection::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    return QWidget::event(event);
}

void frmProjection::closeEvent(QCloseEvent* event) {
    clsTrueGrid::instance().SaveProperties(this);
    Settings().WriteString(kSplitSection, QStringLiteral("ProjectionSplitter"),
                           QString::number(m_groupHeight));
    Settings().WriteString(kSplitSection, QStringLiteral("ProjectionSplitter2"),
                           QString::number(m_groupHeight + kSplitterHeight + m_headHeight));
    clsWindow::instance().HideWindow(this);
    QWidget::closeEvent(event);
}

void RegisterProjectionWindow() {
    clsWindow::RegisterWindow(QStringLiteral("Projection"), [] { return new frmProjection; });
}

} // namespace fennic
