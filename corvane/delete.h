#pragma once
// Cascading deletes: a resource (or one of its persons) or an incident, with every row
// that hangs on it in all programs' tables. Each deletion runs in one transaction: it
// happens whole or not at all.

#include "platform/ado/types.h"

#include <QString>

namespace corvane {

class Delete {
public:
    // Deletes the resources whose ids sRIDList lists (split at sRIDDelimeter), or with a
    // person id other than 0 only that person of the resource. Asks before it deletes and
    // refuses a resource whose persons or equipment have invoices. True when every listed
    // resource (or the person) was deleted.
    bool Resource(const ado::ConnectionPtr& connection, const QString& sRIDList, qint32 lPID,
                  const QString& sRIDDelimeter);
    // Deletes one incident after two confirmations. An id above 1999999999 stands for that
    // id less 2000000000 (the argument is changed to it) and is deleted without asking.
    bool Incident(const ado::ConnectionPtr& mvarCN, qint32& vIncID);
};

} // namespace corvane
