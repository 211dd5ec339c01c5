// The import window: its controls, its size, its connection to the outside database and the
// reads its steps share.

#include "keystead/import/frmimport.h"

#include "corvane/routinesatopen.h"
#include "keystead/import/importparts.h"

namespace keystead {

using forms::XArray;
using namespace importparts;

frmImport::frmImport(const QString& database, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Sendra Import"));
    buildWindow();
    ImportDatabase = database;
    StatusBar->panel(1)->setText(QStringLiteral("Importing to ") + ImportDatabase +
                                 QStringLiteral(" database."));
    lblImportDate->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    openConnection();
}

frmImport::~frmImport() {
    if (ImportConnection) ImportConnection->Close();
}

void frmImport::Show(frmMain* main) {
    frmImport window(main ? main->currentDatabase() : QString(), main);
    if (!window.isConnected()) return;
    window.openSize();
    window.exec();
}

bool frmImport::openConnection() {
    if (ImportDatabase.isEmpty()) {
        forms::msgBox(QStringLiteral("No database is selected in the console.  Select the database to import "
                                     "into, then choose Import Data again."));
        return false;
    }
    const QString server = session().SessionServer;
    QString refusal;
    const QString password = corvane::libraryPassword(server, corvane::kSharedLogin, &refusal);
    auto conn = ado::Connection::create();
    if (password.isEmpty() ||
        !conn->Open(corvane::connectionText({corvane::kSharedLogin, password}, server, ImportDatabase))) {
        const QString notDone = QStringLiteral("The import cannot connect to the database ") + ImportDatabase;
        // A server that does not answer is said in words, who starts it, not in the driver's.
        if (!password.isEmpty()) {
            forms::msgBox(OpenFailureText(notDone, conn->Errors(), ImportDatabase));
            return false;
        }
        forms::msgBox(
            notDone + QStringLiteral(".") + kCrLf +
            (refusal.isEmpty() ? QStringLiteral("The password of the shared login is not known.") : refusal));
        return false;
    }
    // A newer build's tables and rules are that build's: nothing of this build's is imported there.
    QString newer;
    if (!corvane::bringRoutinesAtOpen(conn, server, ImportDatabase, &newer)) {
        conn->Close();
        forms::msgBox(newer, forms::Buttons::OK, forms::Icon::Exclamation);
        return false;
    }
    ImportConnection = conn;
    return true;
}

void frmImport::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);

    // File row.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Import File Name:")));
    txtFileName = forms::named(new QLineEdit, QStringLiteral("txtFileName"));
    fileRow->addWidget(txtFileName, 1);
    cmdBrowse = forms::named(new QPushButton(QStringLiteral("...")), QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("Browse"));
    cmdBrowse->setFixedWidth(cmdBrowse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    fileRow->addWidget(cmdBrowse);
    fileRow->addSpacing(12);
    fileRow->addWidget(new QLabel(QStringLiteral("Date of Import:")));
    lblImportDate = forms::named(new QLabel, QStringLiteral("lblImportDate"));
    lblImportDate->setFrameShape(QFrame::Panel);
    lblImportDate->setFrameShadow(QFrame::Sunken);
    lblImportDate->setMinimumWidth(
        lblImportDate->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    fileRow->addWidget(lblImportDate);
    fileRow->addSpacing(12);
    cmdLoad = forms::named(new QPushButton(QStringLiteral("&Load Data")), QStringLiteral("cmdLoad"));
    cmdLoad->setToolTip(QStringLiteral("Load Data"));
    cmdLoad->setEnabled(false);
    fileRow->addWidget(cmdLoad);
    outer->addLayout(fileRow);
    auto rule = [](const QString& name) {
        auto* line = forms::named(new QFrame, name);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    outer->addWidget(rule(QStringLiteral("Line1")));

    // Steps, instructions and the incident.
    auto* middle = new QHBoxLayout;
    auto* steps = new QGroupBox(QStringLiteral("Import Steps"));
    auto* stepGrid = new QGridLayout(steps);
    static const char* const design[] = {"Validate Incident",  "Previous Matches",   "Validate Matches 1",
                                         "Validate Matches 2", "Manually Match/Add", "Import Complete"};
    const QPixmap check = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
    for (int i = 0; i < 6; ++i) {
        if (i < 5) {
            imgCheck[i] = forms::named(new QLabel, QStringLiteral("imgCheck(%1)").arg(i));
            imgCheck[i]->setPixmap(check);
            imgCheck[i]->setFixedWidth(18);
            imgCheck[i]->hide();
            stepGrid->addWidget(imgCheck[i], i, 0);
        }
        lblSteps[i] =
            forms::named(new QLabel(QString::fromLatin1(design[i])), QStringLiteral("lblSteps(%1)").arg(i));
        lblSteps[i]->hide();
        stepGrid->addWidget(lblSteps[i], i, 1);
    }
    stepGrid->setColumnMinimumWidth(
        1, fontMetrics().horizontalAdvance(QStringLiteral("Resource Processing")) + 8);
    stepGrid->setRowStretch(6, 1);
    middle->addWidget(steps);
    auto* instructions = new QGroupBox(QStringLiteral("Instructions"));
    lblInstructions = forms::named(new QLabel, QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInstructions->setMinimumWidth(lblInstructions->fontMetrics().averageCharWidth() * 40);
    (new QVBoxLayout(instructions))->addWidget(lblInstructions);
    middle->addWidget(instructions, 1);
    auto* incident = new QGroupBox(QStringLiteral("Incident Information"));
    auto* incGrid = new QGridLayout(incident);
    incGrid->addWidget(new QLabel(QStringLiteral("Sendra")), 0, 1);
    incGrid->addWidget(new QLabel(QStringLiteral("Corvane")), 0, 2);
    static const char* const rows[] = {
        "Incident Name:", "Incident Number:", "Incident State:", "Incident Start Date:"};
    for (int i = 1; i <= 4; ++i) {
        incGrid->addWidget(new QLabel(QString::fromLatin1(rows[i - 1])), i, 0);
        for (int side = 0; side < 2; ++side) {
            auto* l = forms::named(new QLabel, QStringLiteral("%1(%2)")
                                                   .arg(side ? QStringLiteral("lblCorvaneIncident")
                                                             : QStringLiteral("lblSendraIncident"))
                                                   .arg(i));
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMM")));
            (side ? lblCorvaneIncident : lblSendraIncident)[i] = l;
            incGrid->addWidget(l, i, side + 1);
        }
    }
    middle->addWidget(incident);
    outer->addLayout(middle);
    outer->addWidget(rule(QStringLiteral("Line2")));

    // The grids and the buttons between them.
    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lblSendraGrid =
        forms::named(new QLabel(QStringLiteral("Sendra Incident")), QStringLiteral("lblSendraGrid"));
    grdSendra = forms::named(new forms::Grid, QStringLiteral("grdSendra"));
    left->addWidget(lblSendraGrid);
    left->addWidget(grdSendra, 1);
    grids->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    auto button = [&](QPushButton*& b, const QString& name, const QString& caption, const QString& tip) {
        b = forms::named(new QPushButton(caption), name);
        if (!tip.isEmpty()) b->setToolTip(tip);
        b->setEnabled(false);
        buttons->addWidget(b);
    };
    button(cmdAddAll, QStringLiteral("cmdAddAll"), QStringLiteral(">>"), QStringLiteral("Add All Resources"));
    button(cmdAdd, QStringLiteral("cmdAdd"), QStringLiteral(">"), QStringLiteral("Add Selected Resources"));
    button(cmdRemove, QStringLiteral("cmdRemove"), QStringLiteral("<"),
           QStringLiteral("Remove Selected Resources"));
    button(cmdRemoveAll, QStringLiteral("cmdRemoveAll"), QStringLiteral("<<"),
           QStringLiteral("Remove All Added Resources"));
    buttons->addSpacing(16);
    button(cmdMatch, QStringLiteral("cmdMatch"), QStringLiteral("&Match"), {});
    button(cmdUnmatch, QStringLiteral("cmdUnmatch"), QStringLiteral("&Unmatch"), {});
    buttons->addStretch(1);
    grids->addLayout(buttons);
    auto* right = new QVBoxLayout;
    lblCorvaneGrid =
        forms::named(new QLabel(QStringLiteral("Corvane Incidents")), QStringLiteral("lblCorvaneGrid"));
    grdCorvane = forms::named(new forms::Grid, QStringLiteral("grdCorvane"));
    right->addWidget(lblCorvaneGrid);
    right->addWidget(grdCorvane, 1);
    grids->addLayout(right, 1);
    outer->addLayout(grids, 1);
    m_gridRow = grids;

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdRestart = forms::named(new QPushButton(QStringLiteral("&Restart Step")), QStringLiteral("cmdRestart"));
    cmdRestart->setToolTip(QStringLiteral("Restart Current Step"));
    cmdRestart->setEnabled(false);
    cmdRestart->setAutoDefault(false);
    cmdNext = forms::named(new QPushButton(QStringLiteral("&Next")), QStringLiteral("cmdNext"));
    cmdNext->setToolTip(QStringLiteral("Save And Continue To The Next Step"));
    cmdNext->setEnabled(false);
    cmdNext->setDefault(true);
    bottom->addWidget(cmdRestart);
    bottom->addWidget(cmdNext);
    outer->addLayout(bottom);
    StatusBar = forms::named(new forms::StatusBar, QStringLiteral("StatusBar"));
    StatusBar->addPanel(QStringLiteral("database"), {});
    StatusBar->addPanel(QStringLiteral("progress"), {}, 5000);
    outer->addWidget(StatusBar);
    for (QPushButton* b :
         {cmdBrowse, cmdLoad, cmdAddAll, cmdAdd, cmdRemove, cmdRemoveAll, cmdMatch, cmdUnmatch})
        b->setAutoDefault(false);

    // Grids: two blank columns until a step lays them out.
    m_outsideSource = new forms::ArrayRowSource(&outside, this);
    m_localSource = new forms::ArrayRowSource(&local, this);
    for (forms::Grid* g : {grdSendra, grdCorvane}) {
        g->addColumn(QString());
        g->addColumn(QString());
        g->setRecordSelectors(true);
        g->setMultiSelect(true);
        g->setAllowAddNew(false);
        g->setMarqueeStyle(forms::Grid::Marquee::HighlightRow);
        // Two-line headings leave room for both grids' columns side by side.
        g->setHeadingWrap(true);
    }
    grdSendra->setAllowUpdate(false);
    grdSendra->setRowSource(m_outsideSource);
    grdCorvane->setRowSource(m_localSource);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(txtFileName, &QLineEdit::textChanged, this, [this](const QString& t) {
        cmdLoad->setEnabled(!t.trimmed().isEmpty() && QFileInfo(t.trimmed()).isFile());
    });
    connect(cmdLoad, &QPushButton::clicked, this, [this] { cmdLoad_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdRestart, &QPushButton::clicked, this, [this] { cmdRestart_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdAddAll, &QPushButton::clicked, this, [this] { cmdAddAll_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdRemoveAll, &QPushButton::clicked, this, [this] { cmdRemoveAll_Click(); });
    connect(cmdMatch, &QPushButton::clicked, this, [this] { cmdMatch_Click(); });
    connect(cmdUnmatch, &QPushButton::clicked, this, [this] { cmdUnmatch_Click(); });
    connect(grdSendra, &forms::Grid::headClick, this, [this](int c) { HeadClick(grdSendra, c); });
    connect(grdCorvane, &forms::Grid::headClick, this, [this](int c) { HeadClick(grdCorvane, c); });
    connect(grdCorvane, &forms::Grid::keyPress, this, [this](int& ascii) {
        if (ascii >= 32) ascii = QChar(ascii).toUpper().unicode();
        // Next follows the Sendra id while it is typed.
        if (isIncidentStep())
            QMetaObject::invokeMethod(
                this, [this] { UpdateNextButton(); }, Qt::QueuedConnection);
    });
    connect(grdCorvane, &forms::Grid::beforeColUpdate, this,
            [this](forms::ColumnUpdate& u) { ValidateLocalCell(u); });
    connect(grdCorvane, &forms::Grid::afterColUpdate, this, [this](int) {
        grdCorvane->fitColumnsToContents(true);
        if (isIncidentStep()) UpdateNextButton();
    });
    connect(grdCorvane, &forms::Grid::selChange, this, [this] {
        if (isIncidentStep()) UpdateNextButton();
    });
    // Partners stay side by side in the steps that list them in the same order.
    auto pair = [this](forms::Grid* from, forms::Grid* to) {
        connect(from, &forms::Grid::firstRowChanged, this, [this, from, to](int row) {
            if (m_pairing) return;
            if (from == grdSendra && !grdSendra->hasFocus() && QApplication::focusWidget() != nullptr &&
                !grdCorvane->isAncestorOf(QApplication::focusWidget()) &&
                QApplication::focusWidget() != grdCorvane)
                grdSendra->setFocus();
            if (ImportStep != QLatin1String("Previous Matches") &&
                ImportStep != QLatin1String("Validate Matches 1") &&
                ImportStep != QLatin1String("Validate Matches 2"))
                return;
            m_pairing = true;
            to->setFirstRow(row);
            m_pairing = false;
        });
    };
    pair(grdSendra, grdCorvane);
    pair(grdCorvane, grdSendra);

    // The design size until it opens (openSize).
    resize(forms::twipsToPixels(QSize(13815, 10110), this));
}

void frmImport::openSize() {
    // Wide enough for the resource steps' columns side by side, tall as designed, within the
    // screen; the rows widen the columns further as the steps load them.
    fitGrids(layoutWidth(grdSendra, kOutsideResource), layoutWidth(grdCorvane, kLocalResource));
    const QRect area = forms::availableArea(this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    QSize size(width(), std::max(forms::twipsToPixelsY(10110, this), minimumSizeHint().height()));
    if (area.isValid()) size = size.boundedTo(QSize(area.width(), area.height() - titleBar));
    resize(size);
    if (area.isValid())
        move(area.left() + (area.width() - size.width()) / 2,
             area.top() + titleBar + (area.height() - titleBar - size.height()) / 2);
}

void frmImport::fitGrids(int sendra, int corvane) {
    if (!layout()) return;
    layout()->activate();
    const int around = width() - grdSendra->width() - grdCorvane->width();
    int wanted = around + sendra + corvane;
    if (const QRect area = forms::availableArea(this); area.isValid())
        wanted = std::min(wanted, area.width() - (frameGeometry().width() - width()));
    if (wanted > width()) {
        resize(wanted, height());
        if (isVisible()) forms::keepOnScreen(this);
    }
    // Room to spare goes to both alike; short of room, each gets its share of what both need.
    const bool even = around + 2 * std::max(sendra, corvane) <= width();
    m_gridRow->setStretch(0, even ? 1 : sendra);
    m_gridRow->setStretch(2, even ? 1 : corvane);
}

void frmImport::resizeEvent(QResizeEvent* e) {
    // The rules follow the width through the layout. The instructions keep the height the
    // longest of them needs at the width they have, so that no step's text is cut off.
    QDialog::resizeEvent(e);
    int need = 0;
    const QRect room(0, 0, std::max(1, lblInstructions->contentsRect().width()), 0);
    for (const char* step : kSteps)
        need =
            std::max(need, lblInstructions->fontMetrics()
                               .boundingRect(room, Qt::TextWordWrap, instructions(QString::fromLatin1(step)))
                               .height());
    need += lblInstructions->height() - lblInstructions->contentsRect().height();
    if (need != lblInstructions->minimumHeight()) lblInstructions->setMinimumHeight(need);
}

void frmImport::failed(const QString& error) {
    forms::msgBox(error.isEmpty() ? QStringLiteral("The database did not answer.") : error,
                  forms::Buttons::OK, forms::Icon::Exclamation);
}

bool frmImport::fetch(const QString& sql, const QVariantList& params, XArray& into) {
    ado::RecordsetPtr rs = ImportConnection->Execute(sql, params);
    if (!rs) {
        failed(ImportConnection->Errors().Description());
        return false;
    }
    const int cols = rs->Fields().Count();
    QList<QVariantList> rows;
    while (!rs->Eof()) {
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row << rs->Value(c);
        rows << row;
        rs->MoveNext();
    }
    into.clear();
    into.redim(0, static_cast<int>(rows.size()) - 1, 0, cols - 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < cols; ++c)
            into.setValue(r, c, rows[r][c]);
    return true;
}

bool frmImport::scalar(const QString& sql, const QVariantList& params, QVariant* value) {
    XArray a;
    if (!fetch(sql, params, a)) return false;
    *value = a.rowCount() > 0 ? a.value(0, 0) : QVariant();
    return true;
}

void frmImport::redisplay(forms::Grid* grid) {
    (grid == grdSendra ? m_outsideSource : m_localSource)->reload();
    grid->fitColumnsToContents(true);
    fitGrids(columnsWidth(grdSendra), columnsWidth(grdCorvane));
}

} // namespace keystead
