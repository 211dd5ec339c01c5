#include "rusko/store/formstore.h"

#include "rusko/store/writer.h"

#include <charconv>

namespace rusko {

namespace {

using CV = ColumnValue;

QVariant Flag(bool on) {
    return on ? 1 : 0;
}

QString shortest(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

// The header columns every form type writes on both paths.
ColumnValues headerValues(const SaveContext& c, const FormHeader& h, bool plainPage = true) {
    ColumnValues v{{QStringLiteral("DatePrepared"), DateValue(h.datePrepared.text)},
                   {QStringLiteral("RTFDatePrepared"), TextValue(h.datePrepared.rtf)},
                   {QStringLiteral("TimePrepared"), TimeValue(c.timePrepared)},
                   {QStringLiteral("RTFTimePrepared"), TextValue(h.timePrepared.rtf)},
                   {QStringLiteral("OpDate"), DateValue(h.opDate.text)},
                   {QStringLiteral("rtfOpDate"), TextValue(h.opDate.rtf)},
                   {QStringLiteral("ShiftID"), c.shiftID},
                   {QStringLiteral("RTFPageNumber"), TextValue(h.page.rtf)},
                   {QStringLiteral("NumberPages"), TextValue(h.numPages.rtf)},
                   {QStringLiteral("IncidentID"), c.incidentID}};
    if (plainPage) v << CV{QStringLiteral("PageNumber"), TextValue(h.page.text)};
    return v;
}

// The header row: a new one with a new FormID (answered), or the locked stored one rewritten.
// IncidentName and what else is insert-only goes with the insert alone.
qint32 storeHeader(Writer& w, const QString& table, qint32 limit, qint32 formID, const FormHeader& h,
                   ColumnValues values, ColumnValues insertOnly = {}) {
    if (formID == 0) {
        const qint32 id = w.nextFormID(table, limit);
        values.prepend(CV{QStringLiteral("IncidentName"), TextValue(h.incidentName.rtf)});
        values.prepend(CV{QStringLiteral("FormID"), id});
        values << insertOnly;
        w.insertRow(table, values);
        return id;
    }
    w.lockForm(table, formID);
    w.updateRow(table, QStringLiteral("FormID"), formID, values);
    return formID;
}

// ---- ICS 202

qint32 store202(Writer& w, const SaveContext& c, qint32 formID, const Ics202Content& f) {
    const QStringList positional = w.columnsAt(QStringLiteral("ICS202"), 12, 33);
    ColumnValues v = headerValues(c, f.header);
    v << CV{QStringLiteral("GenControlObj"), TextValue(f.objectives.rtf)}
      << CV{QStringLiteral("WeatherForecast"), TextValue(f.weather.rtf)}
      << CV{QStringLiteral("SafetyMsg"), TextValue(f.safety.rtf)};
    for (int i = 0; i < 15; ++i)
        v << CV{positional.at(i), Flag(f.attachments.at(i))};
    for (int k = 0; k < 7; ++k)
        v << CV{positional.at(15 + k), TextValue(f.otherNames.at(k).rtf)};
    v << CV{QStringLiteral("WeatherSpecs"), SpecsText(f.weatherPlace)}
      << CV{QStringLiteral("SafetySpecs"), SpecsText(f.safetyPlace)}
      << CV{QStringLiteral("Preparedby"), TextValue(f.preparedBy.rtf)}
      << CV{QStringLiteral("ApprovedBy"), TextValue(f.approvedBy.rtf)};
    return storeHeader(w, QStringLiteral("ICS202"), kMaxFormID, formID, f.header, v);
}

// ---- ICS 203

qint32 store203(Writer& w, const SaveContext& c, qint32 formID, const Ics203Content& f) {
    ColumnValues v = headerValues(c, f.header);
    v << CV{QStringLiteral("Branch1"), TextValue(f.branches[0])}
      << CV{QStringLiteral("Branch2"), TextValue(f.branches[1])}
      << CV{QStringLiteral("Branch3"), TextValue(f.branches[2])}
      << CV{QStringLiteral("Preparedby"), TextValue(f.preparedBy.rtf)};
    const qint32 id = storeHeader(w, QStringLiteral("ICS203"), kMaxFormID, formID, f.header, v);
    QList<DetailLine> lines;
    for (int i = 0; i < 67; ++i) {
        const RichText& position = f.positions.at(i);
        const RichText& name = f.names.at(i);
        if (!position.filled() && !name.filled()) continue;
        lines << DetailLine{i,
                            {{QStringLiteral("Position"), TextValue(position.text)},
                             {QStringLiteral("rtfPosition"), TextValue(position.rtf)},
                             {QStringLiteral("Name"), TextValue(name.text)},
                             {QStringLiteral("rtfName"), TextValue(name.rtf)}}};
    }
    FitRows(w, {QStringLiteral("203_Assignments"), QStringLiteral("Id"), {}, {}}, id, lines);
    return id;
}

// ---- ICS 204

const char* const kPositionTitles[6] = {"OpChief",      "DivGroupSup",    "OpChief2",
                                        "AirAttackSup", "BranchDirector", "SafetyOfficer"};

qint32 store204(Writer& w, const SaveContext& c, qint32 formID, const Ics204Content& f) {
    ColumnValues v = headerValues(c, f.header);
    v << CV{QStringLiteral("Branch"), TextValue(f.branch.text)}
      << CV{QStringLiteral("rtfBranch"), TextValue(f.branch.rtf)}
      << CV{QStringLiteral("DivGroup"), TextValue(f.division.text)}
      << CV{QStringLiteral("RTFDivGroup"), TextValue(f.division.rtf)};
    for (int i = 0; i < 6; ++i) {
        const QString title = QLatin1String(kPositionTitles[i]);
        v << CV{title, TextValue(f.positionTitles.at(i).rtf)}
          << CV{title + QStringLiteral("Name"), TextValue(f.positionNames.at(i).rtf)};
    }
    v << CV{QStringLiteral("ControlOperations"), TextValue(f.controlOps.rtf)}
      << CV{QStringLiteral("SpecialInstructions"), TextValue(f.specialInstructions.rtf)}
      << CV{QStringLiteral("SpecSpecs"), SpecsText(f.specialPlace)};
    for (int i = 0; i < 4; ++i)
        v << CV{QStringLiteral("Function") + QString::number(i + 1), TextValue(f.radios.at(i).function.rtf)};
    v << CV{QStringLiteral("Preparedby"), TextValue(f.preparedBy.rtf)}
      << CV{QStringLiteral("ApprovedBy"), TextValue(f.approvedBy.rtf)};
    const qint32 id = storeHeader(w, QStringLiteral("ICS204"), kMaxFormID, formID, f.header, v,
                                  {{QStringLiteral("ResDesignatorTemplate"), TextValue(f.resTemplate)}});
    QList<DetailLine> resources;
    for (int i = 0; i < 20; ++i) {
        const Ics204Resource& r = f.resources.at(i);
        if (!(r.strike.filled() || r.leader.filled() || r.numPersons.filled() || r.trans.filled() ||
              r.dropOff.filled() || r.pickUp.filled()))
            continue;
        resources << DetailLine{i,
                                {{QStringLiteral("Designator"), TextValue(r.strike.text)},
                                 {QStringLiteral("RTFDesignator"), TextValue(r.strike.rtf)},
                                 {QStringLiteral("Leader"), TextValue(r.leader.text)},
                                 {QStringLiteral("rtfLeader"), TextValue(r.leader.rtf)},
                                 {QStringLiteral("NumPersons"), TextValue(r.numPersons.rtf)},
                                 {QStringLiteral("TransNeeded"), TextValue(r.trans.rtf)},
                                 {QStringLiteral("DropOff"), TextValue(r.dropOff.rtf)},
                                 {QStringLiteral("PickUp"), TextValue(r.pickUp.rtf)},
                                 {QStringLiteral("ResourceID"), r.resourceID}}};
    }
    QList<DetailLine> radios;
    for (int i = 0; i < 4; ++i) {
        const Ics204Radio& r = f.radios.at(i);
        // The function cell is the header's; it alone puts no line in use.
        if (!(r.rx.filled() || r.tx.filled() || r.tone.filled() || r.system.filled() || r.channel.filled() ||
              r.system2.filled() || r.channel2.filled()))
            continue;
        radios << DetailLine{i,
                             {{QStringLiteral("RX"), TextValue(r.rx.text)},
                              {QStringLiteral("rtfRX"), TextValue(r.rx.rtf)},
                              {QStringLiteral("TX"), TextValue(r.tx.text)},
                              {QStringLiteral("rtfTX"), TextValue(r.tx.rtf)},
                              {QStringLiteral("Tone"), TextValue(r.tone.rtf)},
                              {QStringLiteral("System"), TextValue(r.system.rtf)},
                              {QStringLiteral("Channel"), TextValue(r.channel.rtf)},
                              {QStringLiteral("System2"), TextValue(r.system2.rtf)},
                              {QStringLiteral("Channel2"), TextValue(r.channel2.rtf)},
                              {QStringLiteral("MastFreqID"), LinkValue(r.masterLink)}}};
    }
    FitRows(w, {QStringLiteral("204_Resources"), QStringLiteral("ResourcesID"), {}, {}}, id, resources);
    FitRows(w, {QStringLiteral("204_Com"), QStringLiteral("Id"), {}, {}}, id, radios);
    return id;
}

// ---- ICS 205

qint32 store205(Writer& w, const SaveContext& c, qint32 formID, const Ics205Content& f) {
    ColumnValues v = headerValues(c, f.header);
    v << CV{QStringLiteral("Preparedby"), TextValue(f.preparedBy.rtf)};
    const qint32 id = storeHeader(w, QStringLiteral("ICS205"), kMaxFormID, formID, f.header, v);
    QList<DetailLine> lines;
    for (int i = 0; i < 14; ++i) {
        const Ics205Channel& ch = f.channels.at(i);
        if (!(ch.cache.filled() || ch.channel.filled() || ch.function.filled() || ch.rx.filled() ||
              ch.tx.filled() || ch.tone.filled() || ch.assignment.filled() || ch.remarks.filled()))
            continue;
        lines << DetailLine{i,
                            {{QStringLiteral("MasterFrequencyID"), LinkValue(ch.masterLink)},
                             {QStringLiteral("Cache"), TextValue(ch.cache.rtf)},
                             {QStringLiteral("Channel"), TextValue(ch.channel.rtf)},
                             {QStringLiteral("Function"), TextValue(ch.function.rtf)},
                             {QStringLiteral("Tone"), TextValue(ch.tone.rtf)},
                             {QStringLiteral("RX"), TextValue(ch.rx.text)},
                             {QStringLiteral("rtfRX"), TextValue(ch.rx.rtf)},
                             {QStringLiteral("TX"), TextValue(ch.tx.text)},
                             {QStringLiteral("rtfTX"), TextValue(ch.tx.rtf)},
                             {QStringLiteral("Assignment"), TextValue(ch.assignment.text)},
                             {QStringLiteral("RTFAssignment"), TextValue(ch.assignment.rtf)},
                             {QStringLiteral("Remarks"), TextValue(ch.remarks.rtf)}}};
    }
    FitRows(w, {QStringLiteral("205_Channels"), QStringLiteral("Id"), {}, {}}, id, lines);
    return id;
}

// ---- ICS 206

qint32 store206(Writer& w, const SaveContext& c, qint32 formID, const Ics206Content& f) {
    ColumnValues v = headerValues(c, f.header);
    v << CV{QStringLiteral("MedEmerProc"), TextValue(f.medEmerProc.rtf)}
      << CV{QStringLiteral("Preparedby"), TextValue(f.preparedBy.rtf)}
      << CV{QStringLiteral("ReviewedBy"), TextValue(f.reviewedBy.rtf)};
    const qint32 id = storeHeader(w, QStringLiteral("ICS206"), kMaxFormID, formID, f.header, v);
    QList<DetailLine> lines;
    for (int i = 0; i < 5; ++i) {
        const Ics206Line& l = f.lines.at(i);
        const QList<const RichText*> boxes = {&l.medStations, &l.location, &l.ambName,     &l.ambAddress,
                                              &l.ambPhone,    &l.incName,  &l.incLocation, &l.hospName,
                                              &l.hospAddress, &l.air,      &l.ground,      &l.hospPhone};
        const bool ticks[10] = {l.paraYes, l.paraNo,  l.ambYes, l.ambNo,   l.incYes,
                                l.incNo,   l.heliYes, l.heliNo, l.burnYes, l.burnNo};
        bool filled = false;
        for (const RichText* b : boxes)
            filled = filled || b->filled();
        for (bool t : ticks)
            filled = filled || t; // a "No" tick alone fills the line
        if (!filled) continue;
        lines << DetailLine{i,
                            {{QStringLiteral("MedAidStations"), TextValue(l.medStations.rtf)},
                             {QStringLiteral("MedAidLocation"), TextValue(l.location.rtf)},
                             {QStringLiteral("MedAidParaYes"), Flag(l.paraYes)},
                             {QStringLiteral("MedAidParaNo"), Flag(l.paraNo)},
                             {QStringLiteral("AmbName"), TextValue(l.ambName.rtf)},
                             {QStringLiteral("AmbAddress"), TextValue(l.ambAddress.rtf)},
                             {QStringLiteral("AmbPhone"), TextValue(l.ambPhone.rtf)},
                             {QStringLiteral("AmbParaYes"), Flag(l.ambYes)},
                             {QStringLiteral("AmbParaNo"), Flag(l.ambNo)},
                             {QStringLiteral("IncName"), TextValue(l.incName.rtf)},
                             {QStringLiteral("IncLocation"), TextValue(l.incLocation.rtf)},
                             {QStringLiteral("IncParaYes"), Flag(l.incYes)},
                             {QStringLiteral("IncParaNo"), Flag(l.incNo)},
                             {QStringLiteral("HospName"), TextValue(l.hospName.rtf)},
                             {QStringLiteral("HospAddress"), TextValue(l.hospAddress.rtf)},
                             {QStringLiteral("Air"), TextValue(l.air.rtf)},
                             {QStringLiteral("Ground"), TextValue(l.ground.rtf)},
                             {QStringLiteral("HospPhone"), TextValue(l.hospPhone.rtf)},
                             {QStringLiteral("HeliYes"), Flag(l.heliYes)},
                             {QStringLiteral("HeliNo"), Flag(l.heliNo)},
                             {QStringLiteral("BurnYes"), Flag(l.burnYes)},
                             {QStringLiteral("BurnNo"), Flag(l.burnNo)}}};
    }
    FitRows(w, {QStringLiteral("206_Medical"), QStringLiteral("Id"), {}, {}}, id, lines);
    return id;
}

// ---- ICS 220

QList<DetailLine> helicopterLines(const Ics220Helicopter* rows, int count, int firstRow) {
    QList<DetailLine> lines;
    for (int i = 0; i < count; ++i) {
        const Ics220Helicopter& h = rows[i];
        if (!(h.faa.filled() || h.type.filled() || h.make.filled() || h.base.filled() ||
              h.available.filled() || h.start.filled() || h.remarks.filled()))
            continue;
        lines << DetailLine{firstRow + i,
                            {{QStringLiteral("FAA"), TextValue(h.faa.rtf)},
                             {QStringLiteral("Ty"), TextValue(h.type.rtf)},
                             {QStringLiteral("Make"), TextValue(h.make.rtf)},
                             {QStringLiteral("Base"), TextValue(h.base.rtf)},
                             {QStringLiteral("Avail"), TextValue(h.available.rtf)},
                             {QStringLiteral("Start"), TextValue(h.start.rtf)},
                             {QStringLiteral("Remarks"), TextValue(h.remarks.rtf)}}};
    }
    return lines;
}

qint32 store220Page1(Writer& w, const SaveContext& c, qint32 formID, const Ics220Page1Content& f) {
    // The links first: a refusal must come before any key is drawn.
    QList<DetailLine> personnel;
    for (int r = 0; r < 8; ++r) {
        const Ics220Personnel& p = f.personnel.at(r);
        // The frequency cell is the header's; it alone puts no row in use.
        if (!(p.kindCode.filled() || p.name.filled() || p.phone.filled() || p.am.filled() || p.fm.filled()))
            continue;
        const qint32 link = LinkValue(p.masterLink);
        if (link < -32768 || link > 32767)
            throw StoreError(QStringLiteral("The master frequency ") + QString::number(link) +
                             QStringLiteral(" of personnel row ") + QString::number(r + 1) +
                             QStringLiteral(" does not fit MastFreqID."));
        personnel << DetailLine{r,
                                {{QStringLiteral("KindCode"), TextValue(p.kindCode.rtf)},
                                 {QStringLiteral("Name"), TextValue(p.name.rtf)},
                                 {QStringLiteral("Phone"), TextValue(p.phone.rtf)},
                                 {QStringLiteral("AM"), TextValue(p.am.rtf)},
                                 {QStringLiteral("FM"), TextValue(p.fm.rtf)},
                                 {QStringLiteral("MastFreqID"), link}}};
    }
    const QStringList grid = w.columnsAt(QStringLiteral("ICS220"), 15, 30);
    ColumnValues v = headerValues(c, f.header, false);
    v << CV{QStringLiteral("Preparedby"), TextValue(f.preparedBy.rtf)}
      << CV{QStringLiteral("Sunrise"), TextValue(f.sunrise.rtf)}
      << CV{QStringLiteral("Sunset"), TextValue(f.sunset.rtf)}
      << CV{QStringLiteral("Remarks"), TextValue(f.remarks.rtf)}
      << CV{QStringLiteral("Medevac"), TextValue(f.medevac.rtf)}
      << CV{QStringLiteral("TFR"), TextValue(f.tfr.rtf)};
    for (int i = 0; i < 8; ++i)
        v << CV{grid.at(i), TextValue(f.frequencies.at(i).rtf)};
    for (int i = 0; i < 4; ++i)
        v << CV{grid.at(8 + i), TextValue(f.fixedWing.at(i).rtf)};
    for (int i = 0; i < 4; ++i)
        v << CV{grid.at(12 + i), TextValue(f.fixedWingAvail.at(i).rtf)};
    const qint32 id = storeHeader(w, QStringLiteral("ICS220"), kMaxStored220, formID, f.header, v);
    FitRows(w, {QStringLiteral("220_PersFreq"), QStringLiteral("PersFreqID"), {}, {}}, id, personnel);
    FitRows(w,
            {QStringLiteral("220_Helicopters"), QStringLiteral("HelicoptersID"),
             QStringLiteral(" AND [Row] < 18"), -1},
            id, helicopterLines(f.helicopters.data(), 18, 0));
    return id;
}

} // namespace

QString SpecsText(const BlockPlace& place) {
    return shortest(place.top - 15.0f) + QLatin1Char(' ') + shortest(place.height);
}

qint32 Insert202(Writer& w, const SaveContext& c, const Ics202Content& form) {
    return store202(w, c, 0, form);
}
void Update202(Writer& w, const SaveContext& c, qint32 formID, const Ics202Content& form) {
    store202(w, c, formID, form);
}
qint32 Insert203(Writer& w, const SaveContext& c, const Ics203Content& form) {
    return store203(w, c, 0, form);
}
void Update203(Writer& w, const SaveContext& c, qint32 formID, const Ics203Content& form) {
    store203(w, c, formID, form);
}
qint32 Insert204(Writer& w, const SaveContext& c, const Ics204Content& form) {
    return store204(w, c, 0, form);
}
void Update204(Writer& w, const SaveContext& c, qint32 formID, const Ics204Content& form) {
    store204(w, c, formID, form);
}
qint32 Insert205(Writer& w, const SaveContext& c, const Ics205Content& form) {
    return store205(w, c, 0, form);
}
void Update205(Writer& w, const SaveContext& c, qint32 formID, const Ics205Content& form) {
    store205(w, c, formID, form);
}
qint32 Insert206(Writer& w, const SaveContext& c, const Ics206Content& form) {
    return store206(w, c, 0, form);
}
void Update206(Writer& w, const SaveContext& c, qint32 formID, const Ics206Content& form) {
    store206(w, c, formID, form);
}
qint32 Insert220(Writer& w, const SaveContext& c, const Ics220Page1Content& page1) {
    return store220Page1(w, c, 0, page1);
}
void Update220Page1(Writer& w, const SaveContext& c, qint32 formID, const Ics220Page1Content& page1) {
    store220Page1(w, c, formID, page1);
}

void Update220Page2(Writer& w, qint32 formID, const Ics220Page2Content& page2) {
    // The header first: rows of a form gone are never written.
    w.lockForm(QStringLiteral("ICS220"), formID);
    FitRows(w,
            {QStringLiteral("220_Helicopters"), QStringLiteral("HelicoptersID"),
             QStringLiteral(" AND [Row] > 17"), 25},
            formID, helicopterLines(page2.helicopters.data(), 6, 18));
    QList<DetailLine> tasks;
    for (int r = 0; r < 13; ++r) {
        const Ics220Task& t = page2.tasks.at(r);
        if (!(t.type.filled() || t.name.filled() || t.mission.filled() || t.from.filled() || t.to.filled()))
            continue;
        tasks << DetailLine{r,
                            {{QStringLiteral("Type"), TextValue(t.type.rtf)},
                             {QStringLiteral("Name"), TextValue(t.name.rtf)},
                             {QStringLiteral("Mission"), TextValue(t.mission.rtf)},
                             {QStringLiteral("FlyFrom"), TextValue(t.from.rtf)},
                             {QStringLiteral("FlyTo"), TextValue(t.to.rtf)}}};
    }
    FitRows(w, {QStringLiteral("220_Task"), QStringLiteral("TaskID"), {}, {}}, formID, tasks);
    w.updateRow(QStringLiteral("ICS220"), QStringLiteral("FormID"), formID,
                {{QStringLiteral("PageNumberB"), TextValue(page2.header.page.rtf)},
                 {QStringLiteral("NumberPagesB"), TextValue(page2.header.numPages.rtf)}});
}

QString DraftCaption(const QString& type, const FormHeader& header, int page) {
    QString caption = QStringLiteral("Form ") + type + QStringLiteral(" - ") + header.opDate.text +
                      QStringLiteral(", ") + header.opPeriod + QString(23, QLatin1Char(' ')) +
                      QStringLiteral("DRAFT");
    if (page > 0) caption += QString(17, QLatin1Char(' ')) + QStringLiteral("Page ") + QString::number(page);
    return caption;
}

} // namespace rusko
