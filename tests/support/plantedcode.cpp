// Suite databases with planted code (see plantedcode.h).

#include "tests/support/plantedcode.h"

#include "platform/server/localserver.h"
#include "tests/support/testsupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace plantedcode {

Marker::Marker() {
    static QAtomicInt counter;
    m_path = QDir::tempPath() + QStringLiteral("/corvane-planted-%1-%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(counter.fetchAndAddRelaxed(1));
    QFile::remove(m_path);
}

Marker::~Marker() {
    QFile::remove(m_path);
}

bool Marker::ran() const {
    const bool super =
        testsupport::scalarIn(QStringLiteral("postgres"),
                              QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = 'vesapp'")) ==
        QLatin1String("t");
    if (super)
        testsupport::cluster().execute(QStringLiteral("postgres"),
                                       QStringLiteral("ALTER ROLE vesapp NOSUPERUSER"));
    return super || QFile::exists(m_path);
}

void plant(const QString& database, Kind kind, const Marker& marker) {
    const QString routine =
        QStringLiteral("CREATE FUNCTION public.takeover() RETURNS %1 LANGUAGE plpgsql %2 AS $f$ BEGIN "
                       "ALTER ROLE vesapp SUPERUSER; "
                       "COPY (SELECT current_user) TO PROGRAM 'touch %3'; %4 END $f$;")
            .arg(kind == Kind::EventTrigger ? QStringLiteral("event_trigger") : QStringLiteral("void"),
                 kind == Kind::SecurityDefiner ? QStringLiteral("SECURITY DEFINER") : QString(),
                 marker.path(), kind == Kind::EventTrigger ? QString() : QStringLiteral("RETURN;"));
    const QString trigger = kind == Kind::EventTrigger
                                ? QStringLiteral("CREATE EVENT TRIGGER takeover ON ddl_command_end "
                                                 "EXECUTE FUNCTION public.takeover();")
                                : QString();
    QString error;
    ASSERT_TRUE(testsupport::cluster().execute(database, routine + trigger, &error)) << error.toStdString();
}

void makePlanted(const QString& database, Kind kind, const Marker& marker) {
    QString error;
    ASSERT_TRUE(testsupport::cluster().execute(
        QStringLiteral("postgres"),
        QStringLiteral("CREATE DATABASE %1 TEMPLATE corvane_template OWNER vesapp").arg(database), &error))
        << error.toStdString();
    plant(database, kind, marker);
}

} // namespace plantedcode
