#include "rusko/shell/newincident.h"

#include "corvane/dberror.h"
#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/vb/error.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/incidents.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace rusko {

namespace {

// The new incident's id; raises on any failure, the counter drawn back with the row.
qint32 insertIncident(const QString& number, const QString& name) {
    const ado::ConnectionPtr connection = State().gSharedConnection();
    corvane::requireOpen(connection);
    ado::Transaction transaction(connection);
    if (!transaction.ok()) corvane::raiseDbError(connection);
    const qint32 id = corvane::GetNextNumber(connection, QStringLiteral("Incidents"));
    if (!connection->Execute(
            QStringLiteral("INSERT INTO Incidents (IncidentID, IncidentNumber, IncidentName) "
                           "VALUES (?, ?, ?)"),
            QVariantList{id, number, name}))
        corvane::raiseDbError(connection);
    if (!transaction.commit()) corvane::raiseDbError(connection);
    return id;
}

} // namespace

frmNewIncident::frmNewIncident(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmNewIncident"));
    setWindowTitle(QStringLiteral("Add New Incident"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* fields = new QFormLayout(frame);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    txtNumber = new QLineEdit(frame);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setMaxLength(13);
    txtNumber->setFont(arial);
    txtName = new QLineEdit(frame);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(20);
    txtName->setFont(arial);
    fields->addRow(QStringLiteral("Incident Number:"), txtNumber);
    fields->addRow(QStringLiteral("Name:"), txtName);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    cmdEnter = new QPushButton(QStringLiteral("&Enter"), this);
    cmdEnter->setObjectName(QStringLiteral("cmdEnter"));
    cmdEnter->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdEnter);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdEnter, &QPushButton::clicked, this, [this] {
        struct PointerBack {
            ~PointerBack() { forms::setHourglass(false); }
        } back;
        cmdEnter_Click();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        txtName->clear();
        reject();
    });
    txtNumber->setFocus();
}

void frmNewIncident::cmdEnter_Click() {
    if (txtName->text().isEmpty()) {
        forms::msgBox(QStringLiteral("Please enter a name."), forms::Buttons::OK, forms::Icon::None,
                      QStringLiteral("Rusko"));
        txtName->setFocus();
        return;
    }
    // Closed first: an editor that stays open would keep the switch to the new incident from
    // happening after it is stored.
    if (!CloseAllForms()) return;
    qint32 id = 0;
    try {
        forms::Hourglass wait;
        id = insertIncident(txtNumber->text(), txtName->text());
    } catch (const std::exception& e) {
        forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    State().gCurIncidentID = id;
    if (mdiMain* main = MainForm()) FillIncidentCombo(main->incidentBox());
    accept();
}

} // namespace rusko
