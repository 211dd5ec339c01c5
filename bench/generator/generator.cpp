/*
 * Builds one synthetic incident and loads it in a single transaction. Generate plans the resources
 * in memory, shares the persons out over them, reserves key blocks for the planned counts, and
 * then fills one CopyBuffer per table for bulk loading. The Resource list is the state the passes
 * share: its order decides request numbers, keys and which engines belong to which strike team. A
 * person's class, rate and name are computed from the person's key, so later passes arrive at the
 * same values without storing them.
 */
#include "bench/generator/generator.h"

#include "bench/generator/actionplan.h"
#include "bench/generator/session.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace generator {
namespace {

// Money is carried as ten-thousandths, as the suite stores it.
using Money = qint64;

// The sign is split off first because integer division would lose it for amounts under one: -5000
// becomes -0.5000. The remainder is padded to four digits, so 182500 gives 18.2500 and 10050 gives
// 1.0050.
QByteArray money(Money m) {
    const char* sign = m < 0 ? "-" : "";
    const qint64 a = m < 0 ? -m : m;
    return QByteArray(sign) + QByteArray::number(a / 10000) + '.' +
           QByteArray::number(a % 10000).rightJustified(4, '0');
}

// An invalid date would come out as an empty text, so the release date is tested before it is
// passed here.
QByteArray day(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

// A time of day on the base date the postings use.
QByteArray clock(int minutes) {
    // Takes minutes after midnight and does not carry into a next day, so callers stay below 1440.
    // The latest value the postings pass is 420 + 840 = 1260, which is 21:00.
    return QByteArray("1899-12-30 ") + QByteArray::number(minutes / 60).rightJustified(2, '0') + ':' +
           QByteArray::number(minutes % 60).rightJustified(2, '0') + ":00";
}

// Decides which related rows a resource gets: equipment for Component, Contract and Aircraft,
// agreements and rate lines for the last two, a leader for Crew. The values are compared only for
// equality, so their order carries no meaning.
enum class Sort { Overhead, Crew, StrikeTeam, Component, Contract, Aircraft };

// Filled in stages: sort, names, kind and dates while the mix is planned, then the agency, then
// personCount, and the ids once the key blocks are known. Until that last stage the id fields are
// 0, and for equipmentId and agreementId 0 keeps meaning "none" and is written as NULL.
struct Resource {
    Sort sort;
    int id = 0;
    int parent = 0; // -1 header, 0 alone, else the header's id
    QString requestNumber;
    QString name;
    QByteArray kind;
    QByteArray agency;
    QByteArray status;
    QDate checkin;
    QDate release; // empty while on the incident
    int accountingId = 0;
    int equipmentId = 0;
    int agreementId = 0;
    // The persons of a resource are the consecutive keys firstPerson to firstPerson + personCount
    // - 1; no other list of them is kept.
    int firstPerson = 0;
    int personCount = 0;
    Money dayRate = 0; // contracted equipment and aircraft
};

// Kinds the incident uses, all of them shipped with the database. Contracted
// machines are paid what their agreement says; these are the daily rates the
// agreements are drawn around.
struct ContractKind {
    const char* code;
    int dayRate; // whole dollars
};
// The first four contract kinds and first two aircraft kinds are the common
// ones; the rest bring in the cost groups an incident sees less often.
constexpr std::array<ContractKind, 8> kContractKinds{{{"DOZ2", 3200},
                                                      {"WAT2", 1200},
                                                      {"PU", 100},
                                                      {"ENG3", 2200},
                                                      {"TPL2", 1800},
                                                      {"EXCA", 2600},
                                                      {"SHW", 2400},
                                                      {"MISC", 500}}};
constexpr std::array<ContractKind, 4> kAircraftKinds{
    {{"HEL3", 6500}, {"HEL4", 3500}, {"AT3", 9000}, {"AA", 4000}}};
// The two counts take a prefix of the tables above, so the order of the entries matters: moving
// one across the boundary changes what an incident without everyGroup contains.
constexpr size_t kCommonContractKinds = 4;
constexpr size_t kCommonAircraftKinds = 2;
constexpr std::array<const char*, 4> kOverheadKinds{"DIVS", "FBAN", "TIME", "EQPI"};

// The first name goes by pid % 24 and the last name by pid / 24 % 24, so 576 consecutive persons
// have distinct pairs before the names repeat.
const std::array<const char*, 24> kFirst{
    "ANNA",  "BEN",  "CARLA", "DAVID", "ELENA", "FRANK", "GRACE", "HUGO", "IRIS", "JACOB", "KAREN", "LUIS",
    "MARIA", "NOAH", "OLIVE", "PETER", "QUINN", "ROSA",  "SAM",   "TINA", "URI",  "VERA",  "WADE",  "ZOE"};
const std::array<const char*, 24> kLast{"ABBOTT", "BAKER",  "CRUZ",   "DIAZ",   "EVANS",  "FISHER",
                                        "GARCIA", "HALL",   "IBARRA", "JONES",  "KELLER", "LOPEZ",
                                        "MORGAN", "NGUYEN", "OLSEN",  "PARKER", "QUINTO", "REYES",
                                        "SMITH",  "TAYLOR", "URBAN",  "VARGAS", "WALKER", "YOUNG"};
// Long forms: each near its column's width (last name 30, first 64).
const std::array<const char*, 6> kLongFirst{"MARIA-GUADALUPE",   "CHRISTOPHER-JAMES", "ALEXANDRA-ELIZABETH",
                                            "JEAN-BAPTISTE LUC", "MARY-CATHERINE",    "BARTHOLOMEW"};
// Six by six long names give 36 pairs, used for even keys when longNames is set.
const std::array<const char*, 6> kLongLast{"VANDERHOEVEN-O'SULLIVAN",  "MONTGOMERY-WHITTINGHAM",
                                           "FITZGERALD-DE LA CRUZ",    "SCHWARZENEGGER-NAKAMURA",
                                           "WOLFESCHLEGEL-HAUSENBERG", "O'DONNELL-KOWALCZYKOWSKI"};

// A text cut to a column's width.
QString fit(const QString& s, int width) {
    return s.left(width);
}

// Also supplies the agency of each accounting code by index, so the number of codes in Generate
// must not exceed the size of this table.
const std::array<const char*, 4> kAgencies{"USFS", "BLM", "NPS", "CDF"};
// Each code needs its row in the l_homeunit insert in Generate; a code added here has to be added
// there too.
const std::array<const char*, 4> kHomeUnits{"CAKNF", "CANOD", "CAYNP", "CASHU"};

// Class of a person: a third are casual hires (AD, of the Lower 48 pay area),
// the rest federal.
bool isCasual(int pid) {
    // Works on the database key, not on a position within the incident. The same seed therefore
    // gives another mix of classes once the person counter has moved on.
    return pid % 3 == 0;
}

QByteArray personClass(int pid) {
    // Yields AD-1 to AD-5 or GS-3 to GS-9. Person 12 is casual and gets AD-3 (12 % 5 = 2); person
    // 10 is not and gets GS-6 (10 % 7 = 3).
    return isCasual(pid) ? "AD-" + QByteArray::number(1 + pid % 5) : "GS-" + QByteArray::number(3 + pid % 7);
}

} // namespace

// Writes nothing before the options have passed, and fills result only after the commit, so a
// false return leaves result untouched. Both result and error may be null.
bool Generate(const QString& connInfo, const Options& o, Result* result, QString* error) {
    QString dummy;
    // A caller without an error string gets a local one, so the code below can write and read *err
    // without testing it.
    QString* err = error ? error : &dummy;
    if (o.resources < 1 || o.persons < 0 || o.days < 1 || o.crewSize < 0) {
        *err = QStringLiteral("resources and days must be at least 1, persons and crew size at least 0");
        return false;
    }
    Session db(connInfo);
    if (!db.ok(err)) return false;
    // Draws are taken in program order, so adding, removing or moving a pick changes the data
    // after it for the same seed. The engine's sequence is fixed by the C++ standard but the
    // distribution's is not, so another standard library may give other data.
    std::mt19937 rng(o.seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    // Without a valid firstDay the incident ends yesterday: first is today minus days, and last is
    // first plus days - 1. Both ends count as incident days, and the data then depends on the day
    // of the run.
    const QDate first = o.firstDay.isValid() ? o.firstDay : QDate::currentDate().addDays(-o.days);
    const QDate last = first.addDays(o.days - 1);

    // The mix of resources: a tenth crews, a twentieth strike teams of four
    // engines, a fifth contracted equipment, a twentieth aircraft, the rest
    // single persons.
    std::vector<Resource> res;
    res.reserve(size_t(o.resources));
    // A team takes five rows, its header and four engines. For 2,000 resources this gives 80 teams
    // (400 rows), 300 crews, 400 contracted machines, 100 aircraft and 800 overhead.
    const int teams = o.resources >= 10 ? o.resources / 25 : (o.resources >= 5 ? 1 : 0);
    const int crews = std::max(o.resources >= 2 ? 1 : 0, o.resources * 15 / 100);
    const int contract = o.resources * 20 / 100;
    const int aircraft = std::max(o.resources >= 3 ? 1 : 0, o.resources * 5 / 100);
    // The minimums of one can use up more than was asked for, hence the floor at 0. Asking for 5
    // gives a team of five rows, a crew, a machine and an aircraft, eight in all, so later steps
    // count by res.size() and not by o.resources.
    const int overhead = std::max(0, o.resources - teams * 5 - crews - contract - aircraft);
    // Strike teams and contracted machines share nE, which keeps their E- numbers apart: after 80
    // teams the first machine is E-81.
    int nC = 0, nE = 0, nA = 0, nO = 0;
    // Check-in falls within the first eleven days, or within a shorter incident. A throw of 1 to
    // 10 releases the resource between the day after check-in and the last day, which needs at
    // least one day left, or pick would get an empty range. A low throw on a check-in at the last
    // day falls through to P, so a one-day incident has no D at all.
    auto status = [&](Resource& r) {
        const int s = pick(1, 100);
        r.checkin = first.addDays(pick(0, std::min(o.days - 1, 10)));
        r.status = "C";
        if (s <= 10 && r.checkin < last) {
            r.status = "D";
            r.release = r.checkin.addDays(pick(1, int(r.checkin.daysTo(last))));
        } else if (s <= 15) {
            r.status = "P";
        }
    };
    for (int i = 0; i < crews; ++i) {
        Resource r{Sort::Crew};
        r.requestNumber = QStringLiteral("C-%1").arg(++nC);
        r.name = o.longNames ? QStringLiteral("KLAMATH NATIONAL FOREST INTERAGENCY HOTSHOT CREW NO. %1, "
                                              "SALMON RIVER & HAPPY CAMP DISTRICT")
                                   .arg(nC)
                             : QStringLiteral("CREW %1").arg(nC);
        r.kind = i % 3 == 0 ? "HC1" : "HC2";
        status(r);
        res.push_back(r);
    }
    // The header goes into res directly before its four engines. The pass that sets parent depends
    // on that order.
    for (int i = 0; i < teams; ++i) {
        Resource h{Sort::StrikeTeam};
        h.parent = -1;
        h.requestNumber = QStringLiteral("E-%1").arg(++nE);
        h.name =
            o.longNames
                ? QStringLiteral("STRIKE TEAM %1, NORTHERN CALIFORNIA OPERATIONS' TYPE 3 ENGINES").arg(nE)
                : QStringLiteral("STRIKE TEAM %1").arg(nE);
        h.kind = "ES3";
        status(h);
        res.push_back(h);
        for (int c = 1; c <= 4; ++c) {
            // Copying the header gives the engine the team's status, check-in and release, so a
            // team arrives and leaves together. The copied parent of -1 stands until the header's
            // id is known.
            Resource e = h;
            e.sort = Sort::Component;
            e.requestNumber = QStringLiteral("E-%1.%2").arg(nE).arg(c);
            e.name =
                o.longNames
                    ? QStringLiteral("ENGINE %1-%2, SISKIYOU COUNTY FIRE PROTECTION DISTRICT").arg(nE).arg(c)
                    : QStringLiteral("ENGINE %1-%2").arg(nE).arg(c);
            e.kind = "ENG3";
            res.push_back(e);
        }
    }
    const size_t contractKinds = o.everyGroup ? kContractKinds.size() : kCommonContractKinds;
    const size_t aircraftKinds = o.everyGroup ? kAircraftKinds.size() : kCommonAircraftKinds;
    for (int i = 0; i < contract; ++i) {
        const ContractKind& k = kContractKinds[size_t(i) % contractKinds];
        Resource r{Sort::Contract};
        r.requestNumber = QStringLiteral("E-%1").arg(++nE);
        r.kind = k.code;
        r.name = o.longNames ? QStringLiteral("%1 %2, O'BRIEN & SONS HEAVY EQUIPMENT AND WATER SUPPORT, LLC")
                                   .arg(QString::fromLatin1(r.kind))
                                   .arg(nE)
                             : QStringLiteral("%1 %2").arg(QString::fromLatin1(r.kind)).arg(nE);
        // Agreements differ by a fifth either way around the kind's usual rate.
        r.dayRate = Money(k.dayRate) * pick(80, 120) * 100;
        status(r);
        res.push_back(r);
    }
    for (int i = 0; i < aircraft; ++i) {
        Resource r{Sort::Aircraft};
        r.requestNumber = QStringLiteral("A-%1").arg(++nA);
        const ContractKind& k = kAircraftKinds[size_t(i) % aircraftKinds];
        r.kind = k.code;
        r.name = QStringLiteral("N%1GH").arg(100 + nA);
        // Whole dollars times a percentage times 100 comes out in ten-thousandths: 6500 at 90
        // percent is 58,500,000, written as 5850.0000.
        r.dayRate = Money(k.dayRate) * pick(80, 120) * 100;
        status(r);
        res.push_back(r);
    }
    for (int i = 0; i < overhead; ++i) {
        Resource r{Sort::Overhead};
        r.requestNumber = QStringLiteral("O-%1").arg(++nO);
        r.kind = kOverheadKinds[size_t(i) % kOverheadKinds.size()];
        r.name = o.longNames ? QStringLiteral("OVERHEAD %1, DIVISION SUPERVISOR TRAINEE'S ASSIGNMENT").arg(nO)
                             : QStringLiteral("OVERHEAD %1").arg(nO);
        status(r);
        res.push_back(r);
    }
    for (auto& r : res)
        r.agency = kAgencies[size_t(pick(0, int(kAgencies.size()) - 1))];

    // Persons: one for every resource but headers (while there are enough), the
    // rest spread over the crews.
    std::vector<int> carriers;
    for (int i = 0; i < int(res.size()); ++i)
        if (res[size_t(i)].sort != Sort::StrikeTeam) carriers.push_back(i);
    int left = o.persons;
    // Goes in the order of res, crews first and overhead last, so with fewer persons than carriers
    // it is the later resources that stay empty.
    for (int i : carriers) {
        if (left == 0) break;
        res[size_t(i)].personCount = 1;
        --left;
    }
    std::vector<int> crewIdx;
    for (int i : carriers)
        if (res[size_t(i)].sort == Sort::Crew) crewIdx.push_back(i);
    if (crewIdx.empty()) crewIdx = carriers;
    // Fills the first crew up to crewSize, counting the person it already has. It then leaves the
    // rotation so that its size holds, unless it is the only crew, which has to take whoever is
    // left.
    if (o.crewSize > 0 && !crewIdx.empty()) {
        Resource& big = res[size_t(crewIdx.front())];
        while (left > 0 && big.personCount < o.crewSize) {
            ++big.personCount;
            --left;
        }
        if (crewIdx.size() > 1) crewIdx.erase(crewIdx.begin());
    }
    // Deals the rest out one at a time. With 2,000 resources, 10,000 persons and no crewSize,
    // 1,920 carriers take one each and 8,080 remain for 300 crews: 280 crews end with 28 persons
    // and 20 with 27.
    for (int k = 0; left > 0 && !crewIdx.empty(); ++k, --left)
        ++res[size_t(crewIdx[size_t(k) % crewIdx.size()])].personCount;

    // These counts size the key blocks, so the two tests must stay the same as those that hand out
    // equipmentId and agreementId further down.
    int equipmentCount = 0, contracts = 0;
    for (const auto& r : res) {
        if (r.sort == Sort::Component || r.sort == Sort::Contract || r.sort == Sort::Aircraft)
            ++equipmentCount;
        if (r.sort == Sort::Contract || r.sort == Sort::Aircraft) ++contracts;
    }
    // One contractor for four contracted machines, and at least one when there is any machine: 500
    // give 125. Being above 0 whenever contracts is also keeps the modulo that assigns agreements
    // valid.
    const int contractors = contracts ? std::max(1, contracts / 4) : 0;
    constexpr int codes = 4;

    if (!db.exec("BEGIN", err)) return false;
    // The rollback gets no error string, so the message of the step that failed stays in *err.
    auto fail = [&] {
        db.exec("ROLLBACK", nullptr);
        return false;
    };

    // The kinds, agencies and casual pay rates are the database's shipped rows;
    // home units are the incident's own.
    QByteArray used = "'CRWB', 'FFT2', 'ES3'";
    // Adds only the kinds this run can use. The strike team engines' ENG3 is covered because it
    // stands among the first four contract kinds; moved out of that prefix, it would have to be
    // listed separately.
    for (size_t k = 0; k < contractKinds; ++k)
        used += QByteArray(", '") + kContractKinds[k].code + "'";
    for (size_t k = 0; k < aircraftKinds; ++k)
        used += QByteArray(", '") + kAircraftKinds[k].code + "'";
    for (const char* k : kOverheadKinds)
        used += QByteArray(", '") + k + "'";
    for (const char* k : {"HC1", "HC2"})
        used += QByteArray(", '") + k + "'";
    const qint64 missing = db.number("SELECT count(*) FROM unnest(ARRAY[" + used +
                                         "]::text[]) u(code) WHERE NOT EXISTS (SELECT 1 FROM l_kind k "
                                         "WHERE k.kindcode = u.code AND coalesce(k.requestcat, '') <> '')",
                                     err);
    // Anything but 0 stops the run. A positive count gets its own message, while a negative one
    // means the query itself failed and its message is kept.
    if (missing != 0) {
        if (missing > 0)
            *err = QStringLiteral("%1 of the incident's kinds are not shipped in l_kind").arg(missing);
        return fail();
    }
    // AD-1 to AD-4 are paid the class rate; AD-5 is negotiated person by person.
    std::array<Money, 5> adRates{};
    for (int c = 1; c <= 4; ++c) {
        // The server scales and rounds to a whole number of ten-thousandths, so the rate reaches
        // Money without passing through floating point. Slot 0 of adRates stays unused so that the
        // class number can be the index.
        adRates[size_t(c)] = db.number("SELECT round(rate * 10000)::bigint FROM l_classrates WHERE area = "
                                       "'Lower 48' AND class = 'AD-" +
                                           QByteArray::number(c) + "'",
                                       err);
        if (adRates[size_t(c)] < 0) {
            *err = QStringLiteral("no shipped rate for class AD-%1: %2").arg(c).arg(*err);
            return fail();
        }
    }
    // Depends on nothing but pid and the shipped rates, which is why the person row and its
    // postings agree. Person 10 gets 1500 + 370 = 1870 cents, or 18.7000; person 9 is AD-5 and
    // gets 2500 + 333 = 2833 cents, or 28.3300. The factor 100 turns cents into ten-thousandths.
    auto personRate = [&](int pid) -> Money {
        if (!isCasual(pid)) return Money(1500 + (pid * 37) % 3000) * 100;
        const int c = 1 + pid % 5;
        return c <= 4 ? adRates[size_t(c)] : Money(2500 + (pid * 37) % 1000) * 100;
    };
    // The home unit rows outlast one incident, so a second run against the same database meets
    // them again; the conflict clause lets it pass.
    if (!db.exec("INSERT INTO l_homeunit (homeunitcode, homeunitdesc, agencycode) VALUES "
                 "('CAKNF', 'Klamath NF', 'USFS'), ('CANOD', 'Northern District', 'BLM'), "
                 "('CAYNP', 'Yosemite NP', 'NPS'), ('CASHU', 'Shasta Unit', 'CDF') "
                 "ON CONFLICT DO NOTHING;",
                 err))
        return fail();

    // Keys, in blocks from the counters.
    const qint64 incidentId = db.keys("Incidents", 1, err);
    // A block is addressed as its first key plus an offset, so each size here must cover the
    // offsets used later. Rate lines take two keys for every contracted machine.
    const qint64 resourceKey = db.keys("Resources", qint64(res.size()), err);
    const qint64 personKey = db.keys("Persons", o.persons, err);
    const qint64 equipmentKey = db.keys("Equipment", equipmentCount, err);
    const qint64 accountKey = db.keys("AccountingCodes", codes, err);
    const qint64 contractorKey = db.keys("Contractor", contractors, err);
    const qint64 agreementKey = db.keys("Agreement", contractors, err);
    const qint64 uomKey = db.keys("UnitOfMeasure", qint64(contracts) * 2, err);
    if (std::min({incidentId, resourceKey, personKey, equipmentKey, accountKey, contractorKey, agreementKey,
                  uomKey}) < 0)
        return fail();

    // Incident and its accounting codes; the first code is the default.
    CopyBuffer incidents, accounts;
    const QByteArray incidentNumber = "CA-GEN-" + QByteArray::number(incidentId);
    // Fields go in by position and must follow the column list handed to db.copy, here and for the
    // other buffers; end() closes the row.
    incidents.field(incidentId)
        .field(incidentNumber)
        .field(
            o.longNames
                ? fit(QStringLiteral("SALMON RIVER COMPLEX, KLAMATH NF & SIX RIVERS NF %1").arg(incidentId),
                      50)
                : QStringLiteral("GENERATED %1").arg(incidentId))
        .field("SIERRA")
        .null()
        .field("CA")
        .field(day(first))
        .end();
    for (int c = 0; c < codes; ++c)
        accounts.field(accountKey + c)
            .field(incidentId)
            .field("P5G" + QByteArray::number(incidentId) + "0" + QByteArray::number(c + 1))
            .field(kAgencies[size_t(c)])
            .field(c == 0 ? 1 : 0)
            .field("0501")
            .end();
    if (!db.copy("incidents (incidentid, incidentnumber, incidentname, incidentlocation, parentincident, "
                 "incidentstate, startdate)",
                 incidents, err) ||
        !db.copy("accountingcodes (accountingid, incidentid, accountingcode, agencycode, incidentdefault, "
                 "regionunit)",
                 accounts, err))
        return fail();

    // Contractors, one agreement each.
    CopyBuffer contractorRows, agreementRows;
    // Contractor and agreement c sit at the same offset in their blocks. The fuel adjustments rely
    // on this to get from an agreement back to its contractor.
    for (int c = 0; c < contractors; ++c) {
        contractorRows.field(contractorKey + c)
            .field(incidentId)
            .field(o.longNames
                       ? fit(QStringLiteral("O'BRIEN & SONS HEAVY EQUIPMENT, WATER TENDER AND FIRE SUPPORT "
                                            "SERVICES OF NORTHERN CALIFORNIA, LLC NO. %1")
                                 .arg(c + 1),
                             100)
                       : QStringLiteral("CONTRACTOR %1").arg(c + 1))
            .field(QByteArray::number(100000000 + c))
            .field(o.longNames ? QStringLiteral("12345 NORTH OLD STAGE ROAD, SUITE 400, BUILDING C")
                               : QStringLiteral("1 MAIN ST"))
            .field(o.longNames ? QStringLiteral("SOUTH LAKE TAHOE-MEYERS") : QStringLiteral("REDDING"))
            .field("CA")
            .field("96001")
            .end();
        // Runs from 30 days before the first day to 365 after the last, so each posting date falls
        // inside the agreement.
        agreementRows.field(agreementKey + c)
            .field(contractorKey + c)
            .field(QStringLiteral("AG-%1-%2").arg(incidentId).arg(c + 1))
            .field(day(first.addDays(-30)))
            .field(day(last.addDays(365)))
            .end();
    }
    if (!db.copy(
            "contractor (contractorid, incidentid, contractorname, contractornum, addr, city, state, zip)",
            contractorRows, err) ||
        !db.copy("agreement (agreementid, contractorid, agreementnum, begindt, expdt)", agreementRows, err))
        return fail();

    // Resources with their equipment, rate lines and persons.
    int nextEquipment = 0, nextContract = 0, nextPerson = 0;
    for (size_t i = 0; i < res.size(); ++i) {
        Resource& r = res[i];
        r.id = int(resourceKey + qint64(i));
        // Every fifth resource is charged to the second code and the others to the default. The
        // third and fourth codes exist but take no charges.
        r.accountingId = int(accountKey + (i % 5 == 4 ? 1 : 0));
        if (r.sort == Sort::Component || r.sort == Sort::Contract || r.sort == Sort::Aircraft)
            r.equipmentId = int(equipmentKey + nextEquipment++);
        // Machines take the agreements in turn: with 125 contractors, machines 0, 125, 250 and 375
        // share the first one.
        if (r.sort == Sort::Contract || r.sort == Sort::Aircraft)
            r.agreementId = int(agreementKey + (nextContract++ % contractors));
        // Persons get consecutive keys in the order of res. The shares add up to o.persons, so the
        // last one ends exactly at the end of the reserved block.
        r.firstPerson = int(personKey + nextPerson);
        nextPerson += r.personCount;
    }
    int header = 0;
    for (auto& r : res) {
        // Remembers the latest header seen and gives its id to the engines that follow it.
        if (r.sort == Sort::StrikeTeam) header = r.id;
        if (r.sort == Sort::Component) r.parent = header;
    }

    CopyBuffer resources, equipment, uoms, persons;
    int nextUom = 0;
    const QByteArray base = "1899-12-30 ";
    for (const auto& r : res) {
        QString leader;
        // Persons are built before the resource's own row because that row needs the name of the
        // first of them. The buffers are separate, so the load order further down is unaffected.
        for (int p = 0; p < r.personCount; ++p) {
            const int pid = r.firstPerson + p;
            // Long names on every other person keep the lists' sorting and widths mixed.
            const bool longName = o.longNames && pid % 2 == 0;
            // Long names go to even keys, so the index uses pid / 2; pid itself would reach only
            // every other entry. Person 14 gives 7: first name 7 % 6 = 1, last name 7 / 6 = 1, the
            // second entry of each table.
            const QByteArray fn = longName ? kLongFirst[size_t(pid / 2) % kLongFirst.size()]
                                           : kFirst[size_t(pid) % kFirst.size()];
            const QByteArray ln = longName
                                      ? kLongLast[size_t(pid / 2 / int(kLongFirst.size())) % kLongLast.size()]
                                      : kLast[size_t(pid / int(kFirst.size())) % kLast.size()];
            const bool ad = isCasual(pid);
            const bool isLeader = r.sort == Sort::Crew && p == 0;
            // Overhead persons carry the kind of their resource and a crew's first person is CRWB.
            // All others are FFT2, those on engines, machines and aircraft included.
            const QByteArray kind = r.sort == Sort::Overhead ? r.kind : isLeader ? "CRWB" : "FFT2";
            if (p == 0) leader = QString::fromLatin1(ln + ", " + fn);
            persons.field(pid)
                .field(r.id)
                .field(fn)
                .field(ln)
                .field(QByteArray(1, char('A' + pid % 26)))
                .field(QByteArray::number(100000000 + pick(0, 899999999)))
                .field(r.status)
                .field(r.agency)
                .field(kind)
                .field(ad ? "AD" : "FED")
                .field(ad ? "Lower 48" : "")
                .field(personClass(pid))
                .field(money(personRate(pid)))
                .field(r.accountingId)
                .field(r.requestNumber)
                .field(day(r.checkin));
            // Only the leader points at the crew: the action plan's pickers join on it.
            if (isLeader)
                persons.field(1).field(r.id);
            else
                persons.field(0).null();
            persons.end();
        }
        // An overhead resource is listed under its person's name, last name first. It keeps its
        // numbered placeholder only when no person was left for it.
        const QString name = r.sort == Sort::Overhead || r.sort == Sort::Crew
                                 ? (r.sort == Sort::Overhead && !leader.isEmpty() ? leader : r.name)
                                 : r.name;
        resources.field(incidentId)
            .field(r.id)
            .field(fit(name, 100))
            .field(r.agency)
            .field(kHomeUnits[size_t(r.id) % kHomeUnits.size()])
            .field(r.kind)
            .field(day(r.checkin))
            .field(day(r.checkin))
            .field(base + "08:00:00");
        // Release date and time are both set or both NULL, as they fill two adjacent columns.
        if (r.release.isValid())
            resources.field(day(r.release)).field(base + "17:00:00");
        else
            resources.null().null();
        resources.field(r.status)
            .field(r.personCount)
            .field(r.sort == Sort::StrikeTeam  ? "S/T"
                   : r.sort == Sort::Component ? "C"
                                               : "S")
            .field(r.requestNumber);
        // Id 0 stands for "none" and is stored as NULL, so no row refers to a record 0; the
        // equipment id below is treated alike.
        if (r.agreementId)
            resources.field(r.agreementId);
        else
            resources.null();
        if (r.equipmentId)
            resources.field(r.equipmentId);
        else
            resources.null();
        resources.field(day(r.checkin))
            .field(r.parent)
            .field(r.sort == Sort::Crew ? 1 : 0)
            .field(r.sort == Sort::Contract || r.sort == Sort::Aircraft ? 1 : 0)
            .field(0)
            .field(r.accountingId);
        // An aircraft's name is its tail number, so the same text fills both columns.
        if (r.sort == Sort::Aircraft)
            resources.field(r.name);
        else
            resources.null();
        if (r.sort == Sort::Crew)
            resources.field(leader);
        else
            resources.null();
        resources.end();

        if (r.equipmentId) {
            equipment.field(r.equipmentId).field(r.id);
            if (r.agreementId)
                equipment.field(r.agreementId);
            else
                equipment.null();
            // The key at the end keeps the name unique after the cut. The cut leaves room for a
            // space and the digits: a five-digit key allows 94 characters of name, 94 + 1 + 5 =
            // 100 in all.
            equipment.field(r.accountingId)
                .field(QStringLiteral("%1 %2")
                           .arg(fit(r.name, 99 - int(QString::number(r.equipmentId).size())))
                           .arg(r.equipmentId))
                .field(r.sort == Sort::Aircraft ? "BELL" : "INTL")
                .field(r.sort == Sort::Aircraft ? "206" : "4900")
                .field(r.sort == Sort::Component ? 1 : 0)
                .field(0)
                .field(0)
                .end();
        }
        if (r.agreementId) {
            // The day rate is the primary rate line; an hourly line stands beside it.
            uoms.field(uomKey + nextUom++)
                .field(r.equipmentId)
                .field(money(r.dayRate))
                .field(1)
                .field(money(r.dayRate / 2))
                .field("Daily")
                .field(r.id)
                .field("DAY RATE")
                .end();
            // An eighth of the day rate, with no guarantee: 3200.0000 a day gives 400.0000 an
            // hour, next to a daily guarantee of 1600.0000.
            uoms.field(uomKey + nextUom++)
                .field(r.equipmentId)
                .field(money(r.dayRate / 8))
                .field(0)
                .field(money(0))
                .field("Hourly")
                .field(r.id)
                .field("HOURLY RATE")
                .end();
        }
    }
    // Resources are loaded first because the rows of the other three tables carry a resource id.
    if (!db.copy(
            "resources (incidentid, resourceid, name, agencycode, homeunitcode, kindcode, assigndate, "
            "checkindate, checkintime, releasedate, releasetime, status, numberpersonnel, configuration, "
            "requestnumber, agreementid, equipmentid, mobdate, parentid, collection, contractedresource, "
            "withdrawn, accountingid, tailnumber, leadername)",
            resources, err) ||
        !db.copy("equipment (equipmentid, resourceid, agreementid, accountingid, uniqueequipmentname, make, "
                 "model, "
                 "govtoperatoryn, govtsuppliesyn, withdrawn)",
                 equipment, err) ||
        !db.copy("unitofmeasure (unitofmeasureid, equipmentid, rate, \"primary\", guaranteeamt, ratetype, "
                 "resourceid, description)",
                 uoms, err) ||
        !db.copy(
            "persons (personid, resourceid, firstname, lastname, middleinitial, ssn, pstatus, agencycode, "
            "kindcode, fedcode, area, class, rate, accountingid, requestnumber, mobdate, leader, leaderid)",
            persons, err))
        return fail();

    // Postings: every person and every contracted machine works each day of its
    // stay, but for one day off in fourteen; shifts start at 05:00-07:00 and run
    // 10 to 14 hours in quarter-hour steps.
    CopyBuffer pposts, cposts, pdebits, cadjust;
    qint64 ppostCount = 0, cpostCount = 0, pdebitCount = 0, adjustCount = 0;
    // Counts the postings ahead to size the key blocks. Check-in and last day both count, so a
    // stay from the 3rd to the 5th is 3 days. For persons the count is an upper limit, since days
    // off are not taken out, and some reserved keys stay unused.
    for (const auto& r : res) {
        const QDate end = r.release.isValid() ? r.release : last;
        const int stay = int(r.checkin.daysTo(end)) + 1;
        if (r.personCount) ppostCount += qint64(r.personCount) * stay;
        if (r.agreementId) cpostCount += stay;
    }
    const qint64 ppostKey = db.keys("PersonsPost", ppostCount, err);
    const qint64 cpostKey = db.keys("ContractorPost", cpostCount, err);
    if (ppostKey < 0 || cpostKey < 0) return fail();
    qint64 pp = 0, cp = 0;
    // Debits are collected first and written later: whether a person gets one is drawn in the
    // posting loop, and the key block can be reserved only when the number is known.
    struct Debit {
        int person;
        QDate day;
        Money amount;
        int account;
    };
    std::vector<Debit> debits;
    struct Adjust {
        // Points into res, so res must not grow or be reordered before the adjustments are
        // written.
        const Resource* r;
        QDate day;
        Money amount;
    };
    std::vector<Adjust> adjusts;
    for (const auto& r : res) {
        const QDate end = r.release.isValid() ? r.release : last;
        for (int p = 0; p < r.personCount; ++p) {
            const int pid = r.firstPerson + p;
            const Money rate = personRate(pid);
            for (QDate d = r.checkin; d <= end; d = d.addDays(1)) {
                // Adding pid staggers the days off so that a crew does not rest all at once.
                // Person 20 (20 % 14 = 6) is off 7 days after check-in and again after 21. The
                // skip comes before the draws, so a day off uses up no random numbers.
                if ((r.checkin.daysTo(d) + pid) % 14 == 13) continue;
                const int start = 300 + 15 * pick(0, 8);
                const int length = 600 + 15 * pick(0, 16);
                // Multiplying before dividing keeps the part hours: 18.2500 for 630 minutes is
                // 182500 * 630 / 60 = 1916250, or 191.6250. Dividing the minutes first would pay
                // 10 hours instead of 10.5.
                const Money amount = rate * length / 60;
                pposts.field(ppostKey + pp++)
                    .field(pid)
                    .field(day(d))
                    .field(clock(start))
                    .field(clock(start + length))
                    .field(QByteArray::number(length / 60.0, 'f', 2))
                    .field(r.sort == Sort::Overhead ? r.kind : QByteArray("FFT2"))
                    .field(personClass(pid))
                    .field(money(rate))
                    .field(money(amount))
                    .field(r.accountingId)
                    .field(0)
                    .field(0)
                    .end();
            }
            // About one person in five gets a single debit of 5.00 to 80.00 on some day of the
            // stay.
            if (pick(1, 5) == 1)
                debits.push_back({pid, r.checkin.addDays(pick(0, int(r.checkin.daysTo(end)))),
                                  Money(pick(500, 8000)) * 100, r.accountingId});
        }
        if (r.agreementId) {
            // Machines post on each day of the stay with no day off, so cp ends exactly at the
            // count reserved. The amount is one day at the agreement's rate, with half of it as
            // the guarantee.
            for (QDate d = r.checkin; d <= end; d = d.addDays(1))
                cposts.field(cpostKey + cp++)
                    .field(r.equipmentId)
                    .field(r.id)
                    .field(day(d))
                    .field("Daily")
                    .field("1")
                    .field(money(r.dayRate))
                    .field(money(r.dayRate))
                    .field(money(r.dayRate / 2))
                    .field(r.accountingId)
                    .field(0)
                    .field(r.agreementId)
                    .end();
            // About one machine in four gets a single adjustment of 50 to 600 whole dollars on its
            // check-in day.
            if (pick(1, 4) == 1) adjusts.push_back({&r, r.checkin, Money(pick(50, 600)) * 10000});
        }
    }
    pdebitCount = qint64(debits.size());
    adjustCount = qint64(adjusts.size());
    const qint64 debitKey = db.keys("PersonsDebit", pdebitCount, err);
    const qint64 adjustKey = db.keys("ContractorAdjustments", adjustCount, err);
    if (debitKey < 0 || adjustKey < 0) return fail();
    for (size_t k = 0; k < debits.size(); ++k)
        pdebits.field(debitKey + qint64(k))
            .field(debits[k].person)
            .field(day(debits[k].day))
            .field("COMMISSARY")
            .field(money(debits[k].amount))
            .field(debits[k].account)
            .field(0)
            .end();
    for (size_t k = 0; k < adjusts.size(); ++k) {
        const Resource& r = *adjusts[k].r;
        // Undoes the pairing made when the agreements were written: the agreement at agreementKey
        // + 3 belongs to the contractor at contractorKey + 3.
        cadjust.field(adjustKey + qint64(k))
            .field(contractorKey + (r.agreementId - agreementKey))
            .field(r.equipmentId)
            .field(r.id)
            .field(day(adjusts[k].day))
            .field("FUEL")
            .field(money(adjusts[k].amount))
            .field(r.accountingId)
            .field(0)
            .end();
    }
    if (!db.copy(
            "personspost (personspostid, personid, activitydt, starttime, stoptime, hours, kindcode, class, "
            "rate, amt, accountingid, invoiceid, finalcol)",
            pposts, err) ||
        !db.copy(
            "contractorpost (contractorpostid, equipmentid, resourceid, activitydt, uom, units, rate, amt, "
            "guaramt, accountingid, invoiceid, agreementid)",
            cposts, err) ||
        !db.copy(
            "personsdebit (personsdebitid, personid, activitydt, description, amt, accountingid, invoiceid)",
            pdebits, err) ||
        !db.copy("contractoradjustments (contractoradjustmentid, contractorid, equipmentid, resourceid, "
                 "activitydt, "
                 "description, amt, accountingid, invoiceid)",
                 cadjust, err))
        return fail();
    int planForms = 0;
    if (o.actionPlan) {
        // Runs in the transaction opened above, so a failed form takes the whole incident back
        // with it.
        planForms = FillActionPlan(db, incidentId, first, o.days, err);
        if (planForms < 0) return fail();
    }
    if (!db.exec("COMMIT", err)) return fail();
    // Runs after the commit and ignores failure: it only refreshes planner statistics, and the
    // incident is already stored.
    db.exec("ANALYZE", nullptr);

    if (result) {
        result->incidentId = int(incidentId);
        result->resources = int(res.size());
        result->persons = o.persons;
        result->equipment = equipmentCount;
        // pp and cp are the postings written, not the keys reserved. The debits figure below adds
        // the persons' debits and the contractors' adjustments together.
        result->personsPosts = int(pp);
        result->contractorPosts = int(cp);
        result->debits = int(pdebitCount + adjustCount);
        result->accountingCodes = codes;
        result->actionPlanForms = planForms;
    }
    return true;
}

} // namespace generator
