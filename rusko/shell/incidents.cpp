#include "rusko/shell/incidents.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/forms/dialogs.h"
#include "platform/vb/value.h"
#include "rusko/shell/connect.h"
#include "rusko/shell/state.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <exception>

namespace rusko {

bool FillIncidentCombo(QComboBox* box) {
    if (!box) return false;
    ProgramState& s = State();
    try {
        {
            const QSignalBlocker quiet(box);
            box->clear();
        }
        const ado::ConnectionPtr connection = s.gSharedConnection();
        if (!connection) return false;
        auto rs = ado::Recordset::create();
        if (!rs->Open(QStringLiteral(
                          "SELECT IncidentID, IncidentName, StartDate FROM Incidents ORDER BY IncidentName"),
                      connection, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly)) {
            // An empty box would look like a database without incidents.
            forms::msgBox(connection->Errors().Description(), forms::Buttons::OK, forms::Icon::Critical);
            return false;
        }
        // Rebuilt on every fill: after Open a Database the ids name other incidents.
        s.gIncidentStartDates.clear();
        {
            const QSignalBlocker quiet(box);
            while (!rs->Eof()) {
                const qint32 id = vb::CLng(rs->Value(0));
                box->addItem(vb::CStr(vb::Nz(rs->Value(1), QString())), id);
                s.gIncidentStartDates.insert(QString::number(id), vb::CStr(vb::Nz(rs->Value(2), QString())));
                rs->MoveNext();
            }
        }
        rs->Close();
        if (box->count() == 0) return true;
        int index = box->findData(s.gCurIncidentID);
        if (index < 0) index = 0;
        {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(index);
        }
        Q_EMIT box->activated(index);
        s.gCurIncidentStart = s.gIncidentStartDates.value(QString::number(s.gCurIncidentID));
    } catch (const std::exception& e) {
        // The box holds what was read before the failure and the current incident stays; a list
        // cut short is not taken for every incident.
        forms::tellFailureOnce(
            [&] { forms::msgBox(ErrorDescription(e), forms::Buttons::OK, forms::Icon::Critical); });
        return false;
    }
    return true;
}

} // namespace rusko
