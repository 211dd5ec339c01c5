// Saving the resource and the person it holds.

#include "tovan/entry/entryform.h"
#include "tovan/entry/entryparts.h"

#include "corvane/functions.h"
#include "corvane/nextnumber.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/error.h"
#include "platform/vb/value.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/maintenance.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/tableview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tovan {

void frmDataEntry::cmdSave_Click() {
    if (txtRequestNumber->text().trimmed().isEmpty()) {
        entrySay(
            QStringLiteral("Please enter a Request Number.\nIf unknown, enter the request category and zero "
                           "(example: C-0,O-0)."));
        txtRequestNumber->setFocus();
        return;
    }
    const RequestNumberEntry e = CheckRequestNumber(txtRequestNumber->text(), [](const QString& letter) {
        return codeExists(QStringLiteral("SELECT Code FROM L_RequestCat WHERE Code = ?"), letter);
    });
    if (e.outcome == RequestNumberEntry::Outcome::BadCategory) {
        entrySay(QString::fromLatin1(kBadCategoryMessage));
        txtRequestNumber->selectAll();
        txtRequestNumber->setFocus();
        return;
    }
    txtRequestNumber->setText(e.text);
    if (e.outcome == RequestNumberEntry::Outcome::BadCharacters) {
        entrySay(QString::fromLatin1(kBadCharactersMessage));
        txtRequestNumber->setFocus();
        return;
    }
    const QString number = txtRequestNumber->text();
    if (number.contains(QLatin1Char('.'))) {
        QString sql =
            QStringLiteral("SELECT PersonID FROM Persons WHERE ResourceID = ? AND RequestNumber = ?");
        QVariantList params{IdOfText(txt_resourceid->text()), number};
        if (iPersonID != 0 && grd_persons->row() >= 0) {
            sql += QStringLiteral(" AND PersonID <> ?");
            params << grd_persons->cellValue(grd_persons->row(), 4);
        }
        auto rs = entryRows(sql, params);
        if (!rs->Eof() && forms::msgBox(QStringLiteral("Warning - The request number ") + number +
                                            QStringLiteral(" is already being used for this resource."),
                                        forms::Buttons::OKCancel, forms::Icon::Exclamation,
                                        ProgramTitle()) != forms::Answer::OK) {
            txtRequestNumber->selectAll();
            txtRequestNumber->setFocus();
            return;
        }
    }
    SavePerson();
    txtRequestNumber->setFocus();
    txtRequestNumber->setCursorPosition(static_cast<int>(txtRequestNumber->text().size()));
}

bool frmDataEntry::SavePerson() {
    for (const QString& t : {txtRequestNumber->text(), txtLastName->text(), txtFirstName->text(),
                             cboKind->text(), cboStatus->text()})
        if (t.trimmed().isEmpty()) {
            entrySay(QStringLiteral("In order to save, all required fields must be filled in."));
            return false;
        }
    const qint32 resourceId = IdOfText(txt_resourceid->text());
    // Questions first: nothing is written while a box is open.
    std::vector<QVariant> formerLeaders;
    if (grd_persons->rowCount() > 0 && chkLeader->isChecked()) {
        for (int r = aPersonsgrid.lowerBound(1); r <= aPersonsgrid.upperBound(1); ++r) {
            const QVariant leader = aPersonsgrid.value(r, 1);
            const QVariant person = aPersonsgrid.value(r, 4);
            if (vb::IsNull(leader) || vb::CLng(leader) == 0 || vb::CLng(person) == iPersonID) continue;
            if (entryAsk(QStringLiteral(
                    "A leader already exists for this resource.  Do you want to change the leader?")))
                formerLeaders.push_back(person);
            else
                chkLeader->setChecked(false);
        }
    }
    const bool leader = chkLeader->isChecked();
    QString failure;
    bool vanished = false;
    {
        ado::Transaction tx(gCheckinConnection);
        try {
            auto run = [&](const QString& sql, const QVariantList& params) {
                if (!gCheckinConnection->Execute(sql, params))
                    throw vb::Error(gCheckinConnection->Errors().Number(),
                                    gCheckinConnection->Errors().Description());
            };
            if (leader)
                for (const QVariant& person : formerLeaders) {
                    run(QStringLiteral("UPDATE Persons SET Leader = 0 WHERE PersonID = ?"), {person});
                    run(QStringLiteral("UPDATE Persons SET LeaderID = NULL WHERE PersonID = ?"), {person});
                }
            auto rs = ado::Recordset::create();
            if (!rs->Open(QStringLiteral("SELECT * FROM Persons WHERE PersonID = ?"), gCheckinConnection,
                          {iPersonID}, ado::CursorType::Static, ado::LockType::Optimistic))
                throw vb::Error(rs->Errors().Number(), rs->Errors().Description());
            qint32 personId = iPersonID;
            if (personId == 0) {
                personId = corvane::GetNextNumber(gCheckinConnection, QStringLiteral("PERSONS"),
                                                  QStringLiteral("PERSONID"), corvane::kNarrowFieldName);
                const bool crewOrEquipment = txt_RequestNum->text().startsWith(QLatin1Char('C')) ||
                                             txt_RequestNum->text().startsWith(QLatin1Char('E'));
                rs->AddNew();
                rs->SetValue(QStringLiteral("PersonID"), personId);
                rs->SetValue(QStringLiteral("SSN"), QStringLiteral("999999999"));
                rs->SetValue(QStringLiteral("AgencyCode"), crewOrEquipment ? txt_Agency->text() : QString());
                rs->SetValue(QStringLiteral("AccountingID"), AccountingID);
                rs->SetValue(QStringLiteral("OverheadID"), 0);
                rs->SetValue(QStringLiteral("Rate"), 0);
                for (const char* f : {"MailAddr1", "MailAddr2", "City", "State", "ZipCode", "Phone",
                                      "FaxPhone", "Area", "Class", "PointOfHire", "FedCode", "Remarks"})
                    rs->SetValue(QString::fromLatin1(f), QString());
            } else if (rs->Eof()) {
                vanished = true;
                throw vb::Error(0, QString());
            }
            rs->SetValue(QStringLiteral("ResourceID"), resourceId);
            rs->SetValue(QStringLiteral("LastName"), txtLastName->text());
            rs->SetValue(QStringLiteral("FirstName"), txtFirstName->text());
            rs->SetValue(QStringLiteral("RequestNumber"), txtRequestNumber->text());
            rs->SetValue(QStringLiteral("Leader"), leader ? 1 : 0);
            rs->SetValue(QStringLiteral("LeaderID"), leader ? resourceId : 0);
            rs->SetValue(QStringLiteral("PStatus"), cboStatus->text());
            rs->SetValue(QStringLiteral("KindCode"), cboKind->text());
            if (!rs->Update()) throw vb::Error(rs->Errors().Number(), rs->Errors().Description());
            if (!tx.commit())
                throw vb::Error(gCheckinConnection->Errors().Number(),
                                gCheckinConnection->Errors().Description());
        } catch (const vb::Error& e) {
            failure = e.description();
        }
    }
    if (vanished) {
        entrySay(QStringLiteral("This person is no longer on the roster; the roster is read again."));
        PopulatePersonsGrid();
        return false;
    }
    if (!failure.isEmpty()) {
        entrySay(failure);
        return false;
    }
    PopulatePersonsGrid();
    return true;
}

} // namespace tovan
