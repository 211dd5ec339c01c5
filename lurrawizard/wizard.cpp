#include "lurrawizard/wizard.h"

#include "corvane/passwords.h"
#include "corvane/security.h"
#include "corvane/servers.h"
#include "corvane/version.h"
#include "lurrawizard/convert.h"
#include "lurrawizard/progress.h"
#include "lurrawizard/texts.h"
#include "platform/ado/connection.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/forms/startfocus.h"
#include "platform/server/servercatalogue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <memory>

namespace lurra {

namespace {

QLabel* wrapped(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel* messageLine(QWidget* parent, const char* name) {
    auto* l = wrapped(QString(), parent, name);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The tree view sizes every row for one line; these rows are as tall as their text wrapped to
// the column.
class WrappedLines : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        if (const auto* view = qobject_cast<const QTreeView*>(option.widget))
            o.rect = QRect(0, 0, view->columnWidth(index.column()), o.fontMetrics.height());
        return QStyledItemDelegate::sizeHint(o, index);
    }
};

QTreeWidget* listView(QWidget* parent, const QString& name, const QStringList& columns, bool checks) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setHeaderLabels(columns);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->header()->setStretchLastSection(true);
    if (columns.size() > 1) t->header()->resizeSection(0, 300);
    Q_UNUSED(checks);
    return t;
}

// An incident's number and name longer than the first column's design width show whole: the
// column takes the longest row, and the list scrolls sideways.
void fitFirstColumn(QTreeWidget* list) {
    const int designed = 300;
    list->resizeColumnToContents(0);
    if (list->columnWidth(0) < designed) list->setColumnWidth(0, designed);
}

// What a page that runs a step holds below its instructions.
struct WorkPage {
    QCheckBox* detail = nullptr;
    QPushButton* button = nullptr;
    QLabel* status = nullptr; // the percent, where the page shows one
    QTreeWidget* list = nullptr;
};

// Show Details beside the step's button, "Progress" with the percent label when statusName is
// given, and the progress list lstProgress(list).
WorkPage workPage(QWidget* p, const char* detailName, const QString& caption, const char* buttonName,
                  const char* statusName, int list) {
    auto* l = static_cast<QVBoxLayout*>(p->layout());
    WorkPage w;
    auto* row = new QHBoxLayout;
    w.detail = new QCheckBox(QStringLiteral("Show Details"), p);
    w.detail->setObjectName(QString::fromLatin1(detailName));
    w.button = new QPushButton(caption, p);
    w.button->setObjectName(QString::fromLatin1(buttonName));
    row->addWidget(w.detail);
    row->addStretch();
    row->addWidget(w.button);
    l->addLayout(row);
    if (statusName) {
        auto* status = new QHBoxLayout;
        status->addWidget(new QLabel(QStringLiteral("Progress"), p));
        w.status = new QLabel(QStringLiteral("0 %"), p);
        w.status->setObjectName(QString::fromLatin1(statusName));
        status->addWidget(w.status);
        status->addStretch();
        l->addLayout(status);
    } else {
        l->addWidget(new QLabel(QStringLiteral("Progress"), p));
    }
    w.list = listView(p, QStringLiteral("lstProgress(%1)").arg(list), {QStringLiteral("Message")}, false);
    // An error line ends in what to do next: it wraps rather than being cut off at the edge.
    w.list->setWordWrap(true);
    w.list->setUniformRowHeights(false);
    w.list->setItemDelegate(new WrappedLines(w.list));
    QObject::connect(w.list->header(), &QHeaderView::sectionResized, w.list, [list = w.list] {
        QMetaObject::invokeMethod(list, &QTreeView::doItemsLayout, Qt::QueuedConnection);
    });
    l->addWidget(w.list, 1);
    return w;
}

// The way on after a run that the server's going stopped: nothing of it was kept, and the same
// button runs it anew.
QString runAgainText(const QString& button, const QString& target) {
    return QStringLiteral("Nothing was written to ") + target + QStringLiteral(". Press ") + button +
           QStringLiteral(" to run it again once the server answers.");
}

bool namesServerGone(const QString& text) {
    return ado::namesLostLink(text) || text.contains(QLatin1String("does not answer"));
}

} // namespace

QString defaultWorkFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/corvane/lurrawizard");
}

QWidget* Wizard::makePage(int index, const QString& name, const QString& title, double titlePoints,
                          bool titleBold) {
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("fraStep(%1)").arg(index));
    page->setAccessibleName(name);
    auto* layout = new QVBoxLayout(page);
    if (!title.isEmpty()) {
        auto* t = new QLabel(title, page);
        t->setObjectName(QStringLiteral("lblTitle(%1)").arg(index));
        QFont f = t->font();
        f.setBold(titleBold);
        if (titlePoints > 0) f.setPointSizeF(titlePoints);
        t->setFont(f);
        t->setWordWrap(true);
        layout->addWidget(t);
    }
    pages->addWidget(page);
    return page;
}

void Wizard::addPathBoxes(QWidget* page, const QStringList& labels, int first) {
    auto* grid = new QGridLayout;
    for (int row = 0; row < labels.size(); ++row) {
        const int i = first + row;
        grid->addWidget(new QLabel(labels[row], page), row, 0);
        txtDataBasePath[i] = new QLineEdit(page);
        grid->addWidget(txtDataBasePath[i], row, 1);
        cmdBrowse[i] = new QPushButton(QStringLiteral("Browse ..."), page);
        grid->addWidget(cmdBrowse[i], row, 2);
    }
    static_cast<QVBoxLayout*>(page->layout())->addLayout(grid);
}

Wizard::Wizard()
    : Wizard(Options{}) {}

Wizard::Wizard(Options options, QWidget* parent)
    : QDialog(parent)
    , m_options(std::move(options)) {
    setObjectName(QStringLiteral("frmWizard"));
    context.progress = this;
    context.programFolder =
        m_options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.programFolder;
    context.workFolder = m_options.workFolder.isEmpty() ? defaultWorkFolder() : m_options.workFolder;
    server::Failure ignored;
    server::ensureFolder(context.workFolder, &ignored);
    QFile::setPermissions(context.workFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QStringList release = corvane::suiteRelease().split(QLatin1Char('.'));
    setWindowTitle(QStringLiteral("Corvane Merge/Split Utility %1.%2.%3")
                       .arg(release.value(0))
                       .arg(release.value(1).toInt(), 2, 10, QLatin1Char('0'))
                       .arg(release.value(2).toInt(), 2, 10, QLatin1Char('0')));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    outer->addWidget(pages, 1);

    // Page 0: the operation.
    {
        QWidget* p = makePage(0, QStringLiteral("Specify Operation"),
                              QStringLiteral("Welcome to Corvane Merge/Split"), 14.25);
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        lblInstructions = wrapped(
            QStringLiteral(
                "With this application you can merge two Corvane databases into a single database") +
                QStringLiteral(" or split out incidents from an Corvane database into a new database.") +
                QStringLiteral(" The database(s) being merged or split must be attached to the server.") +
                QStringLiteral(" Select one of the following options:"),
            p, "lblInstructions");
        l->addWidget(lblInstructions);
        optMerge = new QRadioButton(QStringLiteral("Merge two Corvane databases into a single database"), p);
        optMerge->setObjectName(QStringLiteral("optSplitMerge(1)"));
        optSplit =
            new QRadioButton(QStringLiteral("Split one or more Incidents from an Corvane database "), p);
        optSplit->setObjectName(QStringLiteral("optSplitMerge(0)"));
        optMerge->setChecked(true);
        l->addWidget(optMerge);
        l->addWidget(optSplit);
        l->addStretch();
    }
    // Page 1: server and password.
    {
        QWidget* p =
            makePage(1, QStringLiteral("Identify Corvane Databases"), QStringLiteral("Select a Server"));
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        l->addWidget(wrapped(
            QStringLiteral("Lurra must be run on the machine where the server and database(s) reside.") +
                QStringLiteral(" ") + QStringLiteral("You must use the Keystead password for this utility."),
            p, "lblStep(4)"));
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Servers"), p), 0, 0);
        cboServers = new QComboBox(p);
        cboServers->setObjectName(QStringLiteral("cboServers"));
        cboServers->setEditable(true);
        grid->addWidget(cboServers, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Password"), p), 1, 0);
        txtPassword = new QLineEdit(p);
        txtPassword->setObjectName(QStringLiteral("txtPassword"));
        txtPassword->setEchoMode(QLineEdit::Password);
        txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        grid->addWidget(txtPassword, 1, 1);
        l->addLayout(grid);
        lblMessage = messageLine(p, "lblMessage");
        l->addWidget(lblMessage);
        l->addStretch();
    }
    // Page 2: the three paths of a merge.
    {
        QWidget* p = makePage(2, QStringLiteral("Identify Corvane Databases"),
                              QStringLiteral("Identify Databases to Merge"));
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        l->addWidget(
            wrapped(QStringLiteral("Database 1 and Database 2 will be merged into ") +
                        QStringLiteral("a new database.  The Database 2 lookup tables will be ") +
                        QStringLiteral("used in case of duplicates or differences.  A report ") +
                        QStringLiteral("will be generated to document these differences.  ") +
                        QStringLiteral("Database 1 and Database 2 must be attached to perform a merge.  ") +
                        QStringLiteral("Press Next to continue."),
                    p, "lblStep(1)"));
        addPathBoxes(
            p, {QStringLiteral("Database 1"), QStringLiteral("Database 2"), QStringLiteral("New Database")},
            0);
        cmdBrowse[2]->hide();
        l->addWidget(wrapped(QStringLiteral("Type the name for the new database."), p));
        lblDefaultPath = wrapped(QStringLiteral("The default path for the new database is ") +
                                     QDir::toNativeSeparators(server::databaseFolder()),
                                 p, "lblDefaultPath");
        l->addWidget(lblDefaultPath);
        lblIDMessage = messageLine(p, "lblIDMessage");
        l->addWidget(lblIDMessage);
        l->addStretch();
    }
    // Page 3: the check.
    {
        QWidget* p =
            makePage(3, QStringLiteral("Check Databases"), QStringLiteral("Ready to Check Databases"));
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        l->addWidget(wrapped(
            QStringLiteral("This step will check the databases to ensure they are the correct structure ") +
                QStringLiteral(
                    "and identify consistency problems between the databases.  This step must be ") +
                QStringLiteral("done before completing the merge.  Press Check Databases to begin."),
            p, "lblCheckDBInst"));
        const WorkPage w =
            workPage(p, "chkCheckDetail", QStringLiteral("Check Databases"), "cmdCheckDB", "lblStatus", 0);
        chkCheckDetail = w.detail;
        cmdCheckDB = w.button;
        lblStatus = w.status;
        lstProgress[0] = w.list;
    }
    // Page 4: the report's print surface, never shown.
    {
        QWidget* p = makePage(4, QStringLiteral("Problems"), QString());
        rtbProblems = new forms::RichTextBox(p);
        rtbProblems->setObjectName(QStringLiteral("rtbProblems"));
        p->layout()->addWidget(rtbProblems);
    }
    // Page 5: the merge.
    {
        QWidget* p =
            makePage(5, QStringLiteral("Merging"), QStringLiteral("Ready to complete the merging process"));
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        l->addWidget(
            wrapped(QStringLiteral(
                        "The final step is to merge the databases. To view the details of actions taken ") +
                        QStringLiteral("check the Show Details box. Press the Merge button when ready."),
                    p, "lblStep(3)"));
        const WorkPage w = workPage(p, "chkDetail", QStringLiteral("Merge"), "cmdMerge", "lblStatusMerge", 2);
        chkDetail = w.detail;
        cmdMerge = w.button;
        lblStatusMerge = w.status;
        lstProgress[2] = w.list;
    }
    // Page 6: merge finished.
    {
        QWidget* p =
            makePage(6, QStringLiteral("Merge Finished!"), QStringLiteral("Merge Process Completed"), 12);
        lblComplete = wrapped(QString(), p, "lblComplete(1)");
        p->layout()->addWidget(lblComplete);
        static_cast<QVBoxLayout*>(p->layout())->addStretch();
    }
    // Page 7: the two paths of a split.
    {
        QWidget* p = makePage(7, QStringLiteral("Identify Split DB"),
                              QStringLiteral("Identify Corvane Database to Split"));
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        l->addWidget(wrapped(
            QStringLiteral("Split enables you to create a new database composed of ") +
                QStringLiteral("one of more incidents from the database identified to split. ") +
                QStringLiteral("After you have specified the databases below press Next to proceed ") +
                QStringLiteral("to the next step."),
            p, "lblSplitIDdb"));
        addPathBoxes(p, {QStringLiteral("Database to Split"), QStringLiteral("Resulting Database")}, 3);
        lblSplitIDmsg = messageLine(p, "lblSplitIDmsg");
        l->addWidget(lblSplitIDmsg);
        // Next makes the working copy, which takes seconds: this line says so meanwhile.
        lblSplitWorking = wrapped(QString(), p, "lblSplitWorking");
        lblSplitWorking->hide();
        l->addWidget(lblSplitWorking);
        l->addStretch();
    }
    // Page 8: the incidents to keep.
    {
        QWidget* p = makePage(8, QStringLiteral("Identify Incidents"), QStringLiteral("Select Incidents"));
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        l->addWidget(
            wrapped(QStringLiteral("Place a check mark next to each incident that you wish to retain ") +
                        QStringLiteral("in the resulting database. You must select at least one incident.  "
                                       "Press Split to proceed."),
                    p, "lblSelectIncs"));
        lblIncSelected = wrapped(QString(), p, "lblIncSelected");
        l->addWidget(lblIncSelected);
        lstIncidents = listView(p, QStringLiteral("lstIncidents"),
                                {QStringLiteral("Incident "), QStringLiteral("Status")}, true);
        l->addWidget(lstIncidents, 1);
    }
    // Page 9: the split.
    {
        QWidget* p = makePage(9, QStringLiteral("Split"), QStringLiteral("Split Selected Incidents"));
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        l->addWidget(
            wrapped(QStringLiteral("The final step is to split the incidents you have chosen into ") +
                        QStringLiteral("the resulting database.  The split process will make a copy of ") +
                        QStringLiteral("your orignal database and then remove the incidents not checked.  "
                                       "Press Split to proceed."),
                    p, "lblSplit"));
        const WorkPage w = workPage(p, "chkSplitDetails", QStringLiteral("Split"), "cmdSplit", nullptr, 1);
        chkSplitDetails = w.detail;
        cmdSplit = w.button;
        lstProgress[1] = w.list;
    }
    // Page 10: split finished.
    {
        QWidget* p =
            makePage(10, QStringLiteral("Split Finished"), QStringLiteral("Split Process Completed"), 12);
        lblSplitComplete = wrapped(QString(), p, "lblSplitComplete");
        p->layout()->addWidget(lblSplitComplete);
        static_cast<QVBoxLayout*>(p->layout())->addStretch();
    }
    // Page 11: the incident to keep when all are merged into one.
    {
        QWidget* p = makePage(11, QStringLiteral("Identify Incidents"), QString());
        auto* l = static_cast<QVBoxLayout*>(p->layout());
        l->addWidget(wrapped(QStringLiteral("Check the incident to merge into then click \"Next\""), p));
        lblSelectedInc = wrapped(QString(), p, "lblSelectedInc");
        l->addWidget(lblSelectedInc);
        lstMergeInc = listView(p, QStringLiteral("lstMergeInc"),
                               {QStringLiteral("Incident "), QStringLiteral("Status")}, true);
        l->addWidget(lstMergeInc, 1);
    }
    for (int i = 0; i < 5; ++i) {
        txtDataBasePath[i]->setObjectName(QStringLiteral("txtDataBasePath(%1)").arg(i));
        cmdBrowse[i]->setObjectName(QStringLiteral("cmdBrowse(%1)").arg(i));
        connect(txtDataBasePath[i], &QLineEdit::textChanged, this, [this, i] { pathChanged(i); });
        connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] { browse(i); });
    }

    // The navigation bar.
    auto* lineGrey = new QFrame(this);
    lineGrey->setFrameShape(QFrame::HLine);
    lineGrey->setFrameShadow(QFrame::Sunken);
    outer->addWidget(lineGrey);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 8);
    const QStringList captions{QStringLiteral("Help"), QStringLiteral("Cancel"), QStringLiteral("< &Back"),
                               QStringLiteral("&Next >"), QStringLiteral("&Finish")};
    for (int i = 0; i < 5; ++i) {
        cmdNav[i] = new QPushButton(captions[i], this);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav(%1)").arg(i));
        cmdNav[i]->setAutoDefault(false);
        cmdNav[i]->setMinimumWidth(80);
        bar->addWidget(cmdNav[i]);
        if (i == 0) bar->addStretch();
    }
    outer->addLayout(bar);
    connect(cmdNav[0], &QPushButton::clicked, this, &Wizard::showHelp);
    connect(cmdNav[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdNav[2], &QPushButton::clicked, this, &Wizard::back);
    connect(cmdNav[3], &QPushButton::clicked, this, &Wizard::next);
    connect(cmdNav[4], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCheckDB, &QPushButton::clicked, this, &Wizard::checkDatabases);
    connect(cmdMerge, &QPushButton::clicked, this, &Wizard::runMerge);
    connect(cmdSplit, &QPushButton::clicked, this, &Wizard::runSplit);

    connect(lstIncidents, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column != 0) return;
        int ticked = 0;
        for (int i = 0; i < lstIncidents->topLevelItemCount(); ++i)
            if (lstIncidents->topLevelItem(i)->checkState(0) == Qt::Checked) ++ticked;
        tickedIncidentCount = ticked;
        lblIncSelected->setText(QStringLiteral("Incidents checked to split: ") + QString::number(ticked));
        cmdSplit->setEnabled(ticked > 0 && !splitDone);
        allowNext(ticked > 0);
    });
    connect(lstMergeInc, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0) return;
        const QString tag = item->data(0, Qt::UserRole).toString();
        const QSignalBlocker block(lstMergeInc);
        if (item->checkState(0) == Qt::Checked) {
            mergeIntoIncidentID = tag.trimmed().toLongLong();
            allowNext(true);
            for (int i = 0; i < lstMergeInc->topLevelItemCount(); ++i) {
                QTreeWidgetItem* other = lstMergeInc->topLevelItem(i);
                if (other != item && other->checkState(0) == Qt::Checked &&
                    other->data(0, Qt::UserRole).toString() != tag)
                    other->setCheckState(0, Qt::Unchecked);
            }
        } else {
            mergeIntoIncidentID = 0;
            allowNext(false);
        }
    });

    view = new ReportView(this);
    view->setReportPath(context.workFile(QStringLiteral("tmp_rpt.rtf")));

    resize(640, 460);
    setMinimumSize(600, 420);
    // Start-up.
    m_finishAllowed = false;
    mergeIncidents = false;
    completedCheck(false);
    log(ListKind::Check, QStringLiteral("Press Check Databases to proceed."), false);
    log(ListKind::Merge, QStringLiteral("Press Merge to proceed."), false);
    setStep(0, 0);
}

void Wizard::showAtStart() {
    forms::showOpenedByItself(this, false);
}

Wizard::~Wizard() {
    cleanUp();
}

// --- progress -----------------------------------------------------------------------------

void Wizard::log(ListKind list, const QString& text, bool detail) {
    QCheckBox* box = list == ListKind::Check   ? chkCheckDetail
                     : list == ListKind::Merge ? chkDetail
                                               : chkSplitDetails;
    if (detail && !(box && box->isChecked())) return;
    QTreeWidget* tree = lstProgress[static_cast<int>(list)];
    if (!tree) return;
    if (namesServerGone(text)) m_serverGoneTold = true;
    auto* item = new QTreeWidgetItem(tree, {text});
    const LineLook look = lineLook(text, list);
    item->setForeground(0, look.colour);
    QFont f = tree->font();
    f.setBold(look.bold);
    item->setFont(0, f);
    tree->scrollToItem(item);
    QApplication::processEvents();
}

void Wizard::setStatus(ListKind list, int percent, int second) {
    QLabel* label = list == ListKind::Check ? lblStatus : list == ListKind::Merge ? lblStatusMerge : nullptr;
    if (label) label->setText(statusText(percent, second));
    QApplication::processEvents();
}

// --- navigation -----------------------------------------------------------------------------

void Wizard::setStep(int step, int direction) {
    lblIDMessage->clear();
    lblSplitIDmsg->clear();
    bool finish = false, backOn = true, nextOn = true;
    switch (step) {
    case 0:
        backOn = false;
        break;
    case 1: {
        forms::Hourglass busy;
        cboServers->clear();
        cboServers->addItem(server::LocalServer::instanceName());
        for (const QString& name : server::ServerCatalogue().names())
            if (cboServers->findText(name) < 0) cboServers->addItem(name);
        cboServers->setCurrentIndex(0);
        break;
    }
    case 2:
        if (!validateServerLogin(direction)) return;
        if (optSplit->isChecked()) step = 7;
        break;
    case 3:
        if (!validateMergeDatabases()) return;
        nextOn = false;
        break;
    case 4:
        if (direction == 2) {
            if (currentMerge && currentMerge->problemsToCorrect) showReportView(true);
            setStep(5, 0);
        } else {
            setStep(3, 0);
        }
        return;
    case 5:
        // Each path on a line of its own: spaces align nothing in a proportional font.
        lblComplete->setText(
            QStringLiteral("Database 1:\n") + (currentMerge ? currentMerge->sourceAPath : QString()) +
            QStringLiteral("\n\nDatabase 2:\n") + (currentMerge ? currentMerge->sourceBPath : QString()) +
            QStringLiteral("\n\nNew database:\n") + (currentMerge ? currentMerge->targetDBPath : QString()) +
            QStringLiteral("\n\nFinish writes the new database to this file and detaches it from the server. "
                           "To use it, or to split it, attach it first in the Administration Tool "
                           "(Action > Attach Database).\n\nPress Finish to exit."));
        nextOn = mergeCompleted;
        break;
    case 6:
        if (optSplit->isChecked()) {
            setStep(1, 0);
            return;
        }
        finish = true;
        backOn = !mergeIncidents;
        nextOn = false;
        break;
    case 7:
        break;
    case 8:
        if (!validateSplitDatabases(direction)) return;
        nextOn = tickedIncidentCount > 0;
        break;
    case 9:
        finish = splitDone;
        nextOn = splitDone;
        cmdSplit->setEnabled(!splitDone && tickedIncidentCount > 0);
        break;
    case 10: {
        QString text = QStringLiteral("Source Database:\n") +
                       (currentSplit ? currentSplit->sourcePath : QString()) +
                       QStringLiteral("\n\nTarget Database:\n") +
                       (currentSplit ? currentSplit->targetDBPath : QString()) + QStringLiteral("\n\n") +
                       QStringLiteral("Incidents contained in target database: ") + QStringLiteral("\n\n");
        for (int i = 0; i < lstIncidents->topLevelItemCount(); ++i)
            if (lstIncidents->topLevelItem(i)->checkState(0) == Qt::Checked)
                text += lstIncidents->topLevelItem(i)->text(0) + QLatin1Char('\n');
        lblSplitComplete->setText(text + QStringLiteral("\nPress Finish to exit."));
        finish = true;
        nextOn = false;
        break;
    }
    case 11:
        nextOn = false;
        if (direction == 2 && currentMerge) {
            forms::Hourglass busy;
            const QSignalBlocker block(lstMergeInc);
            if (const auto items = currentMerge->incSplitInit()) {
                lstMergeInc->clear();
                for (const IncidentItem& it : *items) {
                    auto* item = new QTreeWidgetItem(lstMergeInc, {it.text});
                    item->setData(0, Qt::UserRole, incidentTag(it.id));
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    item->setCheckState(0, Qt::Unchecked);
                    QApplication::processEvents();
                }
                fitFirstColumn(lstMergeInc);
            }
            mergeIntoIncidentID = 0;
        }
        break;
    default:
        return;
    }
    m_finishAllowed = finish;
    m_backAllowed = backOn;
    m_nextAllowed = nextOn;
    pages->setCurrentIndex(step);
    m_step = step;
    cmdNav[4]->setEnabled(m_finishAllowed);
    cmdNav[2]->setEnabled(m_backAllowed);
    cmdNav[3]->setEnabled(m_nextAllowed);
    if (step == 3) completedCheck(checkCompleted);
    if (QWidget* first = firstControl(step)) first->setFocus(Qt::OtherFocusReason);
}

QWidget* Wizard::firstControl(int step) const {
    switch (step) {
    case 0:
        return optMerge->isChecked() ? optMerge : optSplit;
    case 1:
        return txtPassword;
    case 2:
        return txtDataBasePath[0];
    case 7:
        return txtDataBasePath[3];
    default:
        break;
    }
    // Left where it was, the focus stays on a button of the page before, or on Help where a run
    // disabled what had it.
    QWidget* page = pages->widget(step);
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this))
            return w;
    return cmdNav[4]->isEnabled() ? cmdNav[4] : nullptr;
}

void Wizard::next() {
    if (m_busy || !cmdNav[3]->isEnabled()) return;
    if (m_step == 5) {
        const forms::Answer a = forms::msgBox(
            QStringLiteral("Do you want to merge Incidents into a single Incident?\r\n\r\nNote: If merging "
                           "into a blank database, select No."),
            forms::Buttons::YesNo, forms::Icon::Question, QStringLiteral("Lurra: Merge Incidents?"));
        mergeIncidents = a == forms::Answer::Yes;
        if (!mergeIncidents && currentMerge) currentMerge->finishCopyTables(false, 0);
        setStep(mergeIncidents ? 11 : 6, 2);
        return;
    }
    if (m_step == 11) {
        bool folded = true;
        if (currentMerge) {
            setBusy(true);
            lblSelectedInc->setText(QStringLiteral("Merging Incidents..."));
            currentMerge->injectFailure = injectFailure;
            folded = currentMerge->finishCopyTables(true, mergeIntoIncidentID);
            setBusy(false);
        }
        // Page 6 tells of a finished merge: a fold that stopped (its box said why) waits here for
        // Next again, which folds what is still apart.
        if (!folded) {
            lblSelectedInc->clear();
            return;
        }
        setStep(6, 2);
        return;
    }
    setStep(m_step + 1, 2);
}

void Wizard::back() {
    if (m_busy || !cmdNav[2]->isEnabled()) return;
    setStep(m_step == 11 ? 5 : m_step == 8 ? 2 : m_step - 1, 1);
}

void Wizard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A button with the focus takes Enter, as Space: Finish on the last page, Back where the user
        // went to it; elsewhere Enter is Next.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled() && isAncestorOf(focused)) {
            event->accept();
            focused->click();
            return;
        }
        if (cmdNav[3]->isEnabled()) next();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Wizard::showReportView(bool saveEnabled) {
    view->setSaveEnabled(saveEnabled);
    if (saveEnabled) view->loadFile(context.workFile(QStringLiteral("tmp_rpt.rtf")));
    showMaximizedView();
}

void Wizard::showMaximizedView() {
    // Maximised also where no window manager does it.
    if (QScreen* s = screen()) view->setGeometry(s->availableGeometry());
    view->showMaximized();
    view->raise();
    view->activateWindow();
}

void Wizard::showHelp() {
    const QString help = context.programFile(QStringLiteral("CorvaneMergeSplitHelp.rtf"));
    if (!QFileInfo::exists(help)) {
        forms::msgBox(QStringLiteral("Can't find help file"), forms::Buttons::OK, forms::Icon::Exclamation,
                      QStringLiteral("Corvane Merge/Split Utility"));
        return;
    }
    view->setSaveEnabled(false);
    view->loadFile(help);
    showMaximizedView();
}

void Wizard::allowNext(bool on) {
    m_nextAllowed = on;
    cmdNav[3]->setEnabled(on);
}

void Wizard::setBusy(bool on) {
    m_busy = on;
    // Disabled under the focus, a control hands it to the one button left on, Help.
    if (on) m_focusBeforeBusy = QApplication::focusWidget();
    for (int i = 1; i < 5; ++i)
        cmdNav[i]->setEnabled(!on && (i == 1 || (i == 2   ? m_backAllowed
                                                 : i == 3 ? m_nextAllowed
                                                          : m_finishAllowed)));
    for (QLineEdit* box : txtDataBasePath)
        box->setEnabled(!on);
    for (QPushButton* b : cmdBrowse)
        b->setEnabled(!on);
    lstIncidents->setEnabled(!on && (!currentSplit || currentSplit->incidents.size() >= 2) && !splitDone);
    lstMergeInc->setEnabled(!on);
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    QApplication::restoreOverrideCursor();
    const QWidget* now = QApplication::focusWidget();
    if (m_focusBeforeBusy && m_focusBeforeBusy->isEnabled() && m_focusBeforeBusy->isVisibleTo(this))
        m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
    else if (QWidget* first = firstControl(m_step);
             first && !(now && pages->currentWidget()->isAncestorOf(now)))
        first->setFocus(Qt::OtherFocusReason);
}

void Wizard::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        // The work under way ends first; the window closes then.
        m_closePending = true;
        event->ignore();
        return;
    }
    cleanUp();
    QDialog::closeEvent(event);
}

void Wizard::cleanUp() {
    if (m_cleanedUp) return;
    m_cleanedUp = true;
    view->hide();
    if (currentMerge) currentMerge->closeConnections();
    currentSplit.reset();
    if (!context.loginPassword.isEmpty()) {
        m_server.releaseWork(m_options.workB);
        m_server.releaseWork(m_options.workA);
        // Only a result this run wrote goes back to its file; one in use stays attached.
        if (currentMerge && currentMerge->wroteTarget) {
            server::Failure ignored;
            m_server.detachResult(currentMerge->targetDBPath, &ignored);
        }
    }
    for (const QString& name :
         QStringList{m_options.workB.toUpper() + QStringLiteral(".tmp"), QStringLiteral("W_O_R_K_B.ini"),
                     m_options.workB.toUpper() + QStringLiteral("_log.LDF"),
                     m_options.workA.toUpper() + QStringLiteral(".tmp"), QStringLiteral("W_O_R_K_A.ini"),
                     m_options.workA.toUpper() + QStringLiteral("_log.LDF"), QStringLiteral("Copy.txt"),
                     QStringLiteral("Error.txt")})
        QFile::remove(context.workFile(name));
}

// --- the page checks --------------------------------------------------------------------------

namespace {

// The wizard logs in with the console's tool password: on a new server none is set until the
// console's first start asks for one, so every password is refused until then.
QString refusedPasswordText(const QString& serverName) {
    if (!corvane::toolPasswordSet())
        return QStringLiteral(
                   "Password incorrect.\nNo tool password is set yet for %1: start Corvane Keystead "
                   "first, which asks for one (Set Keystead Password), then type that password here.")
            .arg(serverName);
    return QStringLiteral(
               "Password incorrect.\nType the tool password of %1, the one Corvane Keystead logs in "
               "with (Security > Change Keystead Password changes it).")
        .arg(serverName);
}

} // namespace

bool Wizard::validateServerLogin(int direction) {
    context.serverName = cboServers->currentText().trimmed();
    if (txtPassword->text().isEmpty()) {
        lblMessage->setText(QStringLiteral("Password not specified."));
        return false;
    }
    context.loginPassword = m_options.derivePassword ? m_options.derivePassword(txtPassword->text())
                                                     : corvane::sqlFormOfPassword(txtPassword->text());
    forms::Hourglass busy;
    const qint32 rc = m_server.testServerLogin(context.serverName, context.loginPassword);
    if (rc == 0) {
        lblMessage->clear();
        if (direction == 1) {
            if (currentMerge) currentMerge->closeConnections();
            currentSplit.reset();
            m_server.releaseWork(m_options.workA);
            QFile::remove(context.workFile(QStringLiteral("W_O_R_K_A.ini")));
        }
        return true;
    }
    if (rc == kServerStopped)
        lblMessage->setText(QStringLiteral("The server is stopped.\n") +
                            corvane::serverLine(context.serverName) + QLatin1Char(' ') +
                            corvane::startServerHint(context.serverName) +
                            QStringLiteral(", then press Next again."));
    else if (rc == kPasswordRefused)
        lblMessage->setText(refusedPasswordText(context.serverName));
    else if (rc == kNoAdministratorPassword)
        lblMessage->setText(
            QStringLiteral("Error, this computer keeps no administrator password for that server."));
    else if (rc == kOtherComputer)
        lblMessage->setText(
            QStringLiteral("Error, Lurra must be run on the machine where the server resides."));
    else
        lblMessage->setText(
            QStringLiteral("Error, the wizard cannot log in to %1.\n").arg(context.serverName) +
            corvane::serverLine(context.serverName) +
            QStringLiteral(" Check the server's name, then press Next again."));
    return false;
}

QString Wizard::newPathWithFolder(const QString& typed) const {
    if (typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\\')))
        return QFileInfo(typed).absoluteFilePath();
    return QDir(server::databaseFolder()).absoluteFilePath(typed);
}

QString Wizard::sourceInDatabaseFolder(const QString& typed) const {
    // An attached database has no file of its own to browse to, so the clerk types the name the
    // console lists; like a new database's, a name without a folder is the database folder's.
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')))
        return typed;
    return newPathWithFolder(trimmed);
}

// False, after one box saying why, when the server could not be asked: the page's message then
// claims nothing about its databases.
bool Wizard::unanswered(const server::Failure& failure) {
    if (failure.text.isEmpty()) return false;
    forms::msgBox(failure.number == server::adminerr::NoServer
                      ? corvane::serverAwayText(failure.text, context.serverName)
                      : failure.text,
                  forms::Buttons::OK, forms::Icon::Exclamation, QStringLiteral("Lurra"));
    return true;
}

QString Wizard::namedFile(int box, const QString& typed, const QString& database) {
    // A name the console lists stands for its database's file, whose name may be spelt otherwise
    // (attached as Ridge_Merge.mdf, listed as ridge_merge): the lines and the last page name the file.
    if (QFileInfo(typed).isFile()) return typed;
    const QString file = m_server.fileOf(database);
    if (file.isEmpty() || file == typed) return typed;
    txtDataBasePath[box]->setText(file);
    return file;
}

bool Wizard::noOtherConnections(const QStringList& paths, QLabel* message) {
    QString names;
    for (const QString& path : paths) {
        QString name;
        if (!m_server.openConnections(path, &name)) return false;
        names += QLatin1Char(' ') + name;
    }
    if (names.trimmed().isEmpty()) return true;
    message->setText(QStringLiteral("There are open connections to the ") + names +
                     QStringLiteral(" database(s)."));
    return false;
}

// The result's file name without ".mdf" is its database name.
const QString kBadResultNameText = QStringLiteral(
    "Error, the new database name cannot be used: a name may hold only letters, digits, '_' "
    "and '-' (no spaces, quotes or other signs), up to 63 of them, and may not begin with '-'.");

bool Wizard::newDatabaseUsable(const QString& path, const QString& name) {
    // A database holding the name is only taken when it is the one that uses the file.
    const QString holder = m_server.databaseUsingFile(path);
    server::AdminConnection c;
    server::Failure f;
    bool nameHeld = false;
    if (m_server.open(c, &f)) {
        QList<QStringList> rows;
        c.query(QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) = lower($1)"), {name},
                &rows, &f);
        for (const QStringList& r : rows)
            nameHeld = nameHeld || r.value(0) != holder;
    }
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return server::isDatabaseName(name) && !suitedb::isWorkDatabaseName(name) && !nameHeld &&
           !(folder.exists() && !folder.isWritable());
}

bool Wizard::validateMergeDatabases() {
    if (checkCompleted) return true;
    if (currentMerge) currentMerge->closeConnections();
    for (int i = 0; i < 3; ++i) {
        QString with = withMdf(txtDataBasePath[i]->text());
        if (i < 2) with = sourceInDatabaseFolder(with);
        if (with != txtDataBasePath[i]->text()) txtDataBasePath[i]->setText(with);
    }
    database1Path = txtDataBasePath[0]->text().trimmed();
    database2Path = txtDataBasePath[1]->text().trimmed();
    newDatabasePath = txtDataBasePath[2]->text().trimmed();
    auto fail = [this](const QString& text) {
        lblIDMessage->setText(text);
        return false;
    };
    if (database1Path.isEmpty()) return fail(QStringLiteral("Error, Source Database not specified"));
    if (database2Path.isEmpty()) return fail(QStringLiteral("Error, Database 2 not specified"));
    forms::Hourglass busy;
    server::Failure unasked;
    // Missing, unless the server could not be asked.
    const auto missing = [&](const QString& text) { return !unanswered(unasked) && fail(text); };
    if (!m_server.dataFileExists(database1Path, &unasked))
        return missing(QStringLiteral("Error, Database 1 does not exist"));
    if (!m_server.dataFileExists(database2Path, &unasked))
        return missing(QStringLiteral("Error, Database 2 does not exist"));
    const QString db1 = m_server.databaseUsingFile(database1Path, &unasked);
    if (db1.isEmpty()) return missing(QStringLiteral("Error, Database 1 is not attached to the server."));
    const QString db2 = m_server.databaseUsingFile(database2Path, &unasked);
    if (db2.isEmpty()) return missing(QStringLiteral("Error, Database 2 is not attached to the server."));
    database1Path = namedFile(0, database1Path, db1);
    database2Path = namedFile(1, database2Path, db2);
    if (newDatabasePath.isEmpty()) return fail(QStringLiteral("Error, Resulting Database not specified"));
    newDatabasePath = newPathWithFolder(newDatabasePath);
    if (server::sameFile(database1Path, database2Path) || db1 == db2)
        return fail(QStringLiteral("Error, Database 1 and Database 2 are the same."));
    newDatabaseName = resultDatabaseName(newDatabasePath);
    if (server::sameFile(newDatabasePath, database1Path) ||
        server::sameFile(newDatabasePath, database2Path) ||
        newDatabaseName.compare(db1, Qt::CaseInsensitive) == 0 ||
        newDatabaseName.compare(db2, Qt::CaseInsensitive) == 0)
        return fail(QStringLiteral("Error, Database 1 or Database 2 are the same as the new database."));
    if (!server::isDatabaseName(newDatabaseName)) return fail(kBadResultNameText);
    if (!newDatabaseUsable(newDatabasePath, newDatabaseName))
        return fail(QStringLiteral("Error, the new database name or folder cannot be used."));
    if (!noOtherConnections(QStringList{database1Path, database2Path, newDatabasePath,
                                        context.workFile(m_options.workB.toUpper() + QStringLiteral(".tmp")),
                                        context.workFile(m_options.workA.toUpper() + QStringLiteral(".tmp"))},
                            lblIDMessage))
        return false;
    if (m_server.dataFileExists(newDatabasePath) &&
        forms::msgBox(QStringLiteral("The Resulting database exists.  Do you want to overwrite it?"),
                      forms::Buttons::YesNo, forms::Icon::Exclamation,
                      QStringLiteral("Warning")) == forms::Answer::No)
        return false;
    agreedTarget = m_server.targetHolder(newDatabasePath);
    return true;
}

bool Wizard::validateSplitDatabases(int direction) {
    if (direction == 2) {
        for (int i = 3; i < 5; ++i) {
            QString with = withMdf(txtDataBasePath[i]->text());
            if (i == 3) with = sourceInDatabaseFolder(with);
            if (with != txtDataBasePath[i]->text()) txtDataBasePath[i]->setText(with);
        }
        QString source = txtDataBasePath[3]->text().trimmed();
        QString result = txtDataBasePath[4]->text().trimmed();
        auto fail = [this](const QString& text) {
            lblSplitIDmsg->setText(text);
            return false;
        };
        if (source.isEmpty()) return fail(QStringLiteral("Error, Database to Split not specified"));
        forms::Hourglass busy;
        server::Failure unasked;
        const auto missing = [&](const QString& text) { return !unanswered(unasked) && fail(text); };
        if (!m_server.dataFileExists(source, &unasked))
            return missing(QStringLiteral("Error, Database does not exist"));
        const QString db = m_server.databaseUsingFile(source, &unasked);
        if (db.isEmpty())
            return missing(QStringLiteral("Error, the Database to Split is not attached to the server."));
        source = namedFile(3, source, db);
        if (result.isEmpty()) return fail(QStringLiteral("Error, Resulting Database not specified"));
        result = newPathWithFolder(result);
        const QString name = resultDatabaseName(result);
        if (server::sameFile(source, result) || name.compare(db, Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("Error, databases are the same name."));
        if (!server::isDatabaseName(name)) return fail(kBadResultNameText);
        if (!newDatabaseUsable(result, name))
            return fail(QStringLiteral("Error, the new database name or folder cannot be used."));
        if (currentSplit) currentSplit.reset();
        if (!noOtherConnections(
                QStringList{source, result,
                            context.workFile(m_options.workA.toUpper() + QStringLiteral(".tmp"))},
                lblSplitIDmsg))
            return false;
        if (m_server.dataFileExists(result) &&
            forms::msgBox(QStringLiteral("The Resulting database exists. Do you want to overwrite it?"),
                          forms::Buttons::YesNo, forms::Icon::Exclamation,
                          QStringLiteral("Warning")) == forms::Answer::No)
            return false;
        agreedTarget = m_server.targetHolder(result);
    }
    if (!splitVersionChecked) {
        QString version, mergeVersion;
        // Why the versions could not be read goes to the split page's list, not shown yet: this
        // page tells it instead (a newer build's database, say).
        QTreeWidget* splitList = lstProgress[static_cast<int>(ListKind::Split)];
        const int listed = splitList->topLevelItemCount();
        if (!m_server.getDatabaseVersions(txtDataBasePath[3]->text().trimmed(), &version, &mergeVersion,
                                          ListKind::Split)) {
            QStringList why;
            while (splitList->topLevelItemCount() > listed) {
                std::unique_ptr<QTreeWidgetItem> line(splitList->takeTopLevelItem(listed));
                why << line->text(0);
            }
            lblSplitIDmsg->setText(why.join(QLatin1Char('\n')));
            return false;
        }
        if (leadingNumber(version) < 4.1) {
            forms::msgBox(
                QStringLiteral("The Database Selected To Split Is Prior To Version 4.1 and Not Supported!"),
                forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Corvane Merge/Split"));
            return false;
        }
        splitVersionChecked = true;
    }
    if (direction == 2) {
        const QSignalBlocker block(lstIncidents);
        lstIncidents->clear();
        lstIncidents->setEnabled(true);
        lstProgress[1]->clear();
        splitDone = false;
        currentSplit = std::make_unique<Split>(context, m_server);
        currentSplit->work = m_options.workA;
        currentSplit->agreedTarget = agreedTarget;
        currentSplit->injectFailure = injectFailure;
        currentSplit->sourcePath = txtDataBasePath[3]->text().trimmed();
        setBusy(true);
        // Painted at once: the copy holds the window's thread until it ends.
        lblSplitWorking->setText(
            QStringLiteral("Making a working copy of the database to split and reading its incidents..."));
        lblSplitWorking->show();
        pages->currentWidget()->layout()->activate();
        lblSplitWorking->repaint();
        const bool ok = currentSplit->initialize();
        lblSplitWorking->hide();
        setBusy(false);
        if (ok) {
            for (const IncidentItem& it : currentSplit->incidents) {
                auto* item = new QTreeWidgetItem(lstIncidents, {it.text, QString()});
                item->setData(0, Qt::UserRole, it.id);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, Qt::Unchecked);
                QApplication::processEvents();
            }
            fitFirstColumn(lstIncidents);
            if (currentSplit->incidents.size() < 2) {
                lstIncidents->setEnabled(false);
                lblIncSelected->setText(
                    QStringLiteral("Error, the database must have 2 or more incidents, press Back."));
            } else {
                lblIncSelected->setText(QStringLiteral("Incidents checked to split: 0"));
            }
        }
        tickedIncidentCount = 0;
        if (m_closePending) close();
    }
    return true;
}

void Wizard::completedCheck(bool ok) {
    if (m_step == 3) allowNext(ok);
    checkCompleted = ok;
}

void Wizard::completedMerge(bool ok) {
    allowNext(ok);
    mergeCompleted = ok;
}

void Wizard::pathChanged(int index) {
    splitVersionChecked = false;
    if (index >= 3) {
        lstIncidents->clear();
        return;
    }
    lstProgress[0]->clear();
    lstProgress[2]->clear();
    lblIDMessage->clear();
    log(ListKind::Check, QStringLiteral("Press Check Databases to proceed."), false);
    log(ListKind::Merge, QStringLiteral("Press Merge to proceed."), false);
    cmdCheckDB->setEnabled(true);
    completedCheck(false);
}

void Wizard::browse(int index) {
    forms::FileDialogOptions o;
    o.title = QStringLiteral("Open Corvane Database");
    o.filter = QStringLiteral("Corvane Database(*.mdf)|*.mdf");
    o.filterIndex = 1;
    o.initDir = server::databaseFolder();
    const QString path = forms::openFileDialog(o);
    // The folder also holds the file new incident databases are made from.
    if (QFileInfo(path).fileName().compare(QLatin1String("corvane.mdf"), Qt::CaseInsensitive) == 0) {
        forms::msgBox(
            QStringLiteral("corvane.mdf is the suite's empty database, from which new incident "
                           "databases are made. It holds no incidents: choose an incident's database."),
            forms::Buttons::OK, forms::Icon::Information, QStringLiteral("Corvane Merge/Split"));
        return;
    }
    if (!path.isEmpty()) txtDataBasePath[index]->setText(path);
}

// --- the work ---------------------------------------------------------------------------------

void Wizard::checkDatabases() {
    if (m_busy) return;
    setBusy(true);
    completedCheck(false);
    completedMerge(false);
    cmdCheckDB->setEnabled(false);
    cmdMerge->setEnabled(false);
    auto end = [this] {
        setBusy(false);
        cmdNav[3]->setEnabled(checkCompleted);
        if (m_closePending) close();
    };
    sourceVersion.clear();
    sourceMergeVersion.clear();
    destinationVersion.clear();
    destinationMergeVersion.clear();
    // A server that did not answer leaves the check to be pressed again once it is back.
    bool serverGone = false;
    const auto unread = [&] {
        // The line above gives the failure in its own words; the way on follows on its own.
        if (serverGone)
            log(ListKind::Check,
                corvane::startServerHint(context.serverName) +
                    QStringLiteral(", then press Check Databases again."),
                false);
        cmdCheckDB->setEnabled(serverGone);
        end();
    };
    if (!m_server.getDatabaseVersions(database1Path, &sourceVersion, &sourceMergeVersion, ListKind::Check,
                                      &serverGone))
        return unread();
    const QString instructions = instructionFileFor(sourceVersion);
    if (instructions.isEmpty()) {
        log(ListKind::Check,
            QStringLiteral("The Source Database Version Is Prior To 3.21 and Not Supported."), false);
        return end();
    }
    if (!m_server.getDatabaseVersions(database2Path, &destinationVersion, &destinationMergeVersion,
                                      ListKind::Check, &serverGone))
        return unread();
    if (isDbVerTooOld(destinationMergeVersion)) {
        log(ListKind::Check, QStringLiteral("Database 2 must be version 5.01.00 or greater."), false);
        return end();
    }
    if (currentMerge) currentMerge->closeConnections();
    currentMerge = std::make_unique<Merge>(context, m_server);
    currentMerge->sourceAPath = database1Path;
    currentMerge->sourceBPath = database2Path;
    currentMerge->targetDBPath = newDatabasePath;
    currentMerge->newDatabaseName = newDatabaseName;
    currentMerge->instructionFile = context.programFile(instructions);
    currentMerge->sourceVersion = sourceVersion;
    currentMerge->destinationVersion = destinationVersion;
    currentMerge->workA = m_options.workA;
    currentMerge->workB = m_options.workB;
    currentMerge->agreedTarget = agreedTarget;
    currentMerge->injectFailure = injectFailure;
    lstProgress[0]->clear();
    lstProgress[2]->clear();
    server::Failure f;
    if (!m_server.makeWorkCopy(database1Path, m_options.workA, &f)) {
        log(ListKind::Check,
            QStringLiteral("Error, Creating working copy of Database 1: ") +
                failureWords(f, context.serverName),
            false);
        return end();
    }
    log(ListKind::Check, QStringLiteral("Created a working copy of Database 1: ") + database1Path, false);
    log(ListKind::Check, QStringLiteral("Attaching Work Database A"), false);
    if (!m_server.makeWorkCopy(database2Path, m_options.workB, &f)) {
        log(ListKind::Check,
            QStringLiteral("Error, Creating working copy of Database 2: ") +
                failureWords(f, context.serverName),
            false);
        return end();
    }
    log(ListKind::Check, QStringLiteral("Created a working copy of Database 2: ") + database2Path, false);
    log(ListKind::Check, QStringLiteral("Attaching Work Database B"), false);
    log(ListKind::Merge, QStringLiteral("Press Merge to start the final merging process."), false);
    log(ListKind::Check, QStringLiteral("Checking databases for consistency and other problems ..."), false);
    context.adoErrorFlag = false;
    const bool ok = currentMerge->initialize();
    if (context.adoErrorFlag) {
        context.adoErrorFlag = false;
    } else if (ok) {
        log(ListKind::Check,
            currentMerge->problemsToCorrect
                ? QStringLiteral("Warning, There are differences between databases, press Next to view them")
                : QStringLiteral("Done, no differences found. Press Next to complete the merge"),
            false);
        lstProgress[0]->scrollToBottom();
        completedCheck(true);
        cmdCheckDB->setEnabled(true);
        cmdMerge->setEnabled(true);
    } else {
        cmdCheckDB->setEnabled(true);
        // A failed check still leaves its report to read.
        if (currentMerge->checkFailed) view->loadFile(context.workFile(QStringLiteral("tmp_rpt.rtf")));
    }
    end();
}

Wizard::ServerWatch Wizard::watchServer() {
    m_serverGoneTold = false;
    return {ado::lostLinkCount()};
}

bool Wizard::serverWent(const ServerWatch& watch) const {
    return m_serverGoneTold || ado::lostLinkCount() != watch.lostLinks;
}

void Wizard::runMerge() {
    if (m_busy || !currentMerge) return;
    cmdMerge->setEnabled(false);
    setBusy(true);
    const ServerWatch watch = watchServer();
    bool ok = currentMerge->freshWorkCopies();
    if (ok && leadingNumber(sourceVersion) < 4.13) {
        QString error;
        auto owner = m_server.openOwner(m_options.workA, &error);
        if (!owner || !currentMerge->connectionA() || !currentMerge->connectionB()) {
            context.currentStep = QStringLiteral("Pre Conversion of Work Database");
            log(ListKind::Merge, QStringLiteral("Error, merge stopped, ") + context.currentStep, false);
            log(ListKind::Merge, QStringLiteral("Error is ") + error, false);
            ok = false;
        } else {
            Sql o(owner), a(currentMerge->connectionA()), b(currentMerge->connectionB());
            ok = preConvertWorkDatabase(context, o, a, b);
            owner->Close();
        }
    }
    if (ok) ok = currentMerge->copyTables();
    completedMerge(ok);
    const bool again = !ok && serverWent(watch);
    if (again) log(ListKind::Merge, runAgainText(QStringLiteral("Merge"), currentMerge->targetDBPath), false);
    lstProgress[2]->scrollToBottom();
    setBusy(false);
    cmdMerge->setEnabled(again);
    cmdNav[3]->setEnabled(mergeCompleted);
    if (m_closePending) close();
}

void Wizard::runSplit() {
    if (m_busy || !currentSplit) return;
    cmdSplit->setEnabled(false);
    setBusy(true);
    const ServerWatch watch = watchServer();
    QList<qint64> kept;
    // Marking the kept rows is no ticking: the Split button stays off.
    const QSignalBlocker block(lstIncidents);
    // What the rows showed, put back when the split stops: they marked a split that was not made.
    struct Shown {
        QTreeWidgetItem* item;
        QString status;
        QFont name, statusFont;
    };
    std::vector<Shown> shown;
    for (int i = 0; i < lstIncidents->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstIncidents->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked) continue;
        shown.push_back({item, item->text(1), item->font(0), item->font(1)});
        kept << item->data(0, Qt::UserRole).toLongLong();
        item->setText(1, QStringLiteral("Split"));
        QFont f = item->font(0);
        f.setBold(true);
        item->setFont(0, f);
        item->setFont(1, f);
    }
    lstProgress[1]->clear();
    // The paths checked on their page, trimmed and with the database folder.
    currentSplit->sourcePath = txtDataBasePath[3]->text().trimmed();
    currentSplit->targetDBPath = newPathWithFolder(txtDataBasePath[4]->text().trimmed());
    const bool ok = currentSplit->execute(kept);
    splitDone = ok;
    if (!ok) {
        for (const Shown& s : shown) {
            s.item->setText(1, s.status);
            s.item->setFont(0, s.name);
            s.item->setFont(1, s.statusFont);
        }
    }
    const bool again = !ok && serverWent(watch);
    if (again) log(ListKind::Split, runAgainText(QStringLiteral("Split"), currentSplit->targetDBPath), false);
    m_nextAllowed = ok;
    m_finishAllowed = ok;
    setBusy(false);
    // The ticks stay as the run took them: other ticks come with a new work copy, from the paths page.
    lstIncidents->setEnabled(false);
    cmdSplit->setEnabled(again);
    cmdNav[3]->setEnabled(ok);
    cmdNav[4]->setEnabled(ok);
    lstProgress[1]->scrollToBottom();
    if (m_closePending) close();
}

} // namespace lurra
