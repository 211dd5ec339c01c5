#pragma once
// Suite databases carrying code the suite never writes, as a hostile file would bring it:
// a routine that makes the console's login a superuser and runs a shell command through the
// server, behind an event trigger, or one that runs with its owner's rights.

#include <QString>

namespace plantedcode {

enum class Kind { EventTrigger, SecurityDefiner };

// The shell command writes this file (under the system's temporary folder, which the server's
// account may write).
class Marker {
public:
    Marker();
    ~Marker();
    const QString& path() const { return m_path; }
    // Whether the planted code ran: the console's login became a superuser or the file exists.
    // The login is set back either way, so that a run of the old code harms no other test.
    bool ran() const;

private:
    QString m_path;
};

// Plants the code in a database of the test cluster (as its administrator).
void plant(const QString& database, Kind kind, const Marker& marker);

// A new suite database with the code planted, owned by the console's login.
void makePlanted(const QString& database, Kind kind, const Marker& marker);

} // namespace plantedcode
