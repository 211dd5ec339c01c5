#include "rusko/shell/shifts.h"

#include "corvane/dberror.h"
#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/vb/format.h"
#include "platform/vb/value.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/incidents.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/newincident.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rusko {

namespace {

ado::ConnectionPtr connection() {
    const ado::ConnectionPtr c = State().gDbConnection;
    corvane::requireOpen(c);
    return c;
}

void execute(const ado::ConnectionPtr& c, const QString& sql, const QVariantList& values) {
    if (!c->Execute(sql, values)) corvane::raiseDbError(c);
}

QVariantList bound(const ShiftValues& v) {
    return {v.name, v.start, v.end, v.shade};
}

// A grey swatch for the list of shifts; white shows its name.
QIcon swatch(const QString& shade) {
    QPixmap picture(32, 14);
    picture.fill(ShadeColour(shade));
    QPainter frame(&picture);
    frame.setPen(Qt::black);
    frame.drawRect(0, 0, 31, 13);
    return QIcon(picture);
}

} // namespace

QList<ShiftRow> ReadShifts(qint32 incidentID) {
    const ado::ConnectionPtr c = connection();
    auto rs = ado::Recordset::create();
    if (!rs->Open(
            QStringLiteral("SELECT ShiftID, Name, StartTime, EndTime, Shade FROM Shift WHERE IncidentID = ? "
                           "ORDER BY StartTime, ShiftID"),
            c, QVariantList{incidentID}, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(c);
    const auto hhnn = [&](int i) {
        const QVariant time = rs->Value(i);
        return vb::IsNull(time) ? QString() : vb::Format(vb::CDate(time), QStringLiteral("hhnn"));
    };
    QList<ShiftRow> shifts;
    while (!rs->Eof()) {
        shifts << ShiftRow{vb::CLng(rs->Value(0)), vb::CStr(vb::Nz(rs->Value(1), QString())), hhnn(2),
                           hhnn(3), vb::CStr(vb::Nz(rs->Value(4), QString()))};
        rs->MoveNext();
    }
    rs->Close();
    return shifts;
}

qint32 InsertShift(qint32 incidentID, const ShiftValues& values) {
    const ado::ConnectionPtr c = connection();
    ado::Transaction transaction(c);
    if (!transaction.ok()) corvane::raiseDbError(c);
    const qint32 id = corvane::GetNextNumber(c, QStringLiteral("Shift"), QStringLiteral("ShiftID"));
    QVariantList v{id};
    v << bound(values) << incidentID;
    execute(c,
            QStringLiteral("INSERT INTO Shift (ShiftID, Name, StartTime, EndTime, Shade, IncidentID) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            v);
    if (!transaction.commit()) corvane::raiseDbError(c);
    return id;
}

bool UpdateShift(qint32 shiftID, qint32 incidentID, const ShiftValues& values) {
    const ado::ConnectionPtr c = connection();
    QVariantList v = bound(values);
    v << shiftID << incidentID;
    long affected = 0;
    if (!c->Execute(QStringLiteral("UPDATE Shift SET Name = ?, StartTime = ?, EndTime = ?, Shade = ? "
                                   "WHERE ShiftID = ? AND IncidentID = ?"),
                    v, &affected))
        corvane::raiseDbError(c);
    return affected > 0;
}

bool DeleteShift(qint32 shiftID, qint32 incidentID) {
    const ado::ConnectionPtr c = connection();
    ado::Transaction transaction(c);
    if (!transaction.ok()) corvane::raiseDbError(c);
    // The forms' ShiftID has no foreign key: the shift row is locked first, so a rename or delete
    // of it waits, and a form save that reads its shift FOR SHARE either committed before this
    // lock (its form is counted below) or waits and then finds the shift gone.
    execute(c, QStringLiteral("SELECT ShiftID FROM Shift WHERE ShiftID = ? AND IncidentID = ? FOR UPDATE"),
            {shiftID, incidentID});
    QStringList uses;
    QVariantList values;
    for (const FormType& t : FormTypes()) {
        uses << QStringLiteral("SELECT 1 FROM ") + t.table +
                    QStringLiteral(" WHERE ShiftID = ? AND IncidentID = ?");
        values << shiftID << incidentID;
    }
    auto rs = ado::Recordset::create();
    if (!rs->Open(QStringLiteral("SELECT EXISTS (") + uses.join(QStringLiteral(" UNION ALL ")) +
                      QStringLiteral(")"),
                  c, values, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly))
        corvane::raiseDbError(c);
    const bool inUse = !rs->Eof() && vb::CBool(rs->Value(0));
    rs->Close();
    if (inUse) return false;
    execute(c, QStringLiteral("DELETE FROM Shift WHERE ShiftID = ? AND IncidentID = ?"),
            {shiftID, incidentID});
    if (!transaction.commit()) corvane::raiseDbError(c);
    return true;
}

frmShift::frmShift(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmShift"));
    setWindowTitle(QStringLiteral("Rusko - Define Shifts"));
    resize(forms::twipsToPixelsX(6870, this), forms::twipsToPixelsY(4845, this));

    auto* layout = new QVBoxLayout(this);
    auto* incidentRow = new QHBoxLayout;
    auto* incidentLabel = new QLabel(QStringLiteral("Incident:"), this);
    cboIncident = new QComboBox(this);
    cboIncident->setObjectName(QStringLiteral("cboIncident"));
    cboIncident->setEditable(true);
    cboIncident->setInsertPolicy(QComboBox::NoInsert);
    cboIncident->lineEdit()->installEventFilter(this);
    cboIncident->installEventFilter(this);
    incidentLabel->setBuddy(cboIncident);
    incidentRow->addWidget(incidentLabel);
    incidentRow->addWidget(cboIncident, 1);
    layout->addLayout(incidentRow);

    auto* top = new QHBoxLayout;
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* fields = new QGridLayout(frame);
    txtShift = new QLineEdit(frame);
    txtShift->setObjectName(QStringLiteral("txtShift"));
    txtStartTime = new QLineEdit(frame);
    txtStartTime->setObjectName(QStringLiteral("txtStartTime"));
    forms::limitTyping(txtStartTime, 5);
    txtEndTime = new QLineEdit(frame);
    txtEndTime->setObjectName(QStringLiteral("txtEndTime"));
    forms::limitTyping(txtEndTime, 5);
    lstShift = new QListWidget(frame);
    lstShift->setObjectName(QStringLiteral("lstShift"));
    lstShift->addItems(ShadeNames());
    // All six shades show without scrolling.
    lstShift->setFixedHeight(lstShift->sizeHintForRow(0) * ShadeNames().size() + 2 * lstShift->frameWidth() +
                             2);
    fields->addWidget(new QLabel(QStringLiteral("Shift (Ex: Day):"), frame), 0, 0);
    fields->addWidget(txtShift, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Shift Start Time (0600):"), frame), 1, 0);
    fields->addWidget(txtStartTime, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Shift End Time (1800):"), frame), 2, 0);
    fields->addWidget(txtEndTime, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Shift Shade:"), frame), 3, 0, Qt::AlignTop);
    fields->addWidget(lstShift, 3, 1);
    top->addWidget(frame, 1);

    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmdEnter = button("cmdEnter", "&Enter");
    cmdUpdate = button("cmdUpdate", "&Update");
    cmdDelete = button("cmdDelete", "&Delete");
    cmdClear = button("cmdClear", "C&lear");
    cmdCancel = button("cmdCancel", "&Close");
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("Shifts Entered:"), this));
    cboShift = new QTreeWidget(this);
    cboShift->setObjectName(QStringLiteral("cboShift"));
    cboShift->setRootIsDecorated(false);
    cboShift->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("StartTime"), QStringLiteral("EndTime"),
                               QStringLiteral("Shade")});
    cboShift->setColumnWidth(0, forms::twipsToPixelsX(1500, this));
    for (int column = 1; column <= 3; ++column)
        cboShift->setColumnWidth(column, forms::twipsToPixelsX(1000, this));
    cboShift->setMinimumWidth(forms::twipsToPixelsX(5300, this));
    cboShift->installEventFilter(this);
    layout->addWidget(cboShift, 1);

    for (QPushButton* b : {cmdEnter, cmdUpdate, cmdDelete, cmdClear})
        b->setEnabled(false);
    setDefault(cmdCancel);

    connect(cmdEnter, &QPushButton::clicked, this, [this] { cmdEnter_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        txtShift->clear();
        accept();
    });
    // Only the user's choice fills the fields (a click here, Enter in the event filter); a reload never does.
    connect(cboShift, &QTreeWidget::itemClicked, this, [this] { shiftChosen(); });
    for (QLineEdit* field : {txtShift, txtStartTime, txtEndTime})
        connect(field, &QLineEdit::textChanged, this, [this] { fieldsChanged(); });
    connect(cboIncident, &QComboBox::activated, this, [this](int index) { cboIncident_Click(index); });
    connect(lstShift, &QListWidget::currentTextChanged, this, [this](const QString& shade) {
        if (!ShadeNames().contains(shade)) return;
        QPalette p = lstShift->palette();
        p.setColor(QPalette::Base, ShadeColour(shade));
        lstShift->setPalette(p);
    });

    m_incidentsRead = FillIncidentCombo(cboIncident);
    if (m_incidentsRead && cboIncident->currentIndex() < 0) RefreshCboShift();
}

void frmShift::setDefault(QPushButton* button) {
    for (QPushButton* b : {cmdEnter, cmdUpdate, cmdDelete, cmdClear, cmdCancel})
        b->setDefault(b == button);
}

bool frmShift::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a row chooses it; passed on, it pressed the default button, which the choice
    // has just made Delete.
    if (event->type() == QEvent::KeyPress && watched == cboShift) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            shiftChosen();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == cboIncident || watched == cboIncident->lineEdit()))
        cmdDelete->setEnabled(false);
    if (event->type() == QEvent::KeyPress && (watched == cboIncident || watched == cboIncident->lineEdit())) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cboIncident_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmShift::cboIncident_Click(int index) {
    const QVariant data = cboIncident->itemData(index);
    if (!data.isValid()) return;
    // The dialog's own incident: the one behind the main window stays current.
    m_incident = data.toInt();
    m_shift = 0;
    RefreshCboShift();
}

void frmShift::cboIncident_Enter() {
    const QString typed = cboIncident->currentText();
    if (typed.isEmpty()) {
        forms::msgBox(QStringLiteral("Please enter a name."), forms::Buttons::OK, forms::Icon::None,
                      QStringLiteral("Incident Name"));
        return;
    }
    const qint32 shown = m_incident;
    bool added = false;
    if (forms::msgBox(QStringLiteral("Do you want to add incident ") + typed + QStringLiteral("?"),
                      forms::Buttons::YesNo, forms::Icon::None,
                      QStringLiteral("Incident Name")) == forms::Answer::Yes) {
        frmNewIncident dialog(this);
        dialog.txtName->setText(typed.left(20));
        // A stored incident has become the program's current one through the main window's switch.
        added = dialog.exec() == QDialog::Accepted;
    }
    FillIncidentCombo(cboIncident);
    if (!added) {
        const int index = cboIncident->findData(shown);
        if (index >= 0) {
            const QSignalBlocker quiet(cboIncident);
            cboIncident->setCurrentIndex(index);
        }
        if (index >= 0) cboIncident_Click(index);
    }
}

void frmShift::RefreshCboShift() {
    cboShift->clear();
    if (!State().gDbConnection || m_incident < 0) return;
    QList<ShiftRow> shifts;
    try {
        shifts = ReadShifts(m_incident);
    } catch (const std::exception& e) {
        forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    for (const ShiftRow& shift : shifts) {
        auto* row = new QTreeWidgetItem(cboShift);
        row->setData(0, Qt::UserRole, shift.id);
        row->setText(0, shift.name);
        row->setText(1, shift.start);
        row->setText(2, shift.end);
        row->setData(3, Qt::UserRole, shift.shade);
        const QString trimmed = shift.shade.trimmed();
        if (ShadeNames().contains(trimmed) && trimmed != QLatin1String("White")) {
            row->setIcon(3, swatch(trimmed));
            row->setToolTip(3, trimmed);
        } else {
            row->setText(3, shift.shade);
        }
    }
}

void frmShift::shiftChosen() {
    QTreeWidgetItem* row = cboShift->currentItem();
    if (!row) return;
    txtShift->setText(row->text(0));
    txtStartTime->setText(row->text(1));
    txtEndTime->setText(row->text(2));
    const QList<QListWidgetItem*> shade =
        lstShift->findItems(row->data(3, Qt::UserRole).toString().trimmed(), Qt::MatchExactly);
    if (!shade.isEmpty()) lstShift->setCurrentItem(shade.first());
    m_shift = row->data(0, Qt::UserRole).toInt();
    cmdDelete->setEnabled(true);
    cmdClear->setEnabled(true);
    cmdUpdate->setEnabled(true);
    cmdEnter->setEnabled(false);
    setDefault(cmdDelete);
}

void frmShift::fieldsChanged() {
    const bool all = !cboIncident->currentText().isEmpty() && !txtShift->text().isEmpty() &&
                     !txtStartTime->text().isEmpty() && !txtEndTime->text().isEmpty();
    const bool any = !cboIncident->currentText().isEmpty() || !txtShift->text().isEmpty() ||
                     !txtStartTime->text().isEmpty() || !txtEndTime->text().isEmpty();
    cmdEnter->setEnabled(all);
    if (all) setDefault(cmdEnter);
    cmdClear->setEnabled(any);
}

std::optional<ShiftValues> frmShift::checkedValues() {
    const auto refuse = [](QLineEdit* field, const QString& text, const QString& title) {
        forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, title);
        field->setFocus();
        field->selectAll();
    };
    const std::optional<QDateTime> start = ParseHhmm(txtStartTime->text());
    if (!start) {
        refuse(txtStartTime, QStringLiteral("Please enter a valid start time."), {});
        return std::nullopt;
    }
    const std::optional<QDateTime> end = ParseHhmm(txtEndTime->text());
    if (!end) {
        refuse(txtEndTime, QStringLiteral("Please enter a valid end time."), {});
        return std::nullopt;
    }
    if (txtShift->text().isEmpty()) {
        refuse(txtShift, QStringLiteral("Please enter a name."), QStringLiteral("Shift Name"));
        return std::nullopt;
    }
    const QString shade = lstShift->currentItem() ? lstShift->currentItem()->text().trimmed() : QString();
    return ShiftValues{txtShift->text(), *start, *end, shade};
}

void frmShift::afterWrite(bool keepDelete) {
    for (QPushButton* b : {cmdEnter, cmdUpdate, cmdClear})
        b->setEnabled(false);
    if (!keepDelete) cmdDelete->setEnabled(false);
    setDefault(cmdCancel);
    {
        const QSignalBlocker a(txtShift), b(txtStartTime), c(txtEndTime);
        txtShift->clear();
        txtStartTime->clear();
        txtEndTime->clear();
    }
    lstShift->setCurrentRow(0);
    RefreshCboShift();
}

void frmShift::cmdEnter_Click() {
    const std::optional<ShiftValues> values = checkedValues();
    if (!values) return;
    try {
        forms::Hourglass wait;
        InsertShift(m_incident, *values);
    } catch (const std::exception& e) {
        forms::setHourglass(false);
        forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    afterWrite(true);
}

void frmShift::cmdUpdate_Click() {
    const std::optional<ShiftValues> values = checkedValues();
    if (!values) return;
    bool updated = false;
    try {
        forms::Hourglass wait;
        updated = UpdateShift(m_shift, m_incident, *values);
    } catch (const std::exception& e) {
        forms::setHourglass(false);
        forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    if (!updated) {
        // Deleted meanwhile: the typing stays, the list shows what is left.
        forms::msgBox(QStringLiteral("This shift no longer exists in the database."));
        RefreshCboShift();
        return;
    }
    afterWrite(false);
}

void frmShift::cmdDelete_Click() {
    bool deleted = false;
    try {
        forms::Hourglass wait;
        deleted = DeleteShift(m_shift, m_incident);
    } catch (const std::exception& e) {
        forms::setHourglass(false);
        forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    if (!deleted) {
        forms::msgBox(QStringLiteral("This shift is being used on a form and cannot be deleted."));
        return;
    }
    afterWrite(false);
}

void frmShift::cmdClear_Click() {
    afterWrite(cmdDelete->isEnabled());
    txtShift->setFocus();
}

} // namespace rusko
