// The time-recording clerk of the soak: person, crew and equipment postings, debits and
// adjustments, and deletes, each as the posting windows write them.

#include "bench/soak/client.h"

#include "dalvo/posting/business.h"
#include "dalvo/posting/crewcopy.h"
#include "dalvo/posting/debits.h"
#include "dalvo/posting/equippost.h"
#include "dalvo/posting/modpost.h"
#include "dalvo/posting/postentry.h"
#include "dalvo/posting/postglobals.h"
#include "dalvo/shell/database.h"
#include "dalvo/shell/globals.h"
#include "dalvo/shell/startup.h"
#include "platform/vb/value.h"

#include <QSet>

#include <stdexcept>

namespace soak {

namespace {

// The kind is that of the person's resource, not of the person; a resource without a kindcode
// gives FFT2, so a posting has a kind to go by.
struct Person {
    qint32 id;
    QString kind;
};
// Rates are read once in load() and kept for the whole soak. The query yields daily rate,
// guarantee, hourly rate, while the fields run daily, hourly, guarantee, so the initialiser there
// takes columns 3, 5, 4; a reordering here must be matched there.
struct Equip {
    qint32 id;
    qint32 resource;
    qint32 contractor;
    vb::Currency daily, hourly, guarantee;
};

// One clerk's working loop. load() fetches the people, crews and equipment of this client's share,
// then run() draws one operation after another. An insert claims its slot or token, does its work
// inside act(), reads back or keeps the ids of its rows, and puts them in lists from which the
// deletes later draw. So the client deletes only rows it stored itself, and each Outcome names the
// rows that the log has to account for.
class TimeClient : public Client {
public:
    using Client::Client;

    // Returns 2 when no connection could be made and 0 when the time is up. The globals come
    // before the lookups and load(), since the posting rules called later work on the program's
    // own connection and incident, not on members of this class.
    int run() {
        if (!connectAs(QStringLiteral("Dalvo"), a)) return 2;
        dalvo::gConnection = connection();
        dalvo::gMSDE = true;
        dalvo::gIncidentID = a.incident;
        connected();
        // As the program's start: the lookup lists the posting rules read.
        dalvo::LoadStartUpLookups();
        load();
        // Postings of the soak go after the generated ones, over two weeks.
        m_first = a.firstDay.addDays(a.days);
        // One draw out of 100 picks the operation: 40 person posts, 10 crew commits, 15 equipment
        // posts, 10 debits, 7 adjustments, 6 debit or adjustment deletes, 12 posting deletes. An
        // operation with nothing to work on, such as a delete before the first insert, returns
        // without calling act(), and the loop just pauses and draws again.
        while (running()) {
            const int r = pick(100);
            if (r < 40)
                personPost();
            else if (r < 50)
                crewCommit();
            else if (r < 65)
                equipmentPost();
            else if (r < 75)
                debitAdd();
            else if (r < 82)
                adjustmentAdd();
            else if (r < 88)
                debitDelete();
            else
                postingDelete();
            pause();
        }
        return 0;
    }

private:
    // Every list is limited to resources whose id modulo a.of equals a.index. With a.of 8 and
    // a.index 3 these are resources 3, 11, 19 and so on. Clients with different indexes thus share
    // no person, crew or equipment, which is why a slot table private to each process is enough.
    void load() {
        for (const QVariantList& r :
             rows(QStringLiteral("SELECT p.personid, COALESCE(r.kindcode, 'FFT2'), "
                                 "r.resourceid FROM persons p JOIN resources r ON "
                                 "r.resourceid = p.resourceid WHERE r.incidentid = ? AND "
                                 "r.resourceid % ? = ? ORDER BY 1"),
                  {a.incident, a.of, a.index}))
            m_persons.push_back({r[0].toInt(), r[1].toString()});
        // Only resources with at least three persons count as crews. The ids come as one
        // comma-separated text in ascending order, so the first member is the lowest id and can
        // stand for the crew in its slot key.
        for (const QVariantList& r :
             rows(QStringLiteral(
                      "SELECT resourceid, array_to_string(array_agg(personid ORDER BY personid), ',') FROM "
                      "persons WHERE resourceid IN (SELECT resourceid FROM resources WHERE incidentid = ? "
                      "AND resourceid % ? = ?) GROUP BY 1 HAVING count(*) >= 3 ORDER BY 1"),
                  {a.incident, a.of, a.index})) {
            QList<qint32> members;
            for (const QString& m : r[1].toString().split(QLatin1Char(',')))
                members << m.toInt();
            m_crews.push_back(members);
        }
        // The two inner joins on unitofmeasure keep only equipment that has both a Daily and an
        // Hourly rate, because equipmentPost() may need either one depending on the day.
        for (const QVariantList& r :
             rows(QStringLiteral(
                      "SELECT e.equipmentid, e.resourceid, g.contractorid, d.rate, d.guaranteeamt, h.rate "
                      "FROM equipment e JOIN resources r ON r.resourceid = e.resourceid JOIN agreement g ON "
                      "g.agreementid = e.agreementid JOIN unitofmeasure d ON d.equipmentid = e.equipmentid "
                      "AND d.ratetype = 'Daily' JOIN unitofmeasure h ON h.equipmentid = e.equipmentid AND "
                      "h.ratetype = 'Hourly' WHERE r.incidentid = ? AND r.resourceid % ? = ? ORDER BY 1"),
                  {a.incident, a.of, a.index}))
            m_equipment.push_back(
                {r[0].toInt(), r[1].toInt(), r[2].toInt(), vb::CCur(r[3]), vb::CCur(r[5]), vb::CCur(r[4])});
        const std::vector<QVariantList> account =
            rows(QStringLiteral("SELECT min(accountingid) FROM accountingcodes WHERE incidentid = ?"),
                 {a.incident});
        // min() over no rows still returns one row, holding NULL, and toInt() turns that into 0.
        // An incident without accounting codes therefore posts with account 0, the same as an
        // empty result.
        m_account = account.empty() ? 0 : account[0][0].toInt();
        const std::vector<QVariantList> start =
            rows(QStringLiteral("SELECT startdate FROM incidents WHERE incidentid = ?"), {a.incident});
        // The invoice-date lookups in personPost() and equipmentPost() are given this value, so it
        // has to be set before the first posting.
        if (!start.empty()) dalvo::gIncidentStartDate = start[0][0];
    }

    // A free slot of a person's day: 0 morning, 1 afternoon, 2 over midnight.
    bool freeSlot(qint32 person, QDate* day, int* slot) {
        // Twenty random tries out of 42 combinations (14 days by 3 slots) bound the search. A
        // nearly full person can fail although a slot is left; the caller then skips the
        // operation.
        for (int tries = 0; tries < 20; ++tries) {
            *day = m_first.addDays(pick(14));
            *slot = pick(3);
            const QString key = QStringLiteral("%1/%2/%3").arg(person).arg(isoDay(*day)).arg(*slot);
            if (m_usedSlots.contains(key)) continue;
            // The night slot's second half lies on the next morning, before its first slot.
            m_usedSlots.insert(key);
            // The slot is claimed before the posting is tried and is not given back after a
            // refusal, a failure or a later delete. A posting key is therefore tried once at most,
            // and a row found under it can only come from that one try.
            return true;
        }
        return false;
    }
    // The slots of a day must not overlap: 06:00 to 13:00, 13:00 to 19:30, and 20:00 to 02:00 the
    // next morning, four hours before that day's first slot. The gap from 19:30 to 20:00 belongs
    // to crewCommit(), so a change of these times has to keep it free.
    static QTime slotStart(int slot) {
        return slot == 0 ? QTime(6, 0) : slot == 1 ? QTime(13, 0) : QTime(20, 0);
    }
    // For slot 2 the stop, 02:00, is earlier than the start, 20:00; that is what makes it a
    // posting over midnight.
    static QTime slotStop(int slot) {
        return slot == 0 ? QTime(13, 0) : slot == 1 ? QTime(19, 30) : QTime(2, 0);
    }

    // Names a posting by person, day and start, as its row id is not known before it is stored.
    // The start carries the date 1899-12-30, day zero of OLE dates, as a time without a day does.
    // A night posting is named by its 20:00 half alone.
    QString postingKey(qint32 person, const QDate& day, const QTime& start) const {
        return QStringLiteral("key=personspost:personid=%1;activitydt=%2;starttime=1899-12-30_%3")
            .arg(person)
            .arg(isoDay(day), start.toString(QStringLiteral("HH:mm")));
    }

    // The rows of the person's slot as stored: one, or two when split.
    QList<qint32> slotRows(qint32 person, const QDate& day, int slot) {
        // The flag slot == 2 is bound as a parameter and switches the second half of the condition
        // on. A night posting of the 5th is found as the row of the 5th at 20:00 and the row of
        // the 6th at 00:01, where the split puts the second half; for the other slots only the
        // first half can match.
        return ids(QStringLiteral(
                       "SELECT personspostid FROM personspost WHERE personid = ? AND ((activitydt = ? AND "
                       "starttime = ?) OR (? AND activitydt = ? AND starttime = ?))"),
                   {person, dayStart(day), clockTime(slotStart(slot)), slot == 2, dayStart(day.addDays(1)),
                    clockTime(QTime(0, 1))});
    }

    // As the posting window's commit: the invoiced-date check, then the posting rules.
    void personPost() {
        if (m_persons.empty()) return;
        const Person p = m_persons[size_t(pick(int(m_persons.size())))];
        QDate day;
        int slot = 0;
        if (!freeSlot(p.id, &day, &slot)) return;
        act(QStringLiteral("person-post"), [&] {
            Outcome out;
            // begin() comes ahead of the rules and names the key, so what was being attempted is
            // on record even if the process dies before the posting is answered.
            out.data << begin({postingKey(p.id, day, slotStart(slot))});
            const QString last = dalvo::LastPersonInvoiceDate(p.id, dalvo::gIncidentStartDate);
            // A refusal by the rules is marked 'r', apart from the failure '0', which also carries
            // a cause.
            if (!dalvo::clsBusiness().CompareInvoiceDate(day, last)) {
                out.ok = 'r';
                return out;
            }
            Boxes boxes;
            // Only the night slot is expected to raise a question, and Yes has the shift split at
            // midnight into the two rows counted below.
            if (slot == 2) boxes.answer(forms::Answer::Yes);
            QTime stop = slotStop(slot);
            QString premium;
            bool asked = false;
            quint8 answer = dalvo::kMidnightNo;
            // A global outlives the posting that set it, so it is cleared here, as the local
            // answers above start afresh each time.
            dalvo::vYNMS = 0;
            if (!dalvo::AddPersonPost(day, slotStart(slot), stop, 0, p.kind, p.id, true, premium, asked,
                                      answer, false, m_account)) {
                // A refused posting and a broken one both come back as false; only a message box
                // with "error" in it tells them apart.
                out.ok = boxes.said(QStringLiteral("error")) ? '0' : 'r';
                if (out.ok == '0') out.cause = cause();
                return out;
            }
            const QList<qint32> stored = slotRows(p.id, day, slot);
            // The rules said the posting was stored, so the rows must be there: two for a night
            // shift, one otherwise. Any other number is logged as a failure, and the ids that were
            // found are still recorded.
            if (stored.size() != (slot == 2 ? 2 : 1)) {
                out.ok = '0';
                out.cause = QStringLiteral("told-stored-but-missing");
            }
            // The halves of a split night are separate entries, so postingDelete() draws them one
            // at a time.
            m_postings << stored;
            out.data << QStringLiteral("new.personspost=") + idList(stored);
            return out;
        });
    }

    // The crew tab's commit: one copied posting pasted onto the crew's members.
    void crewCommit() {
        if (m_crews.empty()) return;
        const QList<qint32> crew = m_crews[size_t(pick(int(m_crews.size())))];
        const QDate day = m_first.addDays(pick(14));
        // The crew's own slot: a short shift late in the evening, never one a person slot takes.
        const QString key = QStringLiteral("crew/%1/%2").arg(crew.first()).arg(isoDay(day));
        if (m_usedSlots.contains(key)) return;
        m_usedSlots.insert(key);
        act(QStringLiteral("crew-commit"), [&] {
            Outcome out;
            std::vector<dalvo::CrewMember> members;
            // Status and kinds are read anew for each commit. A person not found is left out, so
            // members can be shorter than crew; the callback below must index members, not crew.
            for (qint32 id : crew) {
                const std::vector<QVariantList> r =
                    rows(QStringLiteral(
                             "SELECT p.pstatus, r.collection, p.kindcode, r.kindcode FROM persons p JOIN "
                             "resources r ON r.resourceid = p.resourceid WHERE p.personid = ?"),
                         {id});
                if (r.empty()) continue;
                members.push_back({r[0][0], r[0][1], r[0][2], r[0][3], id, QString()});
            }
            dalvo::CopiedPosting copy{day, QTime(19, 30), QTime(20, 0), m_account, QString()};
            Boxes boxes;
            boxes.answer(forms::Answer::OK);
            // Each member's posting is a transaction of its own.
            dalvo::AddPostings({copy}, members, [&](int i) {
                begin({postingKey(members[size_t(i)].personID.toInt(), day, QTime(19, 30))});
            });
            QList<qint32> stored;
            for (qint32 id : crew) {
                const QList<qint32> row =
                    ids(QStringLiteral("SELECT personspostid FROM personspost WHERE personid = ? "
                                       "AND activitydt = ? AND starttime = ?"),
                        {id, dayStart(day), clockTime(QTime(19, 30))});
                // A member without a row is logged by key, since there is no id to give; the
                // others are logged by id below.
                if (row.isEmpty()) out.data << postingKey(id, day, QTime(19, 30));
                stored << row;
            }
            // A member whose day an invoice took meanwhile is refused; the others are stored.
            if (boxes.said(QStringLiteral("error")) && !boxes.said(QStringLiteral("INVOICE"))) {
                // An error box without an invoice message makes the whole commit a failure. With
                // an invoice message it counts as refused even if some members were stored, and so
                // does a commit that stored nobody. In each case the stored ids are kept and
                // logged, because those transactions stand on their own.
                out.ok = '0';
                out.cause = cause();
            } else if (stored.isEmpty() || boxes.said(QStringLiteral("INVOICE"))) {
                out.ok = 'r';
            }
            m_postings << stored;
            out.data << QStringLiteral("new.personspost=") + idList(stored);
            return out;
        });
    }

    // The equipment tab: a day's Daily count, or Hourly time on the other days.
    void equipmentPost() {
        if (m_equipment.empty()) return;
        const Equip e = m_equipment[size_t(pick(int(m_equipment.size())))];
        const QDate day = m_first.addDays(pick(14));
        // Even days of the month take a Daily count and odd days Hourly time, so the two never
        // meet on one day for the same equipment. On the 14th the slot is always 0, giving one
        // posting; on the 15th it is 0 or 1, giving up to two, 07:00 to 12:00 and 13:00 to 18:00.
        const bool daily = day.day() % 2 == 0;
        const int slot = daily ? 0 : pick(2);
        const QString used = QStringLiteral("eq/%1/%2/%3").arg(e.id).arg(isoDay(day)).arg(slot);
        if (m_usedSlots.contains(used)) return;
        m_usedSlots.insert(used);
        const QTime start = slot == 0 ? QTime(7, 0) : QTime(13, 0);
        const QTime stop = slot == 0 ? QTime(12, 0) : QTime(18, 0);
        act(QStringLiteral("equipment-post"), [&] {
            Outcome out;
            // A Daily key has no start time, as the unit and the day already single out its row;
            // an Hourly key needs the start to tell morning from afternoon.
            out.data << begin(
                {QStringLiteral("key=contractorpost:equipmentid=%1;activitydt=%2;uom=%3")
                     .arg(e.id)
                     .arg(isoDay(day), daily ? QStringLiteral("Daily") : QStringLiteral("Hourly")) +
                 (daily
                      ? QString()
                      : QStringLiteral(";starttime=1899-12-30_") + start.toString(QStringLiteral("HH:mm")))});
            const QString last = dalvo::LastEquipmentInvoiceDate(e.id, dalvo::gIncidentStartDate);
            if (!dalvo::clsBusiness().CompareInvoiceDate(day, last)) {
                out.ok = 'r';
                return out;
            }
            // Rate and guarantee are handed over in globals, not in the entry. Each is assigned on
            // every posting, because a Daily guarantee left from the posting before would
            // otherwise still be set for an Hourly one.
            dalvo::gPostByEquipment = true;
            dalvo::gPrimaryRate = daily ? e.daily : e.hourly;
            dalvo::gPrimaryGuarantee = daily ? e.guarantee : vb::Currency();
            dalvo::gSpecialRate = vb::Currency();
            dalvo::EquipmentEntry entry;
            entry.resourceID = e.resource;
            entry.equipmentID = QString::number(e.id);
            entry.equipmentName = QStringLiteral("SOAK %1").arg(e.id);
            entry.primaryRateType = daily ? QStringLiteral("Daily") : QStringLiteral("Hourly");
            const QString dayText = day.toString(QStringLiteral("MM/dd/yyyy"));
            // Only Daily fills the second box, with the same day as the first, which makes a count
            // of one day; Hourly leaves it empty and fills the times instead.
            entry.boxes = {dayText, daily ? dayText : QString(), {}, {}, {}, {}, {}, {}};
            if (!daily)
                entry.times = {
                    start.toString(QStringLiteral("HH:mm")), stop.toString(QStringLiteral("HH:mm")), {}, {}};
            entry.accountingID = m_account;
            Boxes boxes;
            const dalvo::EquipmentPostResult r = dalvo::PostEquipmentTime(QStringLiteral("Primary"), entry);
            if (r == dalvo::EquipmentPostResult::Failed) {
                // Another user's invoice took the day since the check above.
                out.ok = boxes.said(QStringLiteral("INVOICE")) ? 'r' : '0';
                if (out.ok == '0') out.cause = cause();
                return out;
            }
            // What is neither Failed nor Stored is an answer of the posting rules and counts as a
            // refusal.
            if (r != dalvo::EquipmentPostResult::Stored) {
                out.ok = 'r';
                return out;
            }
            // The read-back uses the same columns as the key given to begin(), so exactly one row
            // has to match.
            const QList<qint32> stored = ids(
                daily
                    ? QStringLiteral("SELECT contractorpostid FROM contractorpost WHERE equipmentid = ? AND "
                                     "activitydt = ? AND uom = 'Daily'")
                    : QStringLiteral("SELECT contractorpostid FROM contractorpost WHERE equipmentid = ? AND "
                                     "activitydt = ? AND starttime = ?"),
                daily ? QVariantList{e.id, dayStart(day)}
                      : QVariantList{e.id, dayStart(day), clockTime(start)});
            if (stored.size() != 1) {
                out.ok = '0';
                out.cause = QStringLiteral("told-stored-but-missing");
            }
            m_equipPostings << stored;
            out.data << QStringLiteral("new.contractorpost=") + idList(stored);
            return out;
        });
    }

    // The debits window's row: checked, keyed, written as its grid writes it.
    void debitAdd() {
        if (m_persons.empty()) return;
        const Person p = m_persons[size_t(pick(int(m_persons.size())))];
        const QDate day = m_first.addDays(pick(14));
        // The counter is shared with adjustmentAdd() and the client's index is part of the text,
        // so a description such as "SOAK 3-17" occurs once among clients with different indexes
        // and can serve as the row's key.
        const QString token = QStringLiteral("SOAK %1-%2").arg(a.index).arg(++m_tokens);
        // Gives 5.00 to 64.99. The cents are padded to two digits: 12 and 7 make "12.07", where an
        // unpadded "12.7" would be read as 12.70.
        const vb::Currency amount = *vb::Currency::parse(
            QStringLiteral("%1.%2").arg(5 + pick(60)).arg(pick(100), 2, 10, QLatin1Char('0')));
        act(QStringLiteral("debit-add"), [&] {
            Outcome out;
            // The blank is replaced in a copy: the key reads SOAK_3-17 while the row keeps "SOAK
            // 3-17", so a comparison of the two has to allow for the underscore.
            out.data << begin({QStringLiteral("key=personsdebit:description=") +
                               QString(token).replace(QLatin1Char(' '), QLatin1Char('_'))});
            if (!dalvo::PersonDebitRowError(QVariant::fromValue(amount), dayStart(day)).isEmpty()) {
                out.ok = 'r';
                return out;
            }
            // The number is drawn after the row check, so a refused row takes none. The id is
            // known before the insert, hence no read-back as for the postings.
            const qint32 id = dalvo::GetNextNumber(QStringLiteral("PersonsDebit"));
            if (!connection()->Execute(
                    QStringLiteral("INSERT INTO PersonsDebit (PersonsDebitID, PersonID, ActivityDT, "
                                   "Description, Amt, AccountingID) VALUES (?, ?, ?, ?, ?, ?)"),
                    {id, p.id, dayStart(day), token, QVariant::fromValue(amount), m_account})) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            m_debits << id;
            out.data << QStringLiteral("new.personsdebit=%1").arg(id);
            return out;
        });
    }

    void adjustmentAdd() {
        if (m_equipment.empty()) return;
        const Equip e = m_equipment[size_t(pick(int(m_equipment.size())))];
        const QDate day = m_first.addDays(pick(14));
        const QString token = QStringLiteral("SOAK %1-%2").arg(a.index).arg(++m_tokens);
        // Deductions mostly, now and then an addition.
        vb::Currency amount = vb::Currency::fromUnits(10 + pick(90));
        // A positive amount is a deduction, so an addition is the same amount below zero: one draw
        // in four turns 25 into -25.
        if (pick(4) == 0) amount = vb::Currency() - amount;
        act(QStringLiteral("adjustment-add"), [&] {
            Outcome out;
            out.data << begin({QStringLiteral("key=contractoradjustments:description=") +
                               QString(token).replace(QLatin1Char(' '), QLatin1Char('_'))});
            if (!dalvo::ContractorDebitRowError(QVariant::fromValue(amount), dayStart(day)).isEmpty()) {
                out.ok = 'r';
                return out;
            }
            const qint32 id = dalvo::GetNextNumber(QStringLiteral("ContractorAdjustments"));
            if (!connection()->Execute(QStringLiteral("INSERT INTO ContractorAdjustments "
                                                      "(ContractorAdjustmentID, ContractorID, EquipmentID, "
                                                      "ResourceID, ActivityDT, Description, Amt, "
                                                      "AccountingID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                       {id, e.contractor, e.id, e.resource, dayStart(day), token,
                                        QVariant::fromValue(amount), m_account})) {
                out.ok = '0';
                out.cause = cause();
                return out;
            }
            m_adjustments << id;
            out.data << QStringLiteral("new.contractoradjustments=%1").arg(id);
            return out;
        });
    }

    void debitDelete() {
        const bool adjustment = pick(2) == 0;
        QList<qint32>& list = adjustment ? m_adjustments : m_debits;
        if (list.isEmpty()) return;
        // The id leaves the list before the delete is tried and does not return, whatever the
        // outcome. A row that may already be gone is thus not deleted a second time.
        const qint32 id = list.takeAt(pick(int(list.size())));
        remove(adjustment ? QStringLiteral("adjustment-delete") : QStringLiteral("debit-delete"),
               adjustment ? QStringLiteral("contractoradjustments") : QStringLiteral("personsdebit"), id,
               [&] {
                   return adjustment ? dalvo::DeleteContractorAdjustment(id) : dalvo::DeletePersonDebit(id);
               });
    }

    void postingDelete() {
        // One draw in three goes to equipment. If the list drawn is empty nothing is done, even
        // when the other one has entries.
        const bool equipment = pick(3) == 0;
        QList<qint32>& list = equipment ? m_equipPostings : m_postings;
        if (list.isEmpty()) return;
        const qint32 id = list.takeAt(pick(int(list.size())));
        remove(equipment ? QStringLiteral("equipment-delete") : QStringLiteral("posting-delete"),
               equipment ? QStringLiteral("contractorpost") : QStringLiteral("personspost"), id, [&] {
                   return equipment ? dalvo::DeleteEquipmentPosting(id) : dalvo::DeletePersonPosting(id);
               });
    }

    // A delete: the row went, stayed, or, when the commit's answer went with the link (an error
    // raised or not), may have gone.
    void remove(const QString& kind, const QString& table, qint32 id,
                const std::function<bool()>& deleteRow) {
        act(kind, [&] {
            Outcome out;
            out.data << QStringLiteral("target=%1").arg(id);
            bool deleted = false;
            // Caught here and not left to act(), because the id still has to be logged as maybe
            // gone after an exception; failed() puts the error into the outcome first.
            try {
                deleted = deleteRow();
            } catch (const std::exception& e) {
                failed(out, e);
            }
            if (deleted) {
                out.data << QStringLiteral("gone.%1=%2").arg(table).arg(id);
                return out;
            }
            // No exception and no deletion means the rules kept the row, which is a refusal. After
            // an exception the verdict set by failed() stays.
            if (out.ok == '1') out.ok = 'r';
            // Both signs are checked, as the lost answer may show only in the connection's state
            // or only in the caught error. With neither gone nor maybe-gone logged, the row counts
            // as still there.
            if (unconfirmed() || out.cause == QLatin1String("unconfirmed"))
                out.data << QStringLiteral("maybe-gone.%1=%2").arg(table).arg(id);
            return out;
        });
    }

    std::vector<Person> m_persons;
    std::vector<QList<qint32>> m_crews;
    std::vector<Equip> m_equipment;
    qint32 m_account = 0;
    QDate m_first;
    // Holds three shapes of key: person slots start with a number, crews with "crew/" and
    // equipment with "eq/", so equal ids of different things do not block each other.
    QSet<QString> m_usedSlots;
    // Ids of rows this client stored and has not yet tried to delete.
    QList<qint32> m_postings, m_equipPostings, m_debits, m_adjustments;
    int m_tokens = 0;
};

} // namespace

int RunTimeClient(const Args& a) {
    return TimeClient(a).run();
}

} // namespace soak
