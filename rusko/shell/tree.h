#pragma once
// The three views of the tree of forms of the current incident: Form (the Master node and a
// branch per type), Plan (a node per operational period: a date and a shift) and one type
// (the forms of gFormType under "Root"). Each build starts from an empty tree; a failed read
// is shown once with the database's text and the nodes built so far stay.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace forms {
class TreeView;
}

namespace rusko {

// Form view; sets gFormView. False when a read failed (the user was told).
bool BuildFormTree(forms::TreeView* tree);
// Plan view, newest period first; an incident without forms gives an empty tree.
bool BuildPlanTree(forms::TreeView* tree);
// One-type view of gFormType; a key outside the six types gives the root alone.
bool RefreshFormTypeNode(forms::TreeView* tree);

// One form row joined to its shift; page, branch and division empty where the type has none.
struct FormRow {
    qint32 formID = 0;
    QVariant opDate;
    QString page;
    QString branch;
    QString division;
    qint32 shiftID = 0;
    QString shiftName;
    QTime start;
};
// The forms of one type ("202" .. "220") of the current incident whose shift is the incident's
// own, in the given SQL order over f (the form) and s (its shift); errors reach the caller.
QList<FormRow> ReadForms(const QString& type, const QString& order, bool datedOnly = false);

// " p" and the page number, or nothing for an empty one.
QString PageSuffix(const QString& pageNumber);

} // namespace rusko
