/*
 * Has the server build the rows of one incident's action plan: FillActionPlan reserves key blocks,
 * assembles SQL fragments and runs one INSERT per table, nearly all of them over generate_series.
 * A form's key is the first key of its block plus an offset counted from the period p, so its
 * lines can work out their parent's key without reading anything back. The helpers return pieces
 * of SQL, not finished text, and the server evaluates them for each row. It all runs in the
 * caller's session and inside the caller's transaction.
 */
#include "bench/generator/actionplan.h"

#include "bench/generator/session.h"

#include <QStringList>

namespace generator {

namespace {

// A text in one Arial 10 run, as the forms kit's writer stores it; centred as the editors
// centre their date, time and page boxes.
QByteArray rtf(const QByteArray& text, bool centred = false) {
    // The argument is an SQL expression, so a constant brings its own quotes: 'KING' with quotes
    // wraps the word, while 'Person ' || r gives each row its own text. The plain literals keep
    // the RTF backslashes as they are, which relies on standard_conforming_strings being on, the
    // server's default; the line breaks need the E'' form. The text goes in unescaped, so callers
    // keep braces and backslashes out of it.
    return QByteArray(
               "'{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;}' || E'\\n' || '") +
           (centred ? "\\pard\\qc " : "") + "{\\f0\\fs20 ' || " + text + " || '}\\par' || E'\\n}\\n'";
}

QByteArray centred(const QByteArray& text) {
    return rtf(text, true);
}

} // namespace

// Opens no transaction itself: after -1, rows already inserted stay until the caller rolls back,
// as Generate does. The shifts and the frequency list are written once per call, the forms once
// per period.
int FillActionPlan(Session& db, qint64 incidentId, const QDate& first, int days, QString* error) {
    // Three shifts a day, so 60 days make 180 periods, numbered 0 to 179. The form and line blocks
    // below are sized from this number.
    const qint64 periods = qint64(days) * 3;
    const auto keys = [&](const char* table, qint64 n) { return db.keys(table, n, error); };
    const auto run = [&](const QByteArray& insert) { return db.exec(insert, error); };
    const qint64 shift = keys("Shift", 3);
    const qint64 master = keys("MasterFrequency", 300);
    // One key per period for each form, but ten for the 204s, whose key is k204 + p * 10 + d with
    // d from 0 to 9.
    const qint64 k202 = keys("ICS202", periods), k203 = keys("ICS203", periods),
                 k205 = keys("ICS205", periods), k206 = keys("ICS206", periods),
                 k220 = keys("ICS220", periods), k204 = keys("ICS204", periods * 10);
    // These sizes have to match the series in the inserts below. For the ten 204s of a period that
    // is 10 * 20 = 200 resource rows and 10 * 4 = 40 radio rows. Lengthening a series alone would
    // make the keys of neighbouring periods collide.
    const qint64 kAssign = keys("203_Assignments", periods * 67),
                 kChannel = keys("205_Channels", periods * 14), kPers = keys("220_PersFreq", periods * 8),
                 kRes = keys("204_Resources", periods * 200), kCom = keys("204_Com", periods * 40);
    // A negative value marks a failed reservation. Testing the whole set here means no row goes in
    // unless all the keys are there.
    for (qint64 k : {shift, master, k202, k203, k205, k206, k220, k204, kAssign, kChannel, kPers, kRes, kCom})
        if (k < 0) return -1;
    const QByteArray inc = QByteArray::number(incidentId);
    // The ISO form reads the same under any server date style. A DATE plus an integer is a DATE in
    // PostgreSQL, so p = 7 lands on the third day (7 / 3 = 2) and the second shift (7 % 3 = 1).
    const QByteArray day0 = "DATE '" + first.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "'";
    const auto n = [](qint64 v) { return QByteArray::number(v); };
    // Period p: day p / 3, shift p % 3; prepared the evening before.
    const QByteArray period = "FROM generate_series(0, " + n(periods - 1) + ") p";
    // The header as an editor saves it: most editors show the stored texts, not the date,
    // time and page columns beside them.
    const QByteArray prepared = day0 + " + p / 3 - 1";
    // Spreads the times over 18:00 to 18:59: period 0 gets 18:00 and period 61 gets 18:01.
    const QByteArray time = "TIMESTAMP '1899-12-30 18:00' + (p % 60) * INTERVAL '1 minute'";
    // Nine values in the order of the nine names in cols. Both strings are spliced into each
    // form's INSERT, so a column added to one must be added to the other at the same place.
    const QByteArray common = day0 + " + p / 3, " + centred("to_char(" + day0 + " + p / 3, 'MM/DD/YY')") +
                              ", " + n(shift) + " + p % 3, " + inc + ", " + prepared + ", " +
                              centred("to_char(" + prepared + ", 'MM/DD/YY')") + ", " + time + ", " +
                              centred("to_char(" + time + ", 'HH24MI')") + ", " + centred("'1'");
    const QByteArray cols = "opdate, rtfopdate, shiftid, incidentid, dateprepared, rtfdateprepared, "
                            "timeprepared, rtftimeprepared, rtfpagenumber";
    // Page 1 of 1; the two pages of a 220 are 1 and 2 of 2.
    const QByteArray onePage = "'1', " + centred("'1'") + ", 0 ";

    // The chain stops at the first insert that fails. Forms come before the lines that carry their
    // key. A line's key counts through its parents: period 2, form d = 3, row r = 5 of a 204 gets
    // kRes + (2 * 10 + 3) * 20 + 5 = kRes + 465. Frequency references wrap with % 300 to stay
    // inside the list: row 6 of the 205 in period 21 comes to 300 and points at the first entry.
    const bool ok =
        run("INSERT INTO shift (shiftid, name, starttime, endtime, shade, incidentid) VALUES (" + n(shift) +
            ", 'Day', '1899-12-30 06:00', '1899-12-30 18:00', 'Lt Gray', " + inc + "), (" + n(shift + 1) +
            ", 'Night', '1899-12-30 18:00', '1899-12-30 06:00', 'Gray', " + inc + "), (" + n(shift + 2) +
            ", 'Swing', '1899-12-30 12:00', '1899-12-30 00:00', '', " + inc + ")") &&
        run("INSERT INTO masterfrequency (id, show, system, \"group\", channel, rfunction, rx, tx, tone, "
            "assignment, "
            "remarks) SELECT " +
            n(master) +
            " + i, i % 2, 'KING', i / 16, i % 16, 'Tactical ' || i, '1' || (5100 + i) || '.250', '1' || "
            "(5100 + i) "
            "|| '.750', CASE WHEN i % 3 = 0 THEN '110.9' END, 'Div ' || chr(65 + i % 26), NULL FROM "
            "generate_series(0, 299) i") &&
        run("INSERT INTO ics202 (formid, " + cols +
            ", incidentname, gencontrolobj, weatherforecast, safetymsg, "
            "pagenumber, numberpages, final) SELECT " +
            n(k202) + " + p, " + common + ", " + rtf("'Bench Incident'") + ", " +
            rtf("'Objectives of period ' || p") + ", " + rtf("'Hot and dry'") + ", " +
            rtf("'Watch the weather'") + ", " + onePage + period) &&
        run("INSERT INTO ics203 (formid, " + cols +
            ", incidentname, pagenumber, numberpages, final) SELECT " + n(k203) + " + p, " + common + ", " +
            rtf("'Bench Incident'") + ", " + onePage + period) &&
        run("INSERT INTO \"203_assignments\" (id, formid, position, rtfposition, name, rtfname, \"row\") "
            "SELECT " +
            n(kAssign) + " + p * 67 + r, " + n(k203) + " + p, 'Position ' || r, " + rtf("'Position ' || r") +
            ", 'Person ' || r, " + rtf("'Person ' || r") + ", r " + period + ", generate_series(0, 66) r") &&
        run("INSERT INTO ics205 (formid, " + cols +
            ", incidentname, pagenumber, numberpages, final) SELECT " + n(k205) + " + p, " + common + ", " +
            rtf("'Bench Incident'") + ", " + onePage + period) &&
        run("INSERT INTO \"205_channels\" (id, formid, masterfrequencyid, cache, channel, \"function\", rx, "
            "rtfrx, tx, "
            "rtftx, assignment, rtfassignment, \"row\") SELECT " +
            n(kChannel) + " + p * 14 + r, " + n(k205) + " + p, " + n(master) + " + (p * 14 + r) % 300, " +
            rtf("'KING'") + ", " + rtf("'' || r") + ", " + rtf("'Tactical'") + ", '151.250', " +
            rtf("'151.250'") + ", '151.750', " + rtf("'151.750'") + ", 'Div A', " + rtf("'Div A'") + ", r " +
            period + ", generate_series(0, 13) r") &&
        run("INSERT INTO ics206 (formid, " + cols +
            ", incidentname, medemerproc, pagenumber, numberpages, final) SELECT " + n(k206) + " + p, " +
            common + ", " + rtf("'Bench Incident'") + ", " + rtf("'Call the medical unit'") + ", " + onePage +
            period) &&
        run("INSERT INTO ics220 (formid, " + cols +
            ", incidentname, numberpages, pagenumberb, numberpagesb, final) SELECT " + n(k220) + " + p, " +
            common + ", " + rtf("'Bench Incident'") + ", " + centred("'2'") + ", " + centred("'2'") + ", " +
            centred("'2'") + ", 0 " + period) &&
        run("INSERT INTO \"220_persfreq\" (persfreqid, formid, \"row\", kindcode, name, am, fm, mastfreqid) "
            "SELECT " +
            n(kPers) + " + p * 8 + r, " + n(k220) + " + p, r, " + rtf("'ASGS'") + ", " + rtf("'Air ' || r") +
            ", " + rtf("'122.9'") + ", " + rtf("'151.2'") + ", " + n(master) + " + (p * 8 + r) % 300 " +
            period + ", generate_series(0, 7) r") &&
        run("INSERT INTO ics204 (formid, " + cols +
            ", incidentname, branch, rtfbranch, divgroup, rtfdivgroup, pagenumber, numberpages, final) "
            "SELECT " +
            n(k204) + " + p * 10 + d, " + common + ", " + rtf("'Bench Incident'") + ", 'I', " +
            centred("'I'") + ", chr(65 + d), " + centred("chr(65 + d)") + ", " + onePage + period +
            ", generate_series(0, 9) d") &&
        run("INSERT INTO \"204_resources\" (resourcesid, formid, \"row\", designator, rtfdesignator, leader, "
            "rtfleader, numpersons) SELECT " +
            n(kRes) + " + (p * 10 + d) * 20 + r, " + n(k204) + " + p * 10 + d, r, 'CREW ' || r, " +
            rtf("'CREW ' || r") + ", 'Leader ' || r, " + rtf("'Leader ' || r") + ", " + rtf("'20'") + " " +
            period + ", generate_series(0, 9) d, generate_series(0, 19) r") &&
        run("INSERT INTO \"204_com\" (id, formid, \"row\", rx, rtfrx, tx, rtftx, system, channel, "
            "mastfreqid) "
            "SELECT " +
            n(kCom) + " + (p * 10 + d) * 4 + r, " + n(k204) + " + p * 10 + d, r, '151.250', " +
            rtf("'151.250'") + ", '151.750', " + rtf("'151.750'") + ", " + rtf("'KING'") + ", " +
            rtf("'' || r") + ", " + n(master) + " + ((p * 10 + d) * 4 + r) % 300 " + period +
            ", generate_series(0, 9) d, generate_series(0, 3) r");
    // Five single forms and ten 204s make 15 a period, so 60 days report 2,700. Lines, shifts and
    // frequencies are not counted.
    return ok ? int(periods * 15) : -1;
}

} // namespace generator
