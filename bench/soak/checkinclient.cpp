// The check-in clerk of the soak: new persons and crews, edits and demobilisations through the
// entry window's save.

#include "bench/soak/client.h"

#include "platform/forms/lists.h"
#include "platform/profile/profile.h"
#include "tovan/entry/entryform.h"
#include "tovan/entry/entrystate.h"
#include "tovan/entry/register.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/startup.h"

#include <QCheckBox>
#include <QLineEdit>

#include <stdexcept>

namespace soak {

namespace {

class CheckinClient : public Client {
public:
    using Client::Client;

    int run() {
        profile::WritePrivateProfileString(QStringLiteral("Tovan"), QStringLiteral("SERVER"), a.server,
                                           tovan::TovanIniPath());
        profile::WritePrivateProfileString(QStringLiteral("Tovan"), QStringLiteral("CATALOG"), a.database,
                                           tovan::TovanIniPath());
        tovan::RegisterEntry();
        {
            Boxes boxes;
            if (!tovan::StartProgram()) return 2;
        }
        tovan::gCurrentIncidentID = a.incident;
        connected();
        const auto kind = [&](const char* cat) {
            const std::vector<QVariantList> r =
                rows(QStringLiteral("SELECT min(kindcode) FROM l_kind WHERE requestcat = ?"),
                     {QString::fromLatin1(cat)});
            return r.empty() ? QString() : r[0][0].toString();
        };
        m_personKind = kind("O");
        m_crewKind = kind("C");
        while (running()) {
            const int r = pick(100);
            if (r < 40 || m_saved.isEmpty())
                add(r % 2 == 0);
            else if (r < 80)
                edit();
            else
                demob();
            pause();
        }
        return 0;
    }

private:
    // A new person or crew through the entry window's save.
    void add(bool person) {
        const int n = ++m_count;
        act(person ? QStringLiteral("checkin-person") : QStringLiteral("checkin-crew"), [&] {
            Outcome out;
            Boxes boxes;
            tovan::Hooks().AddResource(0);
            tovan::frmDataEntry* f = tovan::gEntryForm;
            if (!f) throw std::runtime_error("no entry window");
            const QString request = QStringLiteral("%1-%2%3")
                                        .arg(person ? QStringLiteral("O") : QStringLiteral("C"))
                                        .arg(900 + a.index)
                                        .arg(n, 3, 10, QLatin1Char('0'));
            f->txt_IncidentID->setText(QString::number(a.incident));
            f->txt_RequestNum->setText(request);
            f->txt_Kind->setText(person ? m_personKind : m_crewKind);
            f->txt_Config->setText(QStringLiteral("S"));
            f->chkPerson->setChecked(person);
            if (person) f->txt_LastName->setText(QStringLiteral("SOAK%1").arg(a.index));
            f->txt_FirstName->setText(person ? QStringLiteral("CLERK %1").arg(n)
                                             : QStringLiteral("SOAK CREW %1 %2").arg(a.index).arg(n));
            f->txt_NumPersonnel->setText(person ? QStringLiteral("1") : QStringLiteral("20"));
            out.data << QStringLiteral("key=resources:requestnumber=") + request;
            // A save whose commit the server confirmed and whose reads after it met the loss is
            // stored: the window shows the resource in edit mode, and its user was told so.
            if (!tovan::SaveResource(tovan::gEntryMode) && !ado::actionStored()) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            const qint32 id = f->txt_resourceid->text().toInt();
            if (id <= 0) {
                out.ok = '0';
                out.cause = QStringLiteral("told-stored-but-missing");
                return out;
            }
            m_saved << id;
            out.data.clear();
            out.data << QStringLiteral("new.resources=%1").arg(id);
            return out;
        });
    }

    // The window's second save of the resource it shows: an edit.
    void edit() {
        act(QStringLiteral("checkin-edit"), [&] {
            Outcome out;
            Boxes boxes;
            tovan::frmDataEntry* f = tovan::gEntryForm;
            if (!f || f->txt_resourceid->text().toInt() <= 0) {
                out.ok = 'r';
                return out;
            }
            f->txt_Remarks->setText(QStringLiteral("EDIT %1").arg(++m_count));
            f->changes.change();
            if (!tovan::SaveResource(tovan::gEntryMode)) {
                out.ok = '0';
                out.cause = cause();
            }
            return out;
        });
    }

    void demob() {
        act(QStringLiteral("checkin-demob"), [&] {
            Outcome out;
            Boxes boxes;
            tovan::frmDataEntry* f = tovan::gEntryForm;
            if (!f || f->txt_resourceid->text().toInt() <= 0) {
                out.ok = 'r';
                return out;
            }
            f->txt_Status->setText(QStringLiteral("D"));
            f->txt_ReleaseDate->setText(a.firstDay.addDays(a.days).toString(QStringLiteral("M/d/yyyy")));
            f->changes.change();
            if (!tovan::SaveResource(tovan::gEntryMode)) {
                out.ok = '0';
                out.cause = cause();
            }
            return out;
        });
    }

    QString m_personKind, m_crewKind;
    QList<qint32> m_saved;
    int m_count = 0;
};

} // namespace

int RunCheckinClient(const Args& a) {
    return CheckinClient(a).run();
}

} // namespace soak
