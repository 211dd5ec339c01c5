#pragma once
// The action-plan program's working state: one set per process, living for the whole run.
// The main window, the dialogs and every editor read and write it.

#include "corvane/security.h"
#include "platform/ado/types.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace rusko {

// FormID from which a key is a temporary one of an unsaved ICS 220 pair (never stored).
constexpr qint32 kNew220Base = 25000;

struct ProgramState {
    QString gServerName;
    QString gDBName;
    qint32 gCurIncidentID = -1; // -1: none
    QString gCurIncidentStart;  // "" when the incident has no start date
    bool gNameOrder = false;    // true: first name first
    QString gDateCheck;         // "TRUE" when the suite-wide date check is on
    int gViewHeight = 0;        // inner height of the main window in twips
    // The ICS 204 boxes 7 and 8 as the editor that set them last has them, in 15-twip units.
    qint16 gControlOpsHeight = 0;
    float gSpecialInstructionsHeight = 0;
    // The ICS 202 boxes 5, 6 and 7 in pixels of 15 twips, as prepared or loaded last; the 202's
    // page writes them, so a divider moved afterwards does not change it.
    qint16 gObjectivesHeight = 0;
    qint16 gWeatherHeight = 0;
    qint16 gSafetyHeight = 0;
    qint32 gNew220Seq = kNew220Base;
    // Kind-code filters of the template positions: the codes each position offers.
    QList<QStringList> gKindFilters203 = {QStringList(), QStringList()};
    QList<QStringList> gKindFilters204 = {QStringList(), QStringList()};

    // The active form: "202".."206", "220", "220B", "Master", "203Template", "204Template",
    // and after a tree click also "Root".
    QString gFormType;
    qint32 gFormID = 0; // 0 new; from kNew220Base up unsaved; -1 copy cancelled
    QString gFormKey;   // type letter + FormID
    bool gFormFinal = false;
    qint32 gShiftID = 0;
    QString gTimePrepared; // the time prepared of the form being saved, as hh:mm

    // Editors opened for saved forms, by form key; a closed one reads as none.
    QMap<QString, QPointer<QWidget>> gOpenForms;
    bool gPlanView = false;
    bool gFormView = false;
    bool gCopying = false;
    bool gNew220Opening = false;
    // Key of the tree node a dialog found selected; empty for none.
    QString gCurrentNode;
    QMap<QString, QString> gIncidentStartDates; // start date by IncidentID text
    QMap<QString, QString> gShiftShades;        // shade name by ShiftID text

    // The editor of each type opened last; a closed one reads as none.
    QPointer<QWidget> gEditor202, gEditor203, gEditor204, gEditor205, gEditor206;
    QPointer<QWidget> gEditor220Page1, gEditor220Page2;

    corvane::Security gSecurity;
    // The one connection of the program: the shared reads and everything else use it.
    ado::ConnectionPtr gDbConnection;
    ado::ConnectionPtr gSharedConnection() const { return gDbConnection; }
    // The version text of the database's 'Database' row as the last connect read it.
    QString gDatabaseVersion;
};

ProgramState& State();
// Back to a fresh start's state (the connection is forgotten, not closed).
void ResetState();

// True for a FormID of a form never saved.
inline bool IsUnsavedFormID(qint32 formID) {
    return formID == 0 || formID >= kNew220Base;
}

} // namespace rusko
