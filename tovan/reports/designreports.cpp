#include "tovan/reports/designreports.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/frame/tableview.h"
#include "tovan/reports/customoutput.h"
#include "tovan/reports/customreports.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tovan {

namespace {

QPointer<frmDesignReports> gDesignReports;

const char* const kCatalogueQuery = "select fieldname from l_fields where standard = 1 order by fieldname";
const char* const kSavedReportsQuery = "select * from customreports order by title";

forms::Grid* catalogueList(QWidget* parent, const QString& name) {
    auto* g = forms::named(new forms::Grid(parent), name);
    g->setAllowUpdate(false);
    g->setRecordSelectors(false);
    g->addColumn(QStringLiteral("fieldname"), QStringLiteral("fieldname"))->setWidth(2200);
    g->setMouseTracking(true);
    g->viewport()->setMouseTracking(true);
    return g;
}

QStringList listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

QString plain(const QPlainTextEdit* box) {
    return box->toPlainText();
}

void storeText(ado::Recordset& rs, const char* column, const QString& text) {
    if (!text.isEmpty()) rs.SetValue(QLatin1String(column), text);
}

void showDatabaseError(const QString& description) {
    forms::setHourglass(false);
    forms::msgBox(description, forms::Buttons::OK, forms::Icon::None, ProgramTitle());
}

} // namespace

frmDesignReports::frmDesignReports(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frm_designreports"));
    setWindowTitle(QStringLiteral("Design Reports"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(forms::twipsToPixelsX(7380, this), forms::twipsToPixelsY(8745, this));
    forms::setCloseQuestion(this, [this] { return askToClose(); });

    dat_fields1 = forms::named(new forms::DataControl(this), QStringLiteral("dat_fields1"));
    dat_fields2 = forms::named(new forms::DataControl(this), QStringLiteral("dat_fields2"));
    dat_listcustomrpts = forms::named(new forms::DataControl(this), QStringLiteral("dat_listcustomrpts"));
    for (forms::DataControl* d : {dat_fields1, dat_fields2, dat_listcustomrpts})
        d->hide();

    lbl_title = new QLabel(QStringLiteral("Title:"), this);
    txt_title = forms::named(new QLineEdit(this), QStringLiteral("txt_title"));
    forms::limitTyping(txt_title, 50);
    txt_report_id = forms::named(new QLineEdit(this), QStringLiteral("txt_report_id"));
    txt_report_id->hide();

    tab1 = forms::named(new QTabWidget(this), QStringLiteral("tab1"));
    forms::setTabCaptions(tab1, QStringLiteral("Design Regular|Design Advanced|Run / List"));

    // Design Regular.
    QWidget* regular = tab1->widget(DesignRegular);
    grd_fields1 = catalogueList(regular, QStringLiteral("grd_fields1"));
    grd_fields2 = catalogueList(regular, QStringLiteral("grd_fields2"));
    lst_fields = forms::named(new QListWidget(regular), QStringLiteral("lst_fields"));
    lst_sort = forms::named(new QListWidget(regular), QStringLiteral("lst_sort"));
    for (int i = 0; i < 2; ++i) {
        const QString caption = i == 0 ? QStringLiteral(" Add  >>") : QStringLiteral("Delete");
        Command1[i] = forms::named(new QPushButton(caption, regular), QStringLiteral("Command1"), i);
        Command2[i] = forms::named(new QPushButton(caption, regular), QStringLiteral("Command2"), i);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    txt_select = forms::named(new QPlainTextEdit(regular), QStringLiteral("txt_select"));
    connect(txt_select, &QPlainTextEdit::textChanged, this, [this] {
        // At most 255 characters, as the column holds.
        const QString text = txt_select->toPlainText();
        if (text.size() > 255) txt_select->setPlainText(text.left(255));
    });
    // The keys go as the page reads: each list, the buttons beside it, the list they fill.
    QWidget* const order[] = {grd_fields1, Command1[0], Command1[1], lst_fields, grd_fields2,
                              Command2[0], Command2[1], lst_sort,    txt_select};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    auto* rg = new QGridLayout(regular);
    auto* fieldButtons = new QVBoxLayout;
    fieldButtons->addStretch(1);
    fieldButtons->addWidget(Command1[0]);
    fieldButtons->addWidget(Command1[1]);
    fieldButtons->addStretch(1);
    auto* sortButtons = new QVBoxLayout;
    sortButtons->addStretch(1);
    sortButtons->addWidget(Command2[0]);
    sortButtons->addWidget(Command2[1]);
    sortButtons->addStretch(1);
    rg->addWidget(new QLabel(QStringLiteral("Fields:"), regular), 0, 0);
    rg->addWidget(grd_fields1, 1, 0);
    rg->addLayout(fieldButtons, 1, 1);
    rg->addWidget(lst_fields, 1, 2);
    rg->addWidget(new QLabel(QStringLiteral("Sort:"), regular), 2, 0);
    rg->addWidget(grd_fields2, 3, 0);
    rg->addLayout(sortButtons, 3, 1);
    rg->addWidget(lst_sort, 3, 2);
    rg->addWidget(new QLabel(QStringLiteral("Select: (any valid sql where clause)"), regular), 4, 0, 1, 3);
    rg->addWidget(txt_select, 5, 0, 1, 3);

    // Design Advanced.
    QWidget* advanced = tab1->widget(DesignAdvanced);
    txt_sql = forms::named(new QPlainTextEdit(advanced), QStringLiteral("txt_sql"));
    grd_fields3 = catalogueList(advanced, QStringLiteral("grd_fields3"));
    auto* av = new QVBoxLayout(advanced);
    av->addWidget(new QLabel(QStringLiteral("Enter a complete sql statement:"), advanced));
    av->addWidget(txt_sql, 2);
    av->addWidget(new QLabel(QStringLiteral("Field Names:"), advanced));
    av->addWidget(grd_fields3, 1);

    // Run / List.
    QWidget* list = tab1->widget(RunList);
    grd_rptlist = forms::named(new forms::Grid(list), QStringLiteral("grd_rptlist"));
    grd_rptlist->setAllowUpdate(false);
    grd_rptlist->setRecordSelectors(false);
    grd_rptlist->addColumn(QStringLiteral("Report Title"), QStringLiteral("title"))->setWidth(5000);
    auto* lv = new QVBoxLayout(list);
    lv->addWidget(grd_rptlist);

    static const char* const captions[] = {"Print", "Preview", "Print to File", "Save", "Clear",
                                           "Edit",  "Delete",  "Help",          "Close"};
    auto* buttons = new QVBoxLayout;
    for (int i = 0; i < 9; ++i) {
        Command3[i] =
            forms::named(new QPushButton(QLatin1String(captions[i]), this), QStringLiteral("Command3"), i);
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        buttons->addWidget(Command3[i]);
    }
    buttons->addStretch(1);

    lbl_spacing = new QLabel(QStringLiteral("Line\nSpacing:"), this);
    static const char* const spacings[] = {"Single", "1.5", "Double"};
    auto* spacingRow = new QHBoxLayout;
    spacingRow->addWidget(lbl_spacing);
    for (int i = 0; i < 3; ++i) {
        opt_linespacing[i] = forms::named(new QRadioButton(QLatin1String(spacings[i]), this),
                                          QStringLiteral("opt_linespacing"), i);
        spacingRow->addWidget(opt_linespacing[i]);
    }
    spacingRow->addStretch(1);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(lbl_title);
    titleRow->addWidget(txt_title, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(titleRow);
    left->addWidget(tab1, 1);
    left->addLayout(spacingRow);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    for (forms::Grid* g : {grd_fields1, grd_fields2, grd_fields3}) {
        g->viewport()->installEventFilter(this);
        connect(g, &forms::Grid::mouseUp, this, [this, g](int button, int, double, double y) {
            if (button == 1 && y >= g->rowHeight()) FieldsClick(g);
        });
        connect(g, &forms::Grid::keyPress, this, [this, g](int& ascii) {
            FieldsKeyPress(g, ascii);
            ascii = 0;
        });
    }
    connect(tab1, &QTabWidget::currentChanged, this, [this](int tab) { tab1_Click(tab); });
    m_entry.setPages({this}, {txt_report_id});
    Form_Load();
    m_entry.markAllSaved();
}

void frmDesignReports::Form_Load() {
    CentreOver(this);
    dat_fields1->setConnection(gCheckinConnection);
    dat_fields2->setConnection(gCheckinConnection);
    dat_listcustomrpts->setConnection(gCheckinConnection);
    dat_fields1->setRecordSource(QLatin1String(kCatalogueQuery));
    dat_fields2->setRecordSource(QLatin1String(kCatalogueQuery));
    dat_listcustomrpts->setRecordSource(QLatin1String(kSavedReportsQuery));
    for (forms::DataControl* d : {dat_fields1, dat_fields2, dat_listcustomrpts})
        if (!d->refresh() && gCheckinConnection)
            showDatabaseError(gCheckinConnection->Errors().Description());
    // The two lists of the first source share its current row.
    grd_fields1->setRowSource(dat_fields1->rows());
    grd_fields3->setRowSource(dat_fields1->rows());
    grd_fields2->setRowSource(dat_fields2->rows());
    grd_rptlist->setRowSource(dat_listcustomrpts->rows());
    tab1->setCurrentIndex(DesignRegular);
    tab1_Click(DesignRegular);
    opt_linespacing[0]->setChecked(true);
}

void frmDesignReports::tab1_Click(int tab) {
    const bool design = tab != RunList;
    if (design) m_designTab = tab;
    lbl_title->setVisible(design);
    txt_title->setVisible(design);
    lbl_spacing->setVisible(design);
    for (QRadioButton* o : opt_linespacing)
        o->setVisible(design);
    Command3[3]->setEnabled(design);
    Command3[4]->setEnabled(design);
    Command3[5]->setEnabled(!design);
    Command3[6]->setEnabled(!design);
    if (!design) {
        if (!dat_listcustomrpts->requery() && gCheckinConnection)
            showDatabaseError(gCheckinConnection->Errors().Description());
        grd_rptlist->rebind();
        if (grd_rptlist->rowCount() > 0) grd_rptlist->setRow(0);
        grd_rptlist->show();
    }
}

QString frmDesignReports::currentField(forms::Grid* grid) const {
    const int row = grid->row();
    return row < 0 ? QString() : grid->cellText(row, 0);
}

void frmDesignReports::Command1_Click(int index) {
    if (index == 0) {
        if (grd_fields1->row() >= 0) lst_fields->addItem(currentField(grd_fields1));
    } else if (QListWidgetItem* item = lst_fields->currentItem(); item && item->isSelected()) {
        delete lst_fields->takeItem(lst_fields->row(item));
    }
}

void frmDesignReports::Command2_Click(int index) {
    if (index == 0) {
        if (grd_fields2->row() >= 0) lst_sort->addItem(currentField(grd_fields2));
    } else if (QListWidgetItem* item = lst_sort->currentItem(); item && item->isSelected()) {
        delete lst_sort->takeItem(lst_sort->row(item));
    }
}

void frmDesignReports::FieldsClick(forms::Grid* grid) {
    if (grid->row() < 0) return;
    if (grid == grd_fields1)
        lst_fields->addItem(currentField(grid));
    else if (grid == grd_fields2)
        lst_sort->addItem(currentField(grid));
    else
        txt_sql->setPlainText(txt_sql->toPlainText() + currentField(grid));
}

void frmDesignReports::FieldsKeyPress(forms::Grid* grid, int ascii) {
    if (ascii < 33 || ascii > 125) return;
    const QString typed = QString(QChar(ascii)).toUpper();
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cellText(r, 0).startsWith(typed)) {
            grid->setRow(r);
            return;
        }
}

float frmDesignReports::spacing() const {
    if (opt_linespacing[1]->isChecked()) return 1.5f;
    if (opt_linespacing[2]->isChecked()) return 2.0f;
    return 1.0f;
}

void frmDesignReports::setSpacing(float spacing) {
    if (spacing == 1.0f) opt_linespacing[0]->setChecked(true);
    if (spacing == 1.5f) opt_linespacing[1]->setChecked(true);
    if (spacing == 2.0f) opt_linespacing[2]->setChecked(true);
}

void frmDesignReports::Command3_Click(int index) {
    forms::Hourglass wait;
    switch (index) {
    case 0:
    case 1:
    case 2:
        run(index);
        break;
    case 3:
        if (tab1->currentIndex() != RunList) save(tab1->currentIndex());
        break;
    case 4:
        if (tab1->currentIndex() != RunList) clear();
        break;
    case 5:
        if (tab1->currentIndex() == RunList) edit();
        break;
    case 6:
        if (tab1->currentIndex() == RunList) deleteReport();
        break;
    case 7: {
        forms::setHourglass(false);
        frmReportHelp help(this);
        help.exec();
        break;
    }
    case 8:
        close();
        break;
    }
}

void frmDesignReports::run(int destination) {
    QString sql;
    QString title = txt_title->text();
    float lineSpacing = spacing();
    switch (tab1->currentIndex()) {
    case DesignRegular:
        sql = DesignerStatement(listItems(lst_fields), plain(txt_select), listItems(lst_sort));
        break;
    case DesignAdvanced:
        sql = plain(txt_sql);
        break;
    default: {
        ado::RecordsetPtr rs = dat_listcustomrpts->recordset();
        if (!rs || grd_rptlist->row() < 0 || rs->Eof() || rs->Bof()) return;
        const CustomReportDefinition def = ReadDefinition(*rs);
        sql = ReportStatement(def);
        title = def.title;
        // The saved report's title shown is no typing of the clerk's.
        m_entry.rebindKeepingTyping([&] { txt_title->setText(title); });
        lineSpacing = RunSpacing(def.lineSpacing);
        break;
    }
    }
    RunCustomReport(sql, title, destination, lineSpacing);
}

bool frmDesignReports::save(int tab) {
    auto rs = ado::Recordset::create();
    bool found = false;
    if (!txt_report_id->text().isEmpty()) {
        if (!rs->Open(QStringLiteral("select * from customreports where report_id = ?"), gCheckinConnection,
                      {txt_report_id->text().toInt()}, ado::CursorType::Keyset, ado::LockType::Optimistic)) {
            showDatabaseError(gCheckinConnection->Errors().Description());
            return false;
        }
        found = !rs->Eof();
    } else if (!rs->Open(QStringLiteral("select * from customreports where 1 = 0"), gCheckinConnection,
                         QVariantList{}, ado::CursorType::Keyset, ado::LockType::Optimistic)) {
        showDatabaseError(gCheckinConnection->Errors().Description());
        return false;
    }
    // A definition deleted meanwhile is saved as a new one.
    if (!found) rs->AddNew();
    if (tab == DesignAdvanced) {
        rs->SetValue(QStringLiteral("report_type"), QStringLiteral("A"));
        storeText(*rs, "title", txt_title->text());
        storeText(*rs, "sql_stmt", plain(txt_sql));
    } else {
        rs->SetValue(QStringLiteral("report_type"), QStringLiteral("R"));
        storeText(*rs, "title", txt_title->text());
        if (lst_fields->count() > 0) {
            const QString fields = JoinList(listItems(lst_fields));
            if (fields.size() > 150) {
                const bool busy = forms::hourglassShown();
                forms::setHourglass(false);
                forms::msgBox(QStringLiteral("Too many fields on the report, please remove some of them"),
                              forms::Buttons::OK, forms::Icon::None, ProgramTitle());
                forms::setHourglass(busy);
            } else {
                rs->SetValue(QStringLiteral("fields"), fields);
            }
        }
        if (lst_sort->count() > 0) rs->SetValue(QStringLiteral("sort"), JoinList(listItems(lst_sort)));
        storeText(*rs, "select", plain(txt_select));
    }
    rs->SetValue(QStringLiteral("line_spacing"), double(spacing()));
    const bool stored = rs->Update();
    if (!stored) showDatabaseError(rs->Errors().Description());
    rs->Close();
    if (stored) m_entry.markAllSaved();
    return stored;
}

void frmDesignReports::clear() {
    txt_title->clear();
    if (tab1->currentIndex() == DesignAdvanced) {
        txt_sql->clear();
    } else {
        lst_fields->clear();
        lst_sort->clear();
        txt_select->clear();
    }
    opt_linespacing[0]->setChecked(true);
    m_entry.markAllSaved();
}

void frmDesignReports::edit() {
    ado::RecordsetPtr rs = dat_listcustomrpts->recordset();
    if (!rs || grd_rptlist->row() < 0 || rs->Eof() || rs->Bof()) return;
    const CustomReportDefinition def = ReadDefinition(*rs);
    // What an earlier definition left in the editor is never saved into this one.
    txt_title->clear();
    txt_select->clear();
    txt_sql->clear();
    lst_fields->clear();
    lst_sort->clear();
    txt_report_id->setText(def.reportId.toString());
    if (!def.title.isEmpty()) txt_title->setText(def.title);
    if (def.regular()) {
        tab1->setCurrentIndex(DesignRegular);
        if (!def.select.isEmpty()) txt_select->setPlainText(def.select);
        lst_fields->addItems(SplitList(def.fields));
        lst_sort->addItems(SplitList(def.sort));
    } else {
        tab1->setCurrentIndex(DesignAdvanced);
        if (!def.sqlStmt.isEmpty()) txt_sql->setPlainText(def.sqlStmt);
    }
    setSpacing(def.lineSpacing);
    m_entry.markAllSaved();
}

void frmDesignReports::deleteReport() {
    ado::RecordsetPtr rs = dat_listcustomrpts->recordset();
    const int row = grd_rptlist->row();
    if (!rs || row < 0 || rs->Eof() || rs->Bof()) return;
    QString error;
    if (!dat_listcustomrpts->rows()->deleteRow(row, &error)) {
        showDatabaseError(error);
        return;
    }
    grd_rptlist->rebind();
    if (grd_rptlist->rowCount() > 0) grd_rptlist->setRow(std::min(row, grd_rptlist->rowCount() - 1));
}

bool frmDesignReports::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove)
        for (forms::Grid* g : {grd_fields1, grd_fields2, grd_fields3})
            if (watched == g->viewport()) {
                const auto* me = static_cast<QMouseEvent*>(event);
                const QPoint p = g->viewport()->mapTo(g, me->position().toPoint());
                SelectGridRowAtY(g, forms::pixelsToTwipsY(p.y(), g));
            }
    return QWidget::eventFilter(watched, event);
}

bool frmDesignReports::askToClose() {
    // Asked by the program's Exit too: the clerk sees the report the question is about.
    return forms::mayCloseWithTyping(
        ProgramTitle(), m_entry,
        [this](int) {
            forms::Hourglass wait;
            save(m_designTab);
        },
        this);
}

void frmDesignReports::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (QWidget* main = MainForm()) main->activateWindow();
}

frmReportHelp::frmReportHelp(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_reporthelp"));
    setWindowTitle(QStringLiteral("Design Report Help"));
    resize(forms::twipsToPixelsX(6555, this), forms::twipsToPixelsY(6375, this));
    dat_tables = forms::named(new forms::DataControl(this), QStringLiteral("dat_tables"));
    dat_tables->hide();
    dat_tables->setConnection(gCheckinConnection);
    dat_tables->setCommandType(ado::CommandType::StoredProc);
    dat_tables->setRecordSource(QStringLiteral("usp_getTableNames"));
    grd_tables = forms::named(new forms::Grid(this), QStringLiteral("grd_tables"));
    grd_tables->setAllowUpdate(false);
    grd_tables->addColumn(QStringLiteral("Table_name"), QStringLiteral("table_name"))->setWidth(1800);
    grd_tables->addColumn(QStringLiteral("Description"), QStringLiteral("description"))->setWidth(2600);
    grd_tables->addColumn(QStringLiteral("Key_fields"), QStringLiteral("key_fields"))->setWidth(1600);
    if (!dat_tables->refresh() && gCheckinConnection)
        showDatabaseError(gCheckinConnection->Errors().Description());
    grd_tables->setRowSource(dat_tables->rows());

    auto* v = new QVBoxLayout(this);
    auto heading = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        v->addWidget(l);
    };
    auto example = [&](const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setReadOnly(true);
        e->setFrame(false);
        e->setStyleSheet(QStringLiteral("background: transparent"));
        v->addWidget(e);
    };
    heading(QStringLiteral("Regular Reports, examples for \"where\" clause:"));
    example(QStringLiteral("status = 'C'"));
    example(QStringLiteral("status <> 'D' and homeunitcode like 'OR%' and requestcat = 'O'"));
    example(QStringLiteral("status in ('C','P','S') or kindcode = 'HC1'"));
    heading(QStringLiteral("Advanced Reports Examples:"));
    for (const char* line :
         {"select name, checkindate", "from q_basic_rpts",
          "where kindcode = 'DIVS' and CheckinDate between '05/19/04' and '05/20/04'", "order by name", "",
          "select agencycode, count(*), sum(numberpersonnel)", "from q_basic_rpts", "group by agencycode"})
        example(QLatin1String(line));
    heading(QStringLiteral("Table Names:"));
    v->addWidget(grd_tables, 1);
    auto* close = forms::named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("cmd_close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(close, 0, Qt::AlignRight);
    CentreOver(this);
}

frmDesignReports* DesignReportsForm() {
    return gDesignReports;
}

frmDesignReports* ShowDesignReports() {
    // A closed window opens afresh.
    if (gDesignReports && !gDesignReports->isVisible()) delete gDesignReports.data();
    // Opened while its reads fail, its lists show that they could not be read, and they are
    // read again at its next press.
    const forms::FailedReads reads;
    if (!gDesignReports) gDesignReports = new frmDesignReports(MainForm());
    forms::markListsUnread(gDesignReports, reads.failed(), true);
    gDesignReports->show();
    gDesignReports->raise();
    gDesignReports->activateWindow();
    return gDesignReports;
}

} // namespace tovan
