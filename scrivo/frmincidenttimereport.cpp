#include "scrivo/frmincidenttimereport.h"

#include "corvane/dberror.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "scrivo/formkit.h"
#include "scrivo/getsql.h"
#include "scrivo/guard.h"
#include "scrivo/parts.h"
#include "scrivo/runstate.h"
#include "scrivo/showreport.h"
#include "scrivo/startup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace scrivo {

namespace {

const QString kAgency = QStringLiteral("Agency");

enum class NodeKind { Agency, Office, Person };

NodeKind kindOf(const QTreeWidgetItem* node) {
    const QString tag = forms::TreeView::tagOf(node);
    if (tag == kAgency) return NodeKind::Agency;
    return tag.isEmpty() ? NodeKind::Person : NodeKind::Office;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

QString FormatFaxNumber(const QString& stored) {
    return QLatin1Char('(') + stored.left(3) + QLatin1Char(')') + stored.mid(3, 3) + QLatin1Char('-') +
           stored.mid(6, 4);
}

frmIncidentTimeReport::frmIncidentTimeReport() {
    setObjectName(QStringLiteral("frmIncidentTimeReport"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Personnel Time Report"));

    auto* label2 = Heading(this, QStringLiteral("Personnel Time (Fax/Print)"), 14.25);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label4 =
        new QLabel(QStringLiteral("Select Admin Office(s) for payment by checking the box next to the agency "
                                  "or phone number.\nNote: Selecting an individual person, will select all "
                                  "people assigned to the same office for payment."),
                   this);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setWordWrap(true);
    auto* label3 =
        new QLabel(QStringLiteral("The report lists persons with the employment code FED or OTHER, a valid "
                                  "10-digit fax number, time posted within the dates shown, and a status "
                                  "other than D (demobilised)."),
                   this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setWordWrap(true);
    label3->setFrameShape(QFrame::Box);
    QFont bold = label3->font();
    bold.setBold(true);
    label3->setFont(bold);

    tvwOffices = new forms::TreeView(this);
    tvwOffices->setObjectName(QStringLiteral("tvwOffices"));
    tvwOffices->setCheckboxes(true);
    cmdCheckAll = button(this, "cmdCheckAll", QStringLiteral("Check All"));
    cmdClearAll = button(this, "cmdClearAll", QStringLiteral("Clear All"));
    dtpStartDate = new forms::DatePicker(this);
    dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    dtpEndDate = new forms::DatePicker(this);
    dtpEndDate->setObjectName(QStringLiteral("dtpEndDate"));
    txtLeaderName = new QLineEdit(this);
    txtLeaderName->setObjectName(QStringLiteral("txtLeaderName"));
    txtLeaderPhone = new forms::MaskedEdit(this);
    txtLeaderPhone->setObjectName(QStringLiteral("txtLeaderPhone"));
    txtLeaderPhone->setMask(QStringLiteral("(###)###-####"));
    cmdPrint = button(this, "cmdPrint", QStringLiteral("Preview/Print Report"));
    cmdFax = button(this, "cmdFax", QStringLiteral("Fax Report"));
    lblCurRpt = new QLabel(QStringLiteral("Current Fax Number"), this);
    lblCurRpt->setObjectName(QStringLiteral("lblCurRpt"));
    txtCurRpt = new QLineEdit(this);
    txtCurRpt->setObjectName(QStringLiteral("txtCurRpt"));
    txtCurRpt->setReadOnly(true);
    lblCurRpt->hide();
    txtCurRpt->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(label2, 0, 0, 1, 4);
    grid->addWidget(label4, 1, 0, 1, 4);
    grid->addWidget(label3, 2, 0, 1, 4);
    grid->addWidget(tvwOffices, 3, 0, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("* Start Date"), this), 3, 2);
    grid->addWidget(dtpStartDate, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("* End date"), this), 4, 2);
    grid->addWidget(dtpEndDate, 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("Time Unit Leader's Name"), this), 5, 2);
    grid->addWidget(txtLeaderName, 5, 3);
    grid->addWidget(new QLabel(QStringLiteral("Time Unit Leader's Phone #"), this), 6, 2);
    grid->addWidget(txtLeaderPhone, 6, 3);
    grid->addWidget(cmdPrint, 7, 2);
    grid->addWidget(cmdFax, 7, 3);
    grid->addWidget(lblCurRpt, 8, 2);
    grid->addWidget(txtCurRpt, 8, 3);
    auto* checks = new QHBoxLayout;
    checks->addWidget(cmdCheckAll);
    checks->addWidget(cmdClearAll);
    grid->addLayout(checks, 9, 0, 1, 2);
    move(forms::twipsToPixelsX(100), forms::twipsToPixelsY(100));

    {
        const QSignalBlocker a(dtpStartDate), b(dtpEndDate);
        dtpStartDate->setValue(QDate::currentDate());
        dtpEndDate->setValue(QDate::currentDate());
    }
    LoadOffices();

    for (forms::DatePicker* date : {dtpStartDate, dtpEndDate})
        connect(date, &forms::DatePicker::changed, this,
                [this] { RunAction(m_guard, [this] { LoadOffices(); }); });
    connect(cmdCheckAll, &QPushButton::clicked, this,
            [this] { RunAction(m_guard, [this] { setAll(true); }); });
    connect(cmdClearAll, &QPushButton::clicked, this,
            [this] { RunAction(m_guard, [this] { setAll(false); }); });
    connect(tvwOffices, &forms::TreeView::nodeCheck, this,
            [this](QTreeWidgetItem* node) { RunAction(m_guard, [&] { NodeChecked(node); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { RunAction(m_guard, [this] { preview(); }); });
    connect(cmdFax, &QPushButton::clicked, this, [this] { RunAction(m_guard, [this] { fax(); }); });
}

void frmIncidentTimeReport::checkDates() {
    RunState& s = State();
    s.gStartDate = dtpStartDate->value().toDate();
    s.gEndDate = dtpEndDate->value().toDate();
    if (s.gEndDate < s.gStartDate) {
        forms::msgBox(QStringLiteral("Ending date must be later than, or equal to, starting date."),
                      forms::Buttons::OK, forms::Icon::Exclamation, QStringLiteral("Data Entry Error"));
        dtpStartDate->setFocus();
    }
    s.gReportNumber = 15;
}

void frmIncidentTimeReport::LoadOffices() {
    checkDates();
    const RunState& s = State();
    const ado::ConnectionPtr c = s.connection();
    corvane::requireOpen(c);
    QVariantList params{s.gStartDate, s.gEndDate};
    params << IncidentParams();
    auto rows = ado::Recordset::create();
    rows->SetCursorLocation(ado::CursorLocation::Client);
    // An office is its fax number's ten digits, stored with the mask's literals or without.
    const QString fax = FaxDigitsSql(QStringLiteral("p.FaxPhone"));
    const QString sql =
        QStringLiteral("SELECT DISTINCT p.AgencyCode, ") + fax +
        QStringLiteral(" AS Fax, p.LastName, p.FirstName, p.FirstName || ' ' || p.LastName AS FullName "
                       "FROM Persons p INNER JOIN PersonsPost pp ON p.PersonID = pp.PersonID "
                       "INNER JOIN AccountingCodes a ON pp.AccountingID = a.AccountingID WHERE length(") +
        fax + QStringLiteral(") = 10 AND p.FedCode <> 'AD' AND pp.ActivityDT BETWEEN ? AND ?") +
        IncidentWhere(QStringLiteral("a.IncidentID"), QStringLiteral(" AND ")) +
        QStringLiteral(" ORDER BY p.AgencyCode, 2, p.LastName, p.FirstName");
    if (!rows->Open(sql, c, params, ado::CursorType::Static, ado::LockType::ReadOnly))
        corvane::raiseDbError(c);
    // Only once read: a period that could not be read leaves the offices and their checks.
    tvwOffices->clearNodes();
    QString agency, office;
    bool first = true;
    for (; !rows->Eof(); rows->MoveNext()) {
        const QString rowAgency = rows->Value(0).toString();
        const QString stored = rows->Value(1).toString();
        // A number under two agencies shows under each: the agency is part of its key.
        const QString officeKey = rowAgency + QLatin1Char('|') + stored;
        if (first || rowAgency != agency) {
            QTreeWidgetItem* a = tvwOffices->addNode(QString(), QStringLiteral("A|") + rowAgency, rowAgency);
            forms::TreeView::setTag(a, kAgency);
            agency = rowAgency;
            office.clear();
        }
        if (officeKey != office) {
            QTreeWidgetItem* o =
                tvwOffices->addNode(QStringLiteral("A|") + rowAgency, officeKey, FormatFaxNumber(stored));
            forms::TreeView::setTag(o, stored);
            office = officeKey;
        }
        tvwOffices->addNode(officeKey, QString(), rows->Value(4).toString());
        first = false;
    }
    tvwOffices->expandAll();
}

void frmIncidentTimeReport::NodeChecked(QTreeWidgetItem* node) {
    if (!node) return;
    const bool state = forms::TreeView::isChecked(node);
    switch (kindOf(node)) {
    case NodeKind::Person: {
        QTreeWidgetItem* office = node->parent();
        if (state) {
            tvwOffices->setChecked(office, true);
            for (int i = 0; office && i < office->childCount(); ++i)
                tvwOffices->setChecked(office->child(i), true);
        } else if (forms::TreeView::isChecked(office)) {
            forms::msgBox(
                QStringLiteral("Note: To deselect this person, you must deselect the Admin Office for this "
                               "person."),
                forms::Buttons::OK, forms::Icon::None, ProgramTitle());
            tvwOffices->setChecked(node, true);
        }
        break;
    }
    case NodeKind::Office: {
        for (int i = 0; i < node->childCount(); ++i)
            tvwOffices->setChecked(node->child(i), state);
        QTreeWidgetItem* agency = node->parent();
        bool all = true;
        for (int i = 0; agency && i < agency->childCount(); ++i)
            all = all && forms::TreeView::isChecked(agency->child(i));
        tvwOffices->setChecked(agency, all);
        break;
    }
    case NodeKind::Agency:
        if (!state) break;
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem* office = node->child(i);
            tvwOffices->setChecked(office, true);
            for (int j = 0; j < office->childCount(); ++j)
                tvwOffices->setChecked(office->child(j), true);
        }
        break;
    }
}

void frmIncidentTimeReport::setAll(bool checked) {
    for (QTreeWidgetItem* n : tvwOffices->allNodes())
        tvwOffices->setChecked(n, checked);
}

QStringList frmIncidentTimeReport::CheckedFaxNumbers() const {
    QStringList numbers;
    for (QTreeWidgetItem* n : tvwOffices->allNodes())
        if (kindOf(n) == NodeKind::Office && forms::TreeView::isChecked(n) &&
            !numbers.contains(forms::TreeView::tagOf(n)))
            numbers << forms::TreeView::tagOf(n);
    return numbers;
}

bool frmIncidentTimeReport::hasCheckedNode() {
    const QList<QTreeWidgetItem*> nodes = tvwOffices->allNodes();
    if (nodes.isEmpty()) {
        forms::msgBox(
            QStringLiteral("Please select a range of dates that contains records \r\nthat meet the criteria "
                           "described above."),
            forms::Buttons::OK, forms::Icon::None, ProgramTitle());
        return false;
    }
    for (QTreeWidgetItem* n : nodes)
        if (forms::TreeView::isChecked(n)) return true;
    return false;
}

namespace {
bool anyFaxNumber(const QStringList& numbers) {
    if (!numbers.isEmpty()) return true;
    forms::msgBox(QStringLiteral("None of the checked offices has a fax number."), forms::Buttons::OK,
                  forms::Icon::Exclamation, ProgramTitle());
    return false;
}
} // namespace

void frmIncidentTimeReport::preview() {
    if (!hasCheckedNode()) return;
    const QStringList numbers = CheckedFaxNumbers();
    if (!anyFaxNumber(numbers)) return;
    forms::Hourglass hourglass;
    RunState& s = State();
    s.gLeaderName = txtLeaderName->text() + QStringLiteral(" at ") + txtLeaderPhone->text();
    s.gLeaderPhone = txtLeaderPhone->text();
    s.gFaxMode = false;
    s.gFaxNumbers = numbers;
    s.gReportNumber = 15;
    if (GetSQL(0)) ShowReport(true, 1);
}

void frmIncidentTimeReport::fax() {
    if (!hasCheckedNode()) return;
    const QStringList numbers = CheckedFaxNumbers();
    if (!anyFaxNumber(numbers)) return;
    if (forms::msgBox(QStringLiteral("Please set the Fax Printer as the default printer then click 'OK'."),
                      forms::Buttons::OKCancel, forms::Icon::None, ProgramTitle()) != forms::Answer::OK)
        return;
    RunState& s = State();
    s.gLeaderName = txtLeaderName->text() + QStringLiteral(" at ") + txtLeaderPhone->text();
    s.gLeaderPhone = txtLeaderPhone->text();
    s.gFaxMode = true;
    lblCurRpt->show();
    txtCurRpt->show();
    struct Hide {
        frmIncidentTimeReport* w;
        ~Hide() {
            w->lblCurRpt->hide();
            w->txtCurRpt->hide();
            State().gFaxMode = false;
        }
    } hide{this};
    forms::Hourglass hourglass;
    for (const QString& number : numbers) {
        txtCurRpt->setText(FormatFaxNumber(number));
        s.gFaxNumber = number;
        s.gReportNumber = 15;
        if (!GetSQL(0)) return;
        ShowReport(false, 1);
    }
}

void RegisterTimeReportForm() {
    RegisterForm(15, SingleWindow<frmIncidentTimeReport>());
}

} // namespace scrivo
