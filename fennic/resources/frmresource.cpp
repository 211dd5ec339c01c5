#include "fennic/resources/frmresource.h"

#include "corvane/functions.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/sortfilter.h"
#include "fennic/reports/queries/reportqueries.h"
#include "fennic/resources/clsresource.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/grid.h"
#include "platform/forms/twips.h"
#include "platform/vb/datetime.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace fennic {

const QString kResourceBaseQuery = QStringLiteral(
    "SELECT incidentid, resourceid, name, agencycode, contagencycode, homeunitcode, kindcode, "
    "assigndate, checkindate, releasedate, status, requestnumber, remarks2, parentid, obligcode "
    "FROM resources");

const QString kResourceDefaultOrder = QStringLiteral(
    "ORDER BY LEFT(requestnumber,1) ASC, dbo.f_SortRequestNumber(requestnumber) ASC, resourceid");

namespace {

const QString kCaption = QStringLiteral("Resources");
const QString kTitle = QStringLiteral("Fennic Resources");
constexpr int kSplitMin = 750;       // twips
constexpr int kPicFormHeight = 1110; // twips
constexpr int kSplitterWidth = 1515;
constexpr int kSplitterHeight = 195;

// Prefix patterns of the request categories.
QString categoryPattern(const QString& category) {
    if (category == QLatin1String("Aircraft")) return QStringLiteral("A%");
    if (category == QLatin1String("Crews")) return QStringLiteral("C%");
    if (category == QLatin1String("Equipment")) return QStringLiteral("E%");
    if (category == QLatin1String("Overhead")) return QStringLiteral("O%");
    if (category == QLatin1String("Supplies")) return QStringLiteral("S%");
    return {};
}

FilterCondition condition(const QString& join, const QString& field, const QString& op,
                          const QVariantList& values) {
    FilterCondition c;
    c.join = join;
    c.field = field;
    c.op = op;
    c.values = values;
    return c;
}

FilterCondition bracket(FilterCondition::Kind kind, const QString& join = {}) {
    FilterCondition c;
    c.kind = kind;
    c.join = join;
    return c;
}

QPixmap splitterPicture(bool highlighted, const QSize& size) {
    QPixmap p(size);
    p.fill(highlighted ? QColor(0, 0, 128) : QColor(192, 192, 192));
    QPainter painter(&p);
    painter.setPen(highlighted ? QColor(255, 255, 255) : QColor(128, 128, 128));
    for (int y = size.height() / 2 - 2; y <= size.height() / 2 + 2; y += 2)
        painter.drawLine(4, y, size.width() - 5, y);
    return p;
}

// A grey and a white line, the separator of the tool strip's groups.
void separator(QWidget* parent, int left, int top, int height) {
    auto* grey = new QFrame(parent);
    grey->setFrameShape(QFrame::VLine);
    grey->setStyleSheet(QStringLiteral("color: #808080"));
    forms::placeTwips(grey, left, top, 15, height);
    auto* white = new QFrame(parent);
    white->setFrameShape(QFrame::VLine);
    white->setStyleSheet(QStringLiteral("color: #FFFFFF"));
    forms::placeTwips(white, left + 15, top, 15, height);
}

} // namespace

ResourceFilter BuildResourceFilter(qint32 incidentId, bool notReleased, const QString& requestCategory,
                                   const QStringList& overheadCodes, const QDate& today) {
    // Category condition C with its readable text R.
    std::vector<FilterCondition> category;
    QString readable;
    if (requestCategory == QLatin1String("All Except O/H")) {
        if (!overheadCodes.isEmpty()) {
            // One bound value per kind; a missing kind is left out, as NOT IN leaves it.
            QVariantList kinds;
            for (const QString& code : overheadCodes)
                kinds << code;
            category.push_back(
                condition(QStringLiteral("AND"), QStringLiteral("kindcode"), NotInOperator(), kinds));
            QStringList quoted;
            for (const QString& code : overheadCodes)
                quoted << QLatin1Char('\'') + code + QLatin1Char('\'');
            readable = QStringLiteral(" AND [Kind Code] NOT IN (") + quoted.join(QLatin1Char(',')) +
                       QLatin1Char(')');
        }
    } else if (const QString pattern = categoryPattern(requestCategory); !pattern.isEmpty()) {
        category.push_back(condition(QStringLiteral("AND"), QStringLiteral("requestnumber"),
                                     QStringLiteral("LIKE"), {pattern}));
        readable = QStringLiteral(" AND [Request Number] LIKE '") + pattern + QLatin1Char('\'');
    }

    std::vector<FilterCondition> all;
    if (incidentId > 0)
        all.push_back(condition({}, QStringLiteral("incidentid"), QStringLiteral("="), {incidentId}));
    if (notReleased) {
        // Dates compared as dates: a release later today still counts as released today.
        all.push_back(bracket(FilterCondition::Kind::Open, all.empty() ? QString() : QStringLiteral("AND")));
        all.push_back(condition({}, QStringLiteral("coalesce(releasedate::date, DATE '2099-12-31')"),
                                QStringLiteral(">"), {today}));
        all.push_back(condition(QStringLiteral("OR"), QStringLiteral("status"), QStringLiteral("="),
                                {QStringLiteral("P")}));
        all.push_back(bracket(FilterCondition::Kind::Close));
    }
    for (FilterCondition& c : category) {
        if (all.empty()) c.join.clear();
        all.push_back(c);
    }

    ResourceFilter f;
    f.conditions = all;
    if (!all.empty()) {
        f.where = QStringLiteral(" WHERE ") + clsSort::RenderWhere(all);
        for (const FilterCondition& c : all)
            if (c.kind == FilterCondition::Kind::Condition) f.params += c.values;
    }
    if (incidentId > 0)
        f.display = QStringLiteral("[Incident Id ] = ") + QString::number(incidentId) + readable;
    else if (readable.startsWith(QLatin1String(" AND ")))
        f.display = readable.mid(5);
    f.display = f.display.trimmed();
    return f;
}

std::optional<int> SplitterTop(int newTop, int picFormTop, int picFormHeight) {
    if (newTop >= kSplitMin && newTop <= picFormTop - picFormHeight + 100) return newTop;
    return std::nullopt;
}

frmResource::frmResource(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmResource"));
    forms::setTag(this, QStringLiteral("Resource"));
    setWindowTitle(kCaption);
    // New resources typed and not saved are asked about before the window closes over them.
    forms::setCloseQuestion(this, [this] {
        const auto pending = [this] {
            return fraResourceEdit->isVisibleTo(this) &&
                   (mvCopyBuffer.rowCount() > 0 || tdbGridResourceEdit->hasPendingChanges());
        };
        return forms::mayCloseWithTyping(
            {}, pending, [this] { cmdSave_Click(); }, this);
    });
    build();
    setupResourceGrids();
    setupSubGrids();
    setupLookups();
    setupCommands();
    setupRuns();
    Form_Load();
}

frmResource::~frmResource() = default;

void frmResource::build() {
    resize(forms::twipsToPixels(QSize(15090, 9180), this));

    dtaResource = forms::named(new forms::DataControl(this), QStringLiteral("dtaResource"));
    dtaDaily = forms::named(new forms::DataControl(this), QStringLiteral("dtaDaily"));
    dtaAirDay = forms::named(new forms::DataControl(this), QStringLiteral("dtaAirDay"));
    dtaDivision = forms::named(new forms::DataControl(this), QStringLiteral("dtaDivision"));
    for (forms::DataControl* d : {dtaResource, dtaDaily, dtaAirDay, dtaDivision})
        d->hide();

    tdbGridResource = forms::named(new forms::Grid(this), QStringLiteral("tdbGridResource"));
    forms::setTag(tdbGridResource, QStringLiteral("Resource"));
    tdbGridResource->setRowSource(dtaResource->rows());
    forms::placeTwips(tdbGridResource, 0, 0, 14990, 3780);

    fraSplit = forms::named(new QFrame(this), QStringLiteral("fraSplit"));
    fraSplit->setFrameShape(QFrame::NoFrame);
    fraSplit->setMouseTracking(true);
    fraSplit->installEventFilter(this);
    const QSize grip = forms::twipsToPixels(QSize(kSplitterWidth, kSplitterHeight), this);
    imgSplitter1 = forms::named(new QLabel(fraSplit), QStringLiteral("imgSplitter1"));
    imgSplitter1->setPixmap(splitterPicture(false, grip));
    imgSplitter1->hide();
    imgSplitter2 = forms::named(new QLabel(fraSplit), QStringLiteral("imgSplitter2"));
    imgSplitter2->setPixmap(splitterPicture(true, grip));
    imgSplitter2->hide();
    imgSplitter = forms::named(new QLabel(fraSplit), QStringLiteral("imgSplitter"));
    imgSplitter->setFixedSize(grip);
    imgSplitter->setCursor(Qt::SizeVerCursor);
    imgSplitter->setMouseTracking(true);
    imgSplitter->installEventFilter(this);
    setSplitterPicture(false);

    tdbGridDaily = forms::named(new forms::Grid(fraSplit), QStringLiteral("tdbGridDaily"));
    forms::setTag(tdbGridDaily, QStringLiteral("Daily"));
    tdbGridDaily->setRowSource(dtaDaily->rows());
    tdbGridAirDay = forms::named(new forms::Grid(fraSplit), QStringLiteral("tdbGridAirDay"));
    forms::setTag(tdbGridAirDay, QStringLiteral("AirDay"));
    tdbGridAirDay->setRowSource(dtaAirDay->rows());
    for (forms::Grid* g : {tdbGridDaily, tdbGridAirDay}) {
        forms::placeTwips(g, 0, 260, 14900, 2000);
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        g->viewport()->setMouseTracking(true);
    }
    tdbGridAirDay->hide();
    fraSplit->hide();

    buildToolStrip();
    buildBoxes();

    const auto dropDown = [this](forms::GridDropDown*& d, const char* name) {
        d = new forms::GridDropDown(QString::fromLatin1(name), this);
        d->setObjectName(QString::fromLatin1(name));
    };
    dropDown(tdbDropUnit, "tdbDropUnit");
    dropDown(tdbDropKind, "tdbDropKind");
    dropDown(tdbDropAgency, "tdbDropAgency");
    dropDown(tdbDropContAgency, "tdbDropContAgency");
    dropDown(tdbDropAccounting, "tdbDropAccounting");
    dropDown(tdbDropObligation, "tdbDropObligation");
    dropDown(tdbDropDivision, "tdbDropDivision");
    dropDown(tdbDropRateType, "tdbDropRateType");
    dropDown(tdbDropShift, "tdbDropShift");
    tdbDropDivision->setRowSource(dtaDivision->rows());

    pbStatus = forms::named(new QProgressBar(this), QStringLiteral("pbStatus"));
    pbStatus->setRange(0, 100);
    pbStatus->hide();

    tdbGridResource->installEventFilter(this);
    tdbGridResource->viewport()->installEventFilter(this);
    tdbGridResource->viewport()->setMouseTracking(true);
}

void frmResource::buildToolStrip() {
    picForm = forms::named(new QFrame(this), QStringLiteral("picForm"));
    picForm->setFrameShape(QFrame::NoFrame);
    picForm->setMouseTracking(true);
    picForm->installEventFilter(this);

    const auto label = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, picForm);
        forms::placeTwips(l, left, top, width, 255);
        return l;
    };
    const auto check = [this](const char* name, const QString& caption, int left, int top, int width) {
        auto* c = forms::named(new QCheckBox(caption, picForm), QString::fromLatin1(name));
        forms::placeTwips(c, left, top, width, 285);
        return c;
    };
    const auto combo = [this](const char* name, int left, int top, int width) {
        auto* c = forms::named(new QComboBox(picForm), QString::fromLatin1(name));
        forms::placeTwips(c, left, top, width, 315);
        return c;
    };
    const auto button = [this](const char* name, const QString& caption, int left, int width) {
        auto* b = forms::named(new QPushButton(caption, picForm), QString::fromLatin1(name));
        forms::placeTwips(b, left, 720, width, 345);
        return b;
    };

    // First row.
    chkDisplay = check("chkDisplay", QStringLiteral("Display Daily"), 90, 60, 1620);
    chkTotal = check("chkTotal", QStringLiteral("Sum"), 1800, 60, 900);
    separator(picForm, 2760, 30, 660);
    label(QStringLiteral("Filters"), 2850, 90, 600);
    cboIncident = combo("cboIncident", 3480, 45, 2415);
    cboRequest = combo("cboRequest", 5970, 45, 1935);
    separator(picForm, 7980, 30, 660);
    label(QStringLiteral("Search"), 8070, 90, 720);
    txtSearch = forms::named(new QLineEdit(picForm), QStringLiteral("txtSearch"));
    forms::placeTwips(txtSearch, 8820, 45, 2115, 315);
    txtSearch->installEventFilter(this);
    cmdSearch =
        forms::named(new QPushButton(QStringLiteral("&Search"), picForm), QStringLiteral("cmdSearch"));
    forms::placeTwips(cmdSearch, 11010, 30, 915, 345);
    separator(picForm, 12000, 30, 660);
    label(QStringLiteral("Rate Area"), 12090, 30, 1200);
    cboArea = combo("cboArea", 12090, 330, 2910);

    // Second row.
    chkFlowDown = check("chkFlowDown", QStringLiteral("Flow Down"), 90, 390, 1620);
    chkFlowDown->setChecked(true);
    lblTotal = forms::named(new QLabel(QStringLiteral("Disabled"), picForm), QStringLiteral("lblTotal"));
    lblTotal->setFrameShape(QFrame::Box);
    lblTotal->setAlignment(Qt::AlignCenter);
    forms::placeTwips(lblTotal, 1800, 375, 900, 285);
    chkReleased = check("chkReleased", QStringLiteral("Not Released"), 3480, 390, 1815);
    label(QStringLiteral("Column"), 8070, 420, 720);
    cboSearch = combo("cboSearch", 8820, 375, 2115);

    // Third row.
    auto* line = new QFrame(picForm);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #808080"));
    forms::placeTwips(line, 0, 675, 15090, 15);
    mStripLine = line;
    cmdExit = button("cmdExit", QStringLiteral("&Exit"), 90, 915);
    cmdAdd = button("cmdAdd", QStringLiteral("&Add"), 1080, 915);
    cmdCopy = button("cmdCopy", QStringLiteral("&Copy"), 2070, 915);
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), 3060, 915);
    cmdSortFilter = button("cmdSortFilter", QStringLiteral("Sort/&Filter"), 4050, 1095);
    cmdLockUnlock = button("cmdLockUnlock", QStringLiteral("Lock/Unlock"), 5220, 1245);
    separator(picForm, 6540, 705, 375);
    label(QStringLiteral("Refresh/Update"), 6630, 765, 1440);
    cboRefreshUpdate = combo("cboRefreshUpdate", 8100, 735, 3435);
    cmdRun = button("cmdRun", QStringLiteral("&Run"), 11640, 915);
    cmdRefresh = button("cmdRefresh", QStringLiteral("Refresh Only"), 12630, 1095);
    cmdRefresh->hide();

    // The groups, by where they were drawn (twips): from left to right, those of the boxes'
    // rows above the line, those of the buttons' row below it.
    const struct {
        int left, right;
        bool lower;
    } groups[] = {{0, 2760, false},      {2760, 7980, false}, {7980, 12000, false},
                  {12000, 15090, false}, {0, 6540, true},     {6540, 13725, true}};
    const int lineTop = forms::twipsToPixelsY(675, this);
    for (const auto& d : groups) {
        StripGroup g;
        g.lower = d.lower;
        g.drawn = QRect(QPoint(forms::twipsToPixelsX(d.left, this), d.lower ? lineTop : 0),
                        QPoint(forms::twipsToPixelsX(d.right, this) - 1,
                               (d.lower ? forms::twipsToPixelsY(kPicFormHeight, this) : lineTop) - 1));
        for (QObject* o : picForm->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w == mStripLine || (w->y() >= lineTop) != d.lower || w->x() < g.drawn.left() ||
                w->x() > g.drawn.right())
                continue;
            if (auto* f = qobject_cast<QFrame*>(w); f && f->frameShape() == QFrame::VLine)
                g.separators.push_back(w);
            g.controls.emplace_back(w, w->pos() - g.drawn.topLeft());
        }
        mStrip.push_back(std::move(g));
    }
    // Narrower than its widest group, or too low for a few rows over the strip, the window
    // would cut them: the area scrolls to it instead.
    int widest = 0;
    for (const StripGroup& g : mStrip)
        widest = std::max(widest, g.drawn.width());
    setMinimumSize(widest, flowToolStrip(widest) + forms::twipsToPixelsY(1500, this));
}

int frmResource::flowToolStrip(int width) {
    const int rowGap = forms::twipsToPixelsY(30, this);
    int y = 0;
    for (bool lower : {false, true}) {
        int x = 0;
        int rowHeight = 0;
        if (lower) {
            mStripLine->setGeometry(0, y, width, mStripLine->height());
        }
        for (StripGroup& g : mStrip) {
            if (g.lower != lower) continue;
            if (x > 0 && x + g.drawn.width() > width) {
                // The group goes whole to a row of its own below.
                x = 0;
                y += rowHeight + rowGap;
                rowHeight = 0;
            }
            for (const auto& [control, place] : g.controls)
                control->move(QPoint(x, y) + place);
            for (QWidget* s : g.separators)
                s->setVisible(x > 0);
            x += g.drawn.width();
            rowHeight = std::max(rowHeight, g.drawn.height());
        }
        y += rowHeight;
    }
    return y;
}

void frmResource::buildBoxes() {
    fraResourceEdit = forms::named(new QGroupBox(QStringLiteral("Add New Resource"), this),
                                   QStringLiteral("fraResourceEdit"));
    forms::placeTwips(fraResourceEdit, 0, 1500, 14990, 3135);
    fraResourceEdit->setAutoFillBackground(true);
    tdbGridResourceEdit =
        forms::named(new forms::Grid(fraResourceEdit), QStringLiteral("tdbGridResourceEdit"));
    forms::setTag(tdbGridResourceEdit, QStringLiteral("ResourceNew"));
    forms::placeTwips(tdbGridResourceEdit, 150, 300, 14690, 2205);
    cmdClose =
        forms::named(new QPushButton(QStringLiteral("Close"), fraResourceEdit), QStringLiteral("cmdClose"));
    forms::placeTwips(cmdClose, 150, 2610, 915, 345);
    cmdSave =
        forms::named(new QPushButton(QStringLiteral("&Save"), fraResourceEdit), QStringLiteral("cmdSave"));
    forms::placeTwips(cmdSave, 1140, 2610, 915, 345);
    fraResourceEdit->hide();

    picDelete = forms::named(new QFrame(this), QStringLiteral("picDelete"));
    picDelete->setFrameShape(QFrame::Box);
    picDelete->setAutoFillBackground(true);
    forms::placeTwips(picDelete, 0, 0, 3510, 1935);
    auto* heading = new QLabel(QStringLiteral("Select Data To Delete"), picDelete);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    forms::placeTwips(heading, 60, 90, 3390, 255);
    optDelete[0] = forms::named(new QRadioButton(QStringLiteral("Delete Resource Record"), picDelete),
                                QStringLiteral("optDelete"), 0);
    forms::placeTwips(optDelete[0], 300, 480, 2900, 285);
    optDelete[1] = forms::named(new QRadioButton(QStringLiteral("Delete Airday Record"), picDelete),
                                QStringLiteral("optDelete"), 1);
    forms::placeTwips(optDelete[1], 300, 840, 2900, 285);
    optDelete[2] = forms::named(new QRadioButton(QStringLiteral("Delete Daily Record"), picDelete),
                                QStringLiteral("optDelete"), 2);
    forms::placeTwips(optDelete[2], 300, 840, 2900, 285);
    optDelete[0]->setChecked(true);
    cmdDeleteRecord =
        forms::named(new QPushButton(QStringLiteral("Delete"), picDelete), QStringLiteral("cmdDeleteRecord"));
    forms::placeTwips(cmdDeleteRecord, 600, 1380, 1035, 345);
    cmdDeleteCancel =
        forms::named(new QPushButton(QStringLiteral("Cancel"), picDelete), QStringLiteral("cmdDeleteCancel"));
    forms::placeTwips(cmdDeleteCancel, 1860, 1380, 1035, 345);
    picDelete->hide();

    fraLockUnlock =
        forms::named(new QGroupBox(QStringLiteral("Lock / Unlock"), this), QStringLiteral("fraLockUnlock"));
    fraLockUnlock->setAutoFillBackground(true);
    forms::placeTwips(fraLockUnlock, 0, 0, 4215, 1815);
    auto* text = new QLabel(
        QStringLiteral("You can LOCK or UNLOCK all of the daily records for the current resource record."),
        fraLockUnlock);
    text->setWordWrap(true);
    forms::placeTwips(text, 150, 300, 3915, 615);
    cmdLock =
        forms::named(new QPushButton(QStringLiteral("&Lock"), fraLockUnlock), QStringLiteral("cmdLock"));
    forms::placeTwips(cmdLock, 150, 1170, 1215, 405);
    cmdUnlock =
        forms::named(new QPushButton(QStringLiteral("&Unlock"), fraLockUnlock), QStringLiteral("cmdUnlock"));
    forms::placeTwips(cmdUnlock, 1500, 1170, 1215, 405);
    cmdCancel =
        forms::named(new QPushButton(QStringLiteral("Cancel"), fraLockUnlock), QStringLiteral("cmdCancel"));
    forms::placeTwips(cmdCancel, 2850, 1170, 1215, 405);
    fraLockUnlock->hide();
}

void frmResource::setSplitterPicture(bool highlighted) {
    imgSplitter->setPixmap(highlighted ? imgSplitter2->pixmap() : imgSplitter1->pixmap());
    imgSplitter->setProperty("highlighted", highlighted);
}

void frmResource::Form_Load() {
    mbLoading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // The combo's index-changed signal is its Click: setting the selection in code runs it too.
    connect(cboIncident, &QComboBox::currentIndexChanged, this, [this] { SetIncidentFilter(); });
    connect(chkReleased, &QCheckBox::toggled, this, [this] { SetIncidentFilter(); });
    connect(cboRequest, &QComboBox::currentIndexChanged, this, [this] { ApplyResourceFilter(); });
    connect(cboArea, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) CurrentRateAreaId = cboArea->itemData(index).toInt();
    });
    // A tick whose rows could not be read goes back: the box would say shown what is not.
    const auto untickUnread = [](QCheckBox* box, quint64 failures) {
        if (ReadFailures() == failures) return false;
        const QSignalBlocker quiet(box);
        box->setChecked(false);
        return true;
    };
    connect(chkDisplay, &QCheckBox::toggled, this, [this, untickUnread](bool on) {
        if (!on) return ToggleSubGrids(false);
        const quint64 failures = ReadFailures();
        Display_Daily();
        if (untickUnread(chkDisplay, failures)) ToggleSubGrids(false);
    });
    connect(chkTotal, &QCheckBox::toggled, this, [this, untickUnread](bool on) {
        if (!on) return lblTotal->setText(QStringLiteral("Disabled"));
        const quint64 failures = ReadFailures();
        ShowDailyTotal();
        if (untickUnread(chkTotal, failures)) lblTotal->setText(QStringLiteral("Disabled"));
    });
    connect(cmdSortFilter, &QPushButton::clicked, this, [this] { ShowSortFilter(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });

    cboRequest->addItems({QStringLiteral("All Resources"), QStringLiteral("All Except O/H"),
                          QStringLiteral("Aircraft"), QStringLiteral("Crews"), QStringLiteral("Equipment"),
                          QStringLiteral("Overhead"), QStringLiteral("Supplies")});
    cboRequest->setCurrentIndex(0);

    // A sorted list: the entries in their sorted order.
    const std::pair<const char*, int> searchColumns[] = {
        {"Agency", 6}, {"Assign", 9}, {"Cont Agency", 5}, {"Description", 12}, {"Incident", 1},
        {"Kind", 8},   {"Name", 4},   {"Release", 11},    {"Request", 2},      {"Unit", 7}};
    for (const auto& [text, column] : searchColumns)
        cboSearch->addItem(QString::fromLatin1(text), column);
    cboSearch->setCurrentIndex(0);

    cboRefreshUpdate->addItems({QStringLiteral("Refresh/Create Daily/Dalvo Update"),
                                QStringLiteral("Refresh Only"), QStringLiteral("Create Daily"),
                                QStringLiteral("Dalvo Update Only")});
    cboRefreshUpdate->setCurrentIndex(0);
    msDivisionDate.clear();

    bool ok = false;
    int top = Settings().GetString(QStringLiteral("SPLIT"), QStringLiteral("RESOURCE")).trimmed().toInt(&ok);
    if (!ok || top < kSplitMin) top = kSplitMin;
    setSplitterPicture(false);
    fraSplit->move(0, forms::twipsToPixelsY(top, this));
    tdbGridResource->move(0, 0);
    tdbGridDaily->move(0, forms::twipsToPixelsY(260, this));
    tdbGridAirDay->move(0, forms::twipsToPixelsY(260, this));

    SetSortColumns();
    clsTrueGrid::instance().SetProperties(this);
    mclsSort.SetSortList(tdbGridResource->sortText());
    msSort = mclsSort.ParseSortList();
    dtaResource->setRecordSource(kResourceBaseQuery + QLatin1Char(' ') + kResourceDefaultOrder);

    LoadUnitDropDown();
    LoadAgencyDropDown();
    LoadContAgencyDropDown();
    LoadAccountingDropDown();
    LoadRateTypeDropDown();
    LoadShiftDropDown();
    FillRateAreaCombo();
    LoadObligationDropDown();
    // The list is read once, by the last filter change of the lookups.
    mbLoading = false;
    const std::optional<AppError> failed = Refresh_Lookup_Data();

    mvCopyBuffer.redim(0, -1, 0, 11);
    NewRowCount = 0;
    QApplication::restoreOverrideCursor();
    if (failed)
        forms::msgBox(QStringLiteral("The following error occured while load the Resource screen. ") +
                          failed->description,
                      forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Fennic Resources"));
}

void frmResource::FillRateAreaCombo() {
    ado::RecordsetPtr rs = OpenRecordset(QStringLiteral("SELECT areaid, description FROM l_ratearea WHERE "
                                                        "status = 'A' OR status = 'D' ORDER BY status DESC"));
    if (!rs) return;
    cboArea->clear();
    QList<std::pair<QString, int>> areas;
    for (; !rs->Eof(); rs->MoveNext())
        areas.append({rs->Value(1).toString(), rs->Value(0).toInt()});
    CloseRecordset(rs);
    {
        const QSignalBlocker block(cboArea);
        for (const auto& [text, id] : areas)
            cboArea->addItem(text, id);
        cboArea->setCurrentIndex(-1);
    }
    if (cboArea->count() > 0) cboArea->setCurrentIndex(0);
}

void frmResource::SetSortColumns() {
    if (mclsSort.ListCount() != -1) return;
    const struct {
        const char* caption;
        const char* field;
        bool numeric;
        bool date = false;
    } columns[] = {
        {"Incident Id", "IncidentId", true},
        {"Request Number", " LEFT(requestnumber,1), dbo.f_SortRequestNumber(requestnumber)", false},
        {"Name", "Name", false},
        {"Contract Agency", "contagencycode", false},
        {"Agency", "AgencyCode", false},
        {"Unit", "HomeUnitCode", false},
        {"Kind", "KindCode", false},
        // The shown columns, not the check-in date and the other remarks.
        {"Assign Date", "assigndate", false, true},
        {"Release Date", "ReleaseDate", false, true},
        {"Description", "remarks2", false},
        {"Status", "status", false},
        {"Check In Date", "checkindate", false, true},
        {"S/T", "parentid", true},
        {"Obligation", "obligcode", false},
    };
    for (const auto& c : columns)
        mclsSort.AddColumn(QString::fromLatin1(c.caption), QString::fromLatin1(c.field), c.numeric, c.date);
}

void frmResource::ApplyResourceFilter() {
    if (mbLoading) return;
    const quint64 failures = ReadFailures();
    const QString category = cboRequest->currentText();
    const QStringList codes =
        category == QLatin1String("All Except O/H") ? GetOverheadKindCodes() : QStringList();
    // Without the overhead kinds the filter would list the overhead too.
    if (ReadFailures() != failures) return PutBackShownFilter();
    const ResourceFilter f = BuildResourceFilter(SelectedIncidentId, chkReleased->isChecked(), category,
                                                 codes, vb::Today().date());
    mclsSort.SetConditions(f.conditions);
    mclsSort.SetDisplayWhereClause(f.display);
    msFilter = f.where;
    msFilterParams = f.params;
    // Without an order of the user's the rows come in request-number order, as in the other
    // programs: the server's own order moves a changed row to the end.
    dtaResource->setRecordSource(kResourceBaseQuery + msFilter + QLatin1Char(' ') + kResourceDefaultOrder,
                                 msFilterParams);
    if (!ConnectDataControl(dtaResource)) return PutBackShownFilter();
    KeepShownFilter();
}

void frmResource::KeepShownFilter() {
    mShownFilter = {true,
                    cboIncident->currentData(),
                    chkReleased->isChecked(),
                    cboRequest->currentText(),
                    SelectedIncidentId,
                    mclsSort,
                    msFilter,
                    msSort,
                    msFilterParams};
}

void frmResource::PutBackShownFilter() {
    const ShownFilter& s = mShownFilter;
    if (!s.read) return;
    // The filters go back without reading again: the rows listed are theirs.
    const bool loading = mbLoading;
    mbLoading = true;
    cboIncident->setCurrentIndex(cboIncident->findData(s.incident));
    chkReleased->setChecked(s.notReleased);
    cboRequest->setCurrentIndex(cboRequest->findText(s.category));
    mbLoading = loading;
    SelectedIncidentId = s.incidentId;
    mclsSort = s.sort;
    msFilter = s.filter;
    msSort = s.order;
    msFilterParams = s.params;
    dtaResource->setRecordSource(kResourceBaseQuery + msFilter + QLatin1Char(' ') +
                                     (msSort.isEmpty() ? kResourceDefaultOrder : msSort),
                                 msFilterParams);
}

void frmResource::RefreshDisplay() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString sql = kResourceBaseQuery + msFilter;
    sql += QLatin1Char(' ') + (msSort.isEmpty() ? kResourceDefaultOrder : msSort);
    dtaResource->setRecordSource(sql, msFilterParams);
    if (ConnectDataControl(dtaResource)) KeepShownFilter();
    QApplication::restoreOverrideCursor();
}

void frmResource::ShowSortFilter() {
    SetSortColumns();
    const auto take = [this] {
        msSort = mclsSort.SortCriteria();
        const QString where = mclsSort.WhereClause();
        msFilter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where + QLatin1Char(' ');
        msFilterParams = where.isEmpty() ? QVariantList() : mclsSort.WhereParameters();
    };
    ShowSortFilterDialog(mclsSort, true, this, take, [this] { RefreshDisplay(); });
}

void frmResource::ToggleSubGrids(bool show) {
    fraSplit->setVisible(show);
    Resize();
}

void frmResource::Resize() {
    if (frmMDIFennic* main = frmMDIFennic::instance(); main && main->isMinimized()) return;
    const auto px = [this](int twips) { return forms::twipsToPixelsX(twips, this); };
    const auto py = [this](int twips) { return forms::twipsToPixelsY(twips, this); };
    // The tool strip is aligned to the bottom, its groups in as many rows as the width needs.
    const int strip = flowToolStrip(width());
    picForm->setGeometry(0, height() - strip, width(), strip);
    // The Rate Area box ends inside the strip, its arrow shown, however narrow the window.
    cboArea->resize(std::max(px(1200), std::min(px(2910), picForm->width() - px(60) - cboArea->x())),
                    cboArea->height());
    const int w = width() - px(100);
    fraResourceEdit->resize(w, fraResourceEdit->height());
    tdbGridResourceEdit->resize(std::max(0, w - px(300)), tdbGridResourceEdit->height());
    const int picTop = picForm->y();
    if (fraSplit->isVisible()) {
        tdbGridResource->setGeometry(0, py(10), std::max(0, w - px(25)), std::max(0, fraSplit->y() - py(30)));
        fraSplit->setGeometry(0, fraSplit->y(), width(), std::max(0, picTop - fraSplit->y()));
        imgSplitter->move((fraSplit->width() - imgSplitter->width()) / 2, 0);
        forms::Grid* sub = tdbGridDaily->isVisible() ? tdbGridDaily : tdbGridAirDay;
        sub->setGeometry(0, sub->y(), std::max(0, fraSplit->width() - px(100)),
                         std::max(0, fraSplit->height() - py(300)));
    } else {
        tdbGridResource->setGeometry(0, py(10), std::max(0, w - px(25)), std::max(0, picTop - py(30)));
    }
    fraResourceEdit->move(fraResourceEdit->x(), std::max(0, (picTop - fraResourceEdit->height()) / 2));
}

void frmResource::splitterMove(int y, Qt::MouseButtons buttons) {
    const QPoint inside = imgSplitter->mapFromGlobal(QCursor::pos());
    const bool over = inside.x() > 0 && inside.x() <= imgSplitter->width() && inside.y() >= 0 &&
                      inside.y() <= imgSplitter->height();
    setSplitterPicture(over);
    if (!(buttons & (Qt::LeftButton | Qt::RightButton))) return;
    const int newTop = forms::pixelsToTwipsY(fraSplit->y() + y, this);
    const auto top = SplitterTop(newTop, forms::pixelsToTwipsY(picForm->y(), this),
                                 forms::pixelsToTwipsY(picForm->height(), this));
    if (!top) return;
    fraSplit->move(0, forms::twipsToPixelsY(*top, this));
    Resize();
}

void frmResource::splitterRelease() {
    mbDrag = false;
    const auto toTop = [](forms::Grid* g) {
        if (g->row() >= 0)
            g->scrollTo(g->model()->index(g->row(), std::max(0, g->col())), QAbstractItemView::PositionAtTop);
    };
    toTop(tdbGridResource);
    toTop(tdbGridDaily->isVisible() ? tdbGridDaily : tdbGridAirDay);
}

bool frmResource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgSplitter) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mbDrag = true;
            return true;
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            splitterMove(static_cast<int>(e->position().y()), e->buttons());
            return true;
        }
        case QEvent::MouseButtonRelease:
            splitterRelease();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseMove && !mbDrag &&
               (watched == picForm || watched == fraSplit || watched == tdbGridResource->viewport() ||
                watched == tdbGridDaily->viewport() || watched == tdbGridAirDay->viewport())) {
        if (imgSplitter->property("highlighted").toBool()) setSplitterPicture(false);
    }
    if (watched == tdbGridResource->viewport() && event->type() == QEvent::MouseMove &&
        static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
        ResetDragMarquee();
    if (watched == tdbGridResource && event->type() == QEvent::FocusOut &&
        !tdbGridResource->isAncestorOf(QApplication::focusWidget()))
        tdbGridResource->update();
    if (watched == txtSearch) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, txtSearch, [this] { txtSearch->selectAll(); });
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                SearchResourceGrid(txtSearch->text().trimmed(), cboSearch->currentData().toInt());
                return true;
            }
        }
    }
    if (watched == picForm && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            if (frmMDIFennic* main = frmMDIFennic::instance(); main && main->resourceContext())
                main->resourceContext()->popup(e->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmResource::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (mbClose) {
            // Not from inside the activation itself.
            QTimer::singleShot(0, this, [this] { close(); });
            break;
        }
        SetStatus(windowTitle());
        Resize();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::FocusIn:
        Resize();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void frmResource::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resize();
}

void frmResource::Form_Unload() {
    mvCopyBuffer.redim(0, -1, 0, 11);
    NewRowCount = 0;
    clsTrueGrid::instance().SaveProperties(this);
    Settings().WriteString(QStringLiteral("SPLIT"), QStringLiteral("RESOURCE"),
                           QString::number(forms::pixelsToTwipsY(fraSplit->y(), this)));
    clsWindow::instance().HideWindow(this);
}

void frmResource::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    Form_Unload();
    QWidget::closeEvent(event);
}

clsResource& frmResource::Resource() {
    if (!mclsResource) mclsResource = std::make_shared<clsResource>();
    return *mclsResource;
}

corvane::Functions& frmResource::Functions() {
    if (!mFunctions) mFunctions = std::make_shared<corvane::Functions>();
    return *mFunctions;
}

void RegisterResourceWindow() {
    clsWindow::RegisterWindow(QStringLiteral("Resource"), [] { return new frmResource; });
}

} // namespace fennic
