#include "rusko/editors/propagate.h"

#include "platform/ado/connection.h"
#include "platform/ado/transaction.h"

namespace rusko {

bool PropagateFrequencyChanges(const ado::ConnectionPtr& connection, qint32 incidentID, QString* error) {
    // The list's values go as stored, an empty one included; rich-text columns take the plain
    // value, which the editors load as it stands. The 205's function and tone stay.
    static const QString statements[] = {
        QStringLiteral("UPDATE [205_Channels] SET Cache = m.System, Channel = m.Channel::text, RX = m.RX, "
                       "rtfRX = m.RX, TX = m.TX, rtfTX = m.TX, Assignment = m.Assignment, "
                       "RTFAssignment = m.Assignment, Remarks = m.Remarks "
                       "FROM MasterFrequency m, ICS205 f "
                       "WHERE [205_Channels].MasterFrequencyID = m.ID AND f.FormID = [205_Channels].FormID "
                       "AND f.Final = 0 AND f.IncidentID = ?"),
        QStringLiteral(
            "UPDATE [204_Com] SET RX = m.RX, RTFRX = m.RX, TX = m.TX, RTFTX = m.TX, Tone = m.Tone, "
            "System = m.System, Channel = m.Channel::text "
            "FROM MasterFrequency m, ICS204 f "
            "WHERE [204_Com].MastFreqID = m.ID AND f.FormID = [204_Com].FormID "
            "AND f.Final = 0 AND f.IncidentID = ?"),
        QStringLiteral("UPDATE [220_PersFreq] SET AM = m.RX, FM = m.TX "
                       "FROM MasterFrequency m, ICS220 f "
                       "WHERE [220_PersFreq].MastFreqID = m.ID AND f.FormID = [220_PersFreq].FormID "
                       "AND f.Final = 0 AND f.IncidentID = ?"),
    };
    const auto failed = [&] {
        if (error) *error = connection ? connection->Errors().Description() : QString();
        return false;
    };
    if (!connection) return failed();
    ado::Transaction transaction(connection);
    if (!transaction.ok()) return failed();
    for (const QString& sql : statements)
        if (!connection->Execute(sql, QVariantList{incidentID})) {
            const bool reported = failed();
            transaction.rollback();
            return reported;
        }
    if (!transaction.commit()) return failed();
    return true;
}

} // namespace rusko
