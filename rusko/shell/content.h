#pragma once
// What an ICS editor shows, as plain values: every box as its plain and RTF text, the check
// boxes, the placement of the movable blocks and the master-list links, line by line. The
// storage writes forms from these and never reads a widget; each editor fills its own.

#include <QString>
#include <array>

namespace forms {
class RichTextBox;
}

namespace rusko {

class IcsFormEditor;

// A rich-text box: its plain text (CR LF breaks) and its whole RTF document.
struct RichText {
    QString text;
    QString rtf;
    // A box counts as filled by any character, blanks included.
    bool filled() const { return !text.isEmpty(); }
};
RichText RichOf(const forms::RichTextBox* box);

// The boxes every ICS form has, with the period chooser's text for the caption.
struct FormHeader {
    RichText incidentName;
    RichText datePrepared;
    RichText timePrepared;
    RichText opDate;
    RichText page;
    RichText numPages;
    QString opPeriod;
};
// The header from the editor's date, time, page and period controls and its incident-name box.
FormHeader HeaderOf(const IcsFormEditor& editor, const forms::RichTextBox* incidentName);

// A movable block's place on the canvas, in twips.
struct BlockPlace {
    float top = 0;
    float height = 0;
};

struct Ics202Content {
    FormHeader header;
    RichText objectives, weather, safety, preparedBy, approvedBy;
    BlockPlace weatherPlace, safetyPlace;
    std::array<bool, 15> attachments{};
    // Names of the attachments 8 .. 14.
    std::array<RichText, 7> otherNames;
};

struct Ics203Content {
    FormHeader header;
    std::array<QString, 3> branches; // plain text boxes
    RichText preparedBy;
    std::array<RichText, 67> positions;
    std::array<RichText, 67> names;
};

struct Ics204Resource {
    RichText strike, leader, numPersons, trans, dropOff, pickUp;
    // Key of the resource picked for the line, 0 for none.
    qint32 resourceID = 0;
};

struct Ics204Radio {
    RichText function, rx, tx, tone, system, channel, system2, channel2;
    // The hidden link label: a master frequency id, "-1" for none.
    QString masterLink = QStringLiteral("-1");
};

struct Ics204Content {
    FormHeader header;
    RichText branch, division;
    std::array<RichText, 6> positionTitles;
    std::array<RichText, 6> positionNames;
    RichText controlOps, specialInstructions;
    BlockPlace specialPlace;
    RichText preparedBy, approvedBy;
    QString resTemplate;
    std::array<Ics204Resource, 20> resources;
    std::array<Ics204Radio, 4> radios;
};

struct Ics205Channel {
    RichText cache, channel, function, rx, tx, tone, assignment, remarks;
    QString masterLink = QStringLiteral("-1");
};

struct Ics205Content {
    FormHeader header;
    RichText preparedBy;
    std::array<Ics205Channel, 14> channels;
};

struct Ics206Line {
    RichText medStations, location, ambName, ambAddress, ambPhone, incName, incLocation, hospName,
        hospAddress, air, ground, hospPhone;
    bool paraYes = false, paraNo = false, ambYes = false, ambNo = false, incYes = false, incNo = false,
         heliYes = false, heliNo = false, burnYes = false, burnNo = false;
};

struct Ics206Content {
    FormHeader header;
    RichText medEmerProc, preparedBy, reviewedBy;
    std::array<Ics206Line, 5> lines;
};

struct Ics220Personnel {
    RichText kindCode, name, phone, am, fm;
    QString masterLink = QStringLiteral("-1");
};

struct Ics220Helicopter {
    RichText faa, type, make, base, available, start, remarks;
};

struct Ics220Task {
    RichText type, name, mission, from, to;
};

struct Ics220Page1Content {
    FormHeader header;
    RichText preparedBy, sunrise, sunset, remarks, medevac, tfr;
    std::array<RichText, 8> frequencies;
    std::array<RichText, 4> fixedWing;
    std::array<RichText, 4> fixedWingAvail;
    std::array<Ics220Personnel, 8> personnel;
    // Helicopter rows 0 .. 17.
    std::array<Ics220Helicopter, 18> helicopters;
};

struct Ics220Page2Content {
    FormHeader header;
    // Helicopter rows 18 .. 23.
    std::array<Ics220Helicopter, 6> helicopters;
    std::array<Ics220Task, 13> tasks;
};

} // namespace rusko
