// The entry window's checks as the user leaves a box or ticks one: request number, kind,
// lookups, dates and times.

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

namespace {

bool filled(const QString& text) {
    return !text.trimmed().isEmpty();
}

} // namespace

void frmDataEntry::txt_IncidentID_Change() {
    const QString id = txt_IncidentID->text();
    if (id.isEmpty() || id == QLatin1String("0")) return;
    incidentid_changed = QStringLiteral("y");
    auto rs = entryRows(QStringLiteral("select * from incidents where IncidentId = ?"), {IdOfText(id)});
    if (!rs->Eof()) {
        const QString name = vb::Text(rs->Value(QStringLiteral("IncidentName")));
        if (txt_IncidentName->text() == name)
            incidentid_changed = QStringLiteral("n");
        else
            txt_IncidentName->setText(name);
        const QVariant start = rs->Value(QStringLiteral("StartDate"));
        gIncidentStartDate = vb::IsNull(start) ? QString() : DateText(vb::CDate(start).date());
        const QString number = vb::Text(rs->Value(QStringLiteral("IncidentNumber")));
        if (!number.isEmpty()) txt_IncidentNumber->setText(number);
    } else {
        incidentid_changed = QStringLiteral("n");
    }
    gCurrentIncidentID = IdOfText(id);
}

void frmDataEntry::txt_IncidentName_Chosen() {
    const int row = txt_IncidentName->selectedRow();
    if (row < 0) return;
    const int base = gIncidentList.lowerBound(1);
    txt_IncidentNumber->setText(vb::Text(gIncidentList.value(base + row, 1)));
    SetIncidentID(vb::Text(gIncidentList.value(base + row, 2)));
    const QVariant start = gIncidentList.value(base + row, 3);
    gIncidentStartDate = vb::IsNull(start) ? QString() : DateText(vb::CDate(start).date());
    SetDefaultAccountingCode(true);
    SetEntryControlState(this);
}

bool frmDataEntry::txt_IncidentName_LostFocus() {
    const QString name = txt_IncidentName->text();
    if (name.isEmpty()) {
        entrySay(QStringLiteral("Incident Name cannot be blank"));
        return true;
    }
    const QString number = txt_IncidentNumber->text();
    auto rs =
        filled(number)
            ? entryRows(QStringLiteral(
                            "SELECT IncidentID FROM Incidents WHERE IncidentName = ? AND IncidentNumber = ?"),
                        {name, number})
            : entryRows(QStringLiteral("SELECT IncidentID FROM Incidents WHERE IncidentName = ?"), {name});
    bool ok = !rs->Eof();
    if (!ok) {
        entrySay(QStringLiteral("Invalid incident name"), QStringLiteral("Error"));
    } else {
        const QString id = vb::Text(rs->Value(0));
        SetIncidentID(id);
        gCurrentIncidentID = IdOfText(id);
    }
    if (txt_IncidentName->text() != sText) changes.change();
    return ok;
}

void frmDataEntry::ComboGotFocus(forms::DataCombo* combo) {
    sText = combo->text();
}

void frmDataEntry::txt_RequestNum_GotFocus() {
    gRequestNumChanged = QStringLiteral("n");
    sText = txt_RequestNum->text();
}

void frmDataEntry::txt_Kind_GotFocus() {
    NarrowKindList();
    strKind = txt_Kind->text();
    sText = txt_Kind->text();
}

void frmDataEntry::NarrowKindList() {
    const QString letter = txt_RequestNum->text().left(1).toUpper();
    if (QStringLiteral("CAEO").contains(letter) && !letter.isEmpty()) {
        const forms::XArray& all = gLookupArrays.Kinds;
        std::vector<int> rows;
        for (int r = all.lowerBound(1); r <= all.upperBound(1); ++r)
            if (vb::Text(all.value(r, all.lowerBound(2) + 2)).toUpper() == letter) rows.push_back(r);
        gCategoryKinds.clear();
        gCategoryKinds.redim(0, static_cast<int>(rows.size()) - 1, 0, 2);
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            for (int c = 0; c < 3; ++c)
                gCategoryKinds.setValue(i, c, all.value(rows[static_cast<size_t>(i)], all.lowerBound(2) + c));
        m_kindRows->setArray(&gCategoryKinds);
    } else {
        m_kindRows->setArray(&gLookupArrays.Kinds);
    }
    m_kindRows->reload();
    txt_Kind->rebind();
}

void frmDataEntry::cboKind_GotFocus() {
    const QString letter = txtRequestNumber->text().isEmpty() ? txt_RequestNum->text().left(1).toUpper()
                                                              : txt_RequestNum->text().left(1).toUpper();
    const forms::XArray& all = gLookupArrays.RosterKinds;
    if (QStringLiteral("CAEO").contains(letter) && !letter.isEmpty()) {
        std::vector<int> rows;
        for (int r = all.lowerBound(1); r <= all.upperBound(1); ++r)
            if (vb::Text(all.value(r, all.lowerBound(2) + 2)).toUpper() == letter) rows.push_back(r);
        // With no kind of the category the list keeps what it had.
        if (!rows.empty()) {
            m_rosterCategoryKinds.clear();
            m_rosterCategoryKinds.redim(0, static_cast<int>(rows.size()) - 1, 0, 2);
            for (int i = 0; i < static_cast<int>(rows.size()); ++i)
                for (int c = 0; c < 3; ++c)
                    m_rosterCategoryKinds.setValue(
                        i, c, all.value(rows[static_cast<size_t>(i)], all.lowerBound(2) + c));
        }
        m_rosterKindRows->setArray(&m_rosterCategoryKinds);
    } else {
        m_rosterKindRows->setArray(&gLookupArrays.RosterKinds);
    }
    m_rosterKindRows->reload();
    cboKind->rebind();
    strKind = cboKind->text();
    sText = cboKind->text();
}

bool frmDataEntry::txt_RequestNum_LostFocus() {
    const RequestNumberEntry e = CheckRequestNumber(txt_RequestNum->text(), [](const QString& letter) {
        return codeExists(QStringLiteral("SELECT Code FROM L_RequestCat WHERE Code = ?"), letter);
    });
    using O = RequestNumberEntry::Outcome;
    if (e.outcome == O::BadCategory) {
        entrySay(QString::fromLatin1(kBadCategoryMessage));
        return false;
    }
    if (e.outcome != O::Empty) {
        if (e.collection) txt_collection->setText(QStringLiteral("TRUE"));
        if (e.crew) grd_equipment->setVisible(false);
        txt_RequestNum->setText(e.text);
        if (e.outcome == O::BadCharacters) {
            entrySay(QString::fromLatin1(kBadCharactersMessage));
            return false;
        }
        if (txt_original->text().trimmed().isEmpty())
            txt_original->setText(txt_IncidentNumber->text() + QLatin1Char(' ') + e.text);
        if (gEntryMode == QLatin1String("add") && txt_NumPersonnel->text().trimmed().isEmpty() && e.overhead)
            txt_NumPersonnel->setText(QStringLiteral("1"));
        if (gRequestNumChanged == QLatin1String("y")) {
            // The resource being edited is no duplicate of itself (0 while adding).
            auto rs = entryRows(
                QStringLiteral("SELECT ResourceID FROM Resources WHERE RequestNumber = ? AND IncidentID = ? "
                               "AND ResourceID <> ?"),
                {e.text, IdOfText(txt_IncidentID->text()), IdOfText(txt_resourceid->text())});
            if (!rs->Eof())
                entrySay(QStringLiteral(
                    "Warning - This request number is already in the database for this incident."));
        }
        gRequestNumChanged = QStringLiteral("n");
    }
    if (txt_RequestNum->text() != sText) changes.change();
    return true;
}

bool frmDataEntry::txt_Kind_LostFocus() {
    const bool ok = ValidateKindCode();
    if (txt_Kind->text() != sText) changes.change();
    return ok;
}

bool frmDataEntry::LookupLostFocus(forms::DataCombo* combo) {
    struct Lookup {
        forms::DataCombo* combo;
        const char* sql;
        const char* message;
    };
    const Lookup lookups[] = {
        {txt_Agency, "SELECT AgencyCode FROM L_Agency WHERE AgencyCode = ?", "Invalid agency code"},
        {txt_Config, "SELECT Code FROM L_Config WHERE Code = ?", "Invalid configuration code"},
        {txt_HomeUnit, "SELECT HomeUnitCode FROM L_HomeUnit WHERE HomeUnitCode = ?",
         "Invalid home unit code"},
        {txt_DemobState, "SELECT Code FROM L_State WHERE Code = ?", "Invalid demob state code"},
        {txt_Jetport, "SELECT Code FROM L_Jetport WHERE Code = ?", "Invalid jetport code"},
        {txt_TravelMethod, "SELECT Code FROM l_TravelMethod WHERE Code = ?", "Invalid travel method code"},
        {txt_Status, "SELECT Code FROM L_Status WHERE Code = ?", "Invalid status code"},
    };
    bool ok = true;
    for (const Lookup& l : lookups) {
        if (l.combo != combo) continue;
        if (combo == txt_Agency && combo->text() != combo->text().trimmed())
            combo->setText(combo->text().trimmed());
        const QString text = combo->text();
        if (!text.trimmed().isEmpty()) {
            bool found = codeExists(QString::fromLatin1(l.sql), text);
            // A stand-alone resource takes no component configuration.
            if (found && combo == txt_Config && IdOfText(txt_parentid->text()) <= 0 &&
                text.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
                found = false;
            if (!found) {
                entrySay(QString::fromLatin1(l.message), QStringLiteral("Error"));
                ok = false;
            }
        }
    }
    if (combo->text() != sText) changes.change();
    if (combo == txt_Status) SetEntryControlState(this);
    return ok;
}

bool frmDataEntry::DateLostFocus(QLineEdit* box) {
    if (box->text().trimmed().isEmpty()) return true;
    const QString expanded = ExpandDateShorthand(box->text(), QDate::currentDate().year());
    if (expanded != box->text()) box->setText(expanded);
    const auto date = DateOfText(box->text());
    if (box == txt_MobDate) {
        if (!date) {
            entrySay(QStringLiteral("Invalid Last Mobilization Date"));
            box->selectAll();
            return false;
        }
        box->setText(DateText(*date));
        return true;
    }
    if (!date) {
        entrySay(box == txt_CheckinDate ? QStringLiteral("Invalid Checkin Date")
                                        : QStringLiteral("Invalid Release Date"));
        box->selectAll();
        return false;
    }
    if (box == txt_ReleaseDate && IdOfText(txt_resourceid->text()) != 0) {
        corvane::Functions functions;
        if (!functions.IsReleaseDateOkay(gCheckinConnection, IdOfText(txt_resourceid->text()), box->text())) {
            box->clear();
            return false;
        }
        box->setText(DateText(*date));
        return true;
    }
    // A message of the check keeps the focus in the box.
    return CheckDateField(box);
}

bool frmDataEntry::TimeLostFocus(QLineEdit* box) {
    if (box->text().trimmed().isEmpty()) return true;
    const QString expanded = ExpandTimeShorthand(box->text());
    if (expanded != box->text()) box->setText(expanded);
    if (IsTimeText(box->text())) return true;
    entrySay(box == txt_CheckinTime ? QStringLiteral("Invalid Checkin Time")
                                    : QStringLiteral("Invalid Release Time"));
    box->selectAll();
    return false;
}

bool frmDataEntry::txt_Length_LostFocus() {
    if (!LengthTooLong(txt_Length->text())) return true;
    entrySay(QStringLiteral("The length of assignment cannot exceed 32,767"));
    txt_Length->selectAll();
    return false;
}

bool frmDataEntry::txt_NumPersonnel_LostFocus() {
    if (txt_NumPersonnel->text().trimmed().isEmpty()) txt_NumPersonnel->setText(QStringLiteral("0"));
    const QString refusal = PersonnelRefusal(txt_NumPersonnel->text());
    if (refusal.isEmpty()) return true;
    entrySay(refusal);
    txt_NumPersonnel->selectAll();
    return false;
}

bool frmDataEntry::cboKind_LostFocus() {
    const QString t = cboKind->text().trimmed();
    if (t.isEmpty() ||
        codeExists(QStringLiteral("SELECT KindCode FROM L_Kind WHERE KindCode = ?"), cboKind->text()))
        return true;
    entrySay(QStringLiteral("Invalid Kind Code"), QStringLiteral("Error"));
    return false;
}

bool frmDataEntry::cboStatus_LostFocus() {
    if (cboStatus->text().isEmpty() ||
        codeExists(QStringLiteral("SELECT Code FROM L_Status WHERE Code = ?"), cboStatus->text()))
        return true;
    entrySay(QStringLiteral("Invalid status code"), QStringLiteral("Error"));
    return false;
}

void frmDataEntry::chkPerson_Click() {
    if (chkPerson->isChecked()) {
        lblFirstName->setText(QStringLiteral("* First Name"));
        txt_LastName->setVisible(true);
        lblLastName->setVisible(true);
        if (!txt_FirstName->text().isEmpty()) {
            const auto [last, first] = SplitPersonName(txt_FirstName->text());
            txt_LastName->setText(last);
            txt_FirstName->setText(first);
        }
        if (txt_NumPersonnel->text().trimmed().isEmpty() && gEntryMode == QLatin1String("add"))
            txt_NumPersonnel->setText(QStringLiteral("1"));
    } else {
        lblFirstName->setText(m_dispatch ? QStringLiteral("* Res Assigned:")
                                         : QStringLiteral("* Resource Name:"));
        txt_LastName->setVisible(false);
        lblLastName->setVisible(false);
        if (!txt_LastName->text().isEmpty())
            txt_FirstName->setText(txt_LastName->text() + QStringLiteral(", ") + txt_FirstName->text());
    }
    SetEntryControlState(this);
    changes.change();
    chkPerson->setFocus();
}

void frmDataEntry::chkContractedResource_Click() {
    if (chkContractedResource->isChecked())
        ShowContractorControls();
    else
        HideContractorControls();
    changes.change();
    chkContractedResource->setFocus();
}

void frmDataEntry::chkTrainee_Click() {
    changes.change();
}

} // namespace tovan
