#include "tovan/reports/checkout.h"

#include "platform/ado/readonlyrun.h"
#include "platform/ado/recordset.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/report/adosource.h"
#include "platform/report/error.h"
#include "platform/report/formula.h"
#include "platform/report/report.h"
#include "platform/vb/datetime.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/frame/tableview.h"
#include "tovan/reports/customoutput.h"
#include "tovan/reports/designreports.h"
#include "tovan/reports/standardquery.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace tovan {

namespace {

void tell(const QString& text) {
    forms::setHourglass(false);
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, ProgramTitle());
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    return l;
}

} // namespace

frmCheckout::frmCheckout(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_checkout"));
    setWindowTitle(QStringLiteral("Checkout Form"));
    setAttribute(Qt::WA_DeleteOnClose);
    static const char* const captions[] = {"Supply Unit",
                                           "Communications Unit",
                                           "Facilities Unit",
                                           "Ground Support Unit",
                                           "Documentation Unit",
                                           "Time Unit",
                                           "Security Unit",
                                           "",
                                           ""};
    for (int i = 0; i < 9; ++i)
        Check1[i] =
            forms::named(new QCheckBox(QLatin1String(captions[i]), this), QStringLiteral("Check1"), i);
    for (int i = 0; i < 2; ++i) {
        txt_checkout_title[i] = forms::named(new QLineEdit(this), QStringLiteral("txt_checkout_title"), i);
        forms::limitTyping(txt_checkout_title[i], 30);
    }
    Command1[0] = forms::named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Command1"), 0);
    Command1[1] =
        forms::named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Command1"), 1);
    Command1[0]->setDefault(true);

    auto* g = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("Customize Checkout (ICS-221) Form"), this);
    title->setAlignment(Qt::AlignCenter);
    g->addWidget(title, 0, 0, 1, 2);
    g->addWidget(heading(this, QStringLiteral("Logistics Section:")), 1, 0);
    for (int i = 0; i < 4; ++i)
        g->addWidget(Check1[i], 2 + i, 0);
    g->addWidget(heading(this, QStringLiteral("Planning Section:")), 6, 0);
    g->addWidget(Check1[4], 7, 0);
    g->addWidget(heading(this, QStringLiteral("Finance Section:")), 1, 1);
    g->addWidget(Check1[5], 2, 1);
    g->addWidget(heading(this, QStringLiteral("Other Section:")), 3, 1);
    g->addWidget(Check1[6], 4, 1);
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(Check1[7 + i]);
        row->addWidget(txt_checkout_title[i], 1);
        g->addLayout(row, 5 + i, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);
    g->addLayout(buttons, 8, 0, 1, 2);
    for (int i = 0; i < 2; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    Form_Load();
}

void frmCheckout::Form_Load() {
    for (int i = 0; i < 9; ++i)
        Check1[i]->setChecked(gCheckinSettings.checkoutBoxes[i] != QLatin1String("n"));
    for (int i = 0; i < 2; ++i)
        txt_checkout_title[i]->setText(gCheckinSettings.checkoutTitles[i]);
}

void frmCheckout::Command1_Click(int index) {
    if (index == 0) {
        for (int i = 0; i < 9; ++i)
            gCheckinSettings.checkoutBoxes[i] =
                Check1[i]->isChecked() ? QStringLiteral("y") : QStringLiteral("n");
        for (int i = 0; i < 2; ++i) {
            const QString t = txt_checkout_title[i]->text();
            gCheckinSettings.checkoutTitles[i] = t.isEmpty() ? QStringLiteral(" ") : t;
        }
        QString boxes;
        for (const QString& b : gCheckinSettings.checkoutBoxes)
            boxes += b;
        auto rs = ado::Recordset::create();
        if (rs->Open(QStringLiteral("select * from defaults where id like 'checkout%'"), gCheckinConnection,
                     QVariantList{}, ado::CursorType::Dynamic, ado::LockType::Optimistic)) {
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString id = rs->Value(QStringLiteral("id")).toString();
                if (id == QLatin1String("checkout_box"))
                    rs->SetValue(QStringLiteral("value"), boxes);
                else if (id == QLatin1String("checkout1"))
                    rs->SetValue(QStringLiteral("value"), gCheckinSettings.checkoutTitles[0]);
                else if (id == QLatin1String("checkout2"))
                    rs->SetValue(QStringLiteral("value"), gCheckinSettings.checkoutTitles[1]);
                else
                    continue;
                if (!rs->Update()) {
                    tell(rs->Errors().Description());
                    break;
                }
            }
            rs->Close();
        } else {
            tell(gCheckinConnection->Errors().Description());
        }
    }
    close();
}

frmCheckout* ShowCheckoutForm(QWidget* opener) {
    if (!opener) opener = QApplication::activeWindow();
    auto* dialog = new frmCheckout(MainForm());
    dialog->adjustSize();
    CentreOver(dialog, opener);
    dialog->setModal(false);
    dialog->show();
    return dialog;
}

void SetCheckoutFormulas(report::Report& report) {
    QString boxes;
    for (const QString& b : gCheckinSettings.checkoutBoxes)
        boxes += b;
    for (int i = 1; i <= report.formulaFieldCount(); ++i) {
        const QString name = report.formulaFieldPlainName(i);
        if (name == QLatin1String("checkbox"))
            report.setFormulaText(i, report::textLiteral(boxes, QLatin1Char('"')));
        else if (name == QLatin1String("checkout_title1"))
            report.setFormulaText(i,
                                  report::textLiteral(gCheckinSettings.checkoutTitles[0], QLatin1Char('"')));
        else if (name == QLatin1String("checkout_title2"))
            report.setFormulaText(i,
                                  report::textLiteral(gCheckinSettings.checkoutTitles[1], QLatin1Char('"')));
    }
}

QList<qint32> SelectedResourceIds() {
    QList<qint32> ids;
    frmTableView* view = OpenTableView();
    if (!view) return ids;
    ado::RecordsetPtr rs = view->dat_tableview->recordset();
    if (!rs) return ids;
    for (const QVariant& bookmark : view->SelectedBookmarks()) {
        const int row = view->dat_tableview->rows()->rowOfBookmark(bookmark);
        if (row < 0) continue;
        view->grd_tableview->setRow(row);
        if (rs->SetBookmark(bookmark)) ids << rs->Value(QStringLiteral("resourceid")).toInt();
    }
    return ids;
}

void PrintCheckoutForm() {
    forms::Hourglass wait;
    std::unique_ptr<report::Report> report;
    try {
        report = report::Report::open(QDir(gReportFolder).filePath(QStringLiteral("checkout.rpt")));
        report->setPaperOrientation(1);
        SetCheckoutFormulas(*report);
    } catch (const report::Error& e) {
        tell(e.description());
        return;
    }
    const QList<qint32> ids = SelectedResourceIds();
    if (ids.isEmpty()) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("No resources selected"), forms::Buttons::OK, forms::Icon::None,
                      ProgramTitle());
        return;
    }
    QStringList idTexts;
    for (qint32 id : ids)
        idTexts << QString::number(id);
    const QString sql = QStringLiteral("select * from q_basic_rpts where  resourceid in (") +
                        idTexts.join(QLatin1Char(',')) + QLatin1Char(')');
    ado::RecordsetPtr rs = ado::OpenReadOnly(gCheckinConnection, sql);
    if (!rs) {
        tell(gCheckinConnection->Errors().Description());
        return;
    }
    try {
        report->setDataSource(report::recordsetRows(rs));
        report->setPrintTime(vb::Now());
        report->printOut();
    } catch (const report::Error& e) {
        tell(e.description());
    }
    rs->Close();
}

bool BuildTablePrint(bool resourceGrid, const QString& recordSource, const QVariantList& values,
                     const QString& selectorName, const QString& selectorNumber, TablePrint* out) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    out->title = QStringLiteral("Tovan Table Print ");
    if (gCheckinSettings.mult_inc == QLatin1String("separate") && !selectorName.trimmed().isEmpty())
        out->title += QStringLiteral("for ") + selectorName + QLatin1Char(' ') + selectorNumber;
    QString select;
    if (resourceGrid) {
        QStringList columns;
        for (int i = 1; i <= 7; ++i) {
            const QString& name = gTableViewColumns[i];
            if (!plain.match(name).hasMatch()) return false;
            columns << QStringLiteral("%1 AS \"%1\"").arg(name);
        }
        select = QStringLiteral("select ") + columns.join(QLatin1Char(','));
    } else {
        select = QStringLiteral("select  FullName AS \"Person\", RequestNumber, Name, KindDesc");
    }
    const int from = recordSource.indexOf(QLatin1String(" from "), 0, Qt::CaseInsensitive);
    if (from < 0) return false;
    out->sql = select + recordSource.mid(from);
    out->values = values;
    return true;
}

void PrintTableView() {
    forms::Hourglass wait;
    frmTableView* view = ShowTableView();
    if (!view) return;
    view->raise();
    const bool resources = view->ResourceGridShown();
    forms::DataControl* source = resources ? view->dat_tableview : view->dat_allpersons;
    frmMain* main = MainForm();
    TablePrint print;
    if (!BuildTablePrint(resources, source->recordSource(), source->recordSourceParams(),
                         main ? main->txt_IncidentSelected->text() : QString(),
                         main ? main->txt_IncidentNumberSelected->text() : QString(), &print)) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Error in design of report."), forms::Buttons::OK, forms::Icon::None,
                      QStringLiteral("Design Report Error"));
        return;
    }
    RunCustomReport(print.sql, print.title, 0, 1.0f, print.values);
}

} // namespace tovan
