// The pages of the forms 203, 204, 206 and both pages of the ICS 220, made of the recurring
// cells: bands, label cells and field cells of the paper forms' boxes.

#include "platform/forms/twips.h"
#include "rusko/print/htmlparts.h"
#include "rusko/shell/editor.h"

#include <array>
#include <cmath>

namespace rusko {

using namespace html;

namespace {

QString field(const Cell& c, const QString& html) {
    return td(c) + html + QStringLiteral("</TD>");
}
QString body(const Cell& c, const QString& text) {
    return td(c) + kBody + text + QStringLiteral("</FONT></TD>");
}
QString title(const Cell& c, const QString& text) {
    return td(c) + QStringLiteral("<FONT FACE='ARIAL'><B>") + text + QStringLiteral("</B></FONT></TD>");
}
QString row(const QString& cells) {
    return QStringLiteral("<TR>") + cells + QStringLiteral("</TR>");
}
// A band row: the mark, the spaces and the title on the band's shade.
QString band(int colspan, const QString& height, const QString& colour, const QString& text,
             const QString& font = kBody) {
    return row(td(Cell{.colspan = colspan, .height = height, .colour = colour, .rules = kBottom}) + font +
               kNbsp + text + QStringLiteral("</FONT></TD>"));
}
QString checkCell(const Cell& c, const QString& checked) {
    return td(c) + QStringLiteral("<INPUT TYPE='checkbox' ") + checked +
           QStringLiteral(" onClick='return false'></TD>");
}
QString end() {
    return QStringLiteral("</TABLE></TD></TR></TABLE>");
}

// A box's height on the canvas in twips.
int twipsHeight(QWidget* w) {
    const auto placed = forms::placedTwips(w);
    return placed ? placed->height() : forms::pixelsToTwipsY(w->height(), w);
}

const QString kPlainTable = QStringLiteral("<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0>");

} // namespace

HtmlPage Page203(IcsFormEditor& editor) {
    const Reader r(editor);
    HtmlPage page;
    QString& h = page.text;
    h += head(QStringLiteral("203"));
    h += frame(0);
    h += QStringLiteral("<TABLE WIDTH=360 BORDER=0 CELLSPACING=0 CELLPADDING=0 BORDERCOLOR=BLACK "
                        "STYLE=BORDER-COLLAPSE: collapse>");
    h += row(title({.colspan = 2, .height = "25", .align = "CENTER", .rules = kBottom},
                   QStringLiteral("ORGANIZATION ASSIGNMENT LIST")));
    h += row(labelCell({.colspan = 2}, QStringLiteral("&nbsp; 1. Incident Name")));
    h += row(
        field({.colspan = 2, .align = "CENTER", .rules = kBottom}, r.rtf(QStringLiteral("rtfIncidentName"))));
    h += row(labelCell({.width = "160", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp; 2. Date Prepared")) +
             labelCell({.width = "200", .align = "LEFT", .valign = "TOP"},
                       QStringLiteral("&nbsp; 3. Time Prepared")));
    h += row(field({.align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfDateP"))) +
             field({.align = "CENTER", .rules = kBottom}, r.rtf(QStringLiteral("rtfTimeP"))));
    const QString op = r.colour(QStringLiteral("picOpPeriod"));
    h += row(labelCell({.colspan = 2, .align = "LEFT", .valign = "TOP", .colour = op},
                       QStringLiteral("&nbsp; 4. Operational Period")));
    h += row(field({.colspan = 2, .align = "CENTER", .colour = op, .rules = kBottom},
                   r.rtf(QStringLiteral("rtfOpDate"))));
    h += row(body({.height = "21", .align = "CENTER", .rules = kFull}, QStringLiteral("Position")) +
             body({.height = "21", .align = "CENTER", .rules = kBottom}, QStringLiteral("Name")));

    struct Section {
        const char* mark;
        int spaces;
        const char* title;
        QString colour;
        int first, last;
    };
    auto positions = [&r](int first, int last, const QString& positionWidth,
                          const QString& nameWidth) -> QString {
        QString rows;
        for (int i = first; i <= last; ++i)
            rows += row(field({.width = positionWidth, .height = "21", .rules = kFull},
                              r.rtf(QStringLiteral("rtfPosition"), i)) +
                        field({.width = nameWidth, .height = "21", .rules = kBottom},
                              r.rtf(QStringLiteral("rtfName"), i)));
        return rows;
    };
    auto section = [&](const Section& s, const QString& positionWidth = {},
                       const QString& nameWidth = {}) -> QString {
        return band(2, QStringLiteral("21"), s.colour,
                    QLatin1String(s.mark) + nbsp(s.spaces) + QLatin1String(s.title)) +
               positions(s.first, s.last, positionWidth, nameWidth);
    };
    h += section({"5.", 20, "Incident Commander and Staff", r.colour(QStringLiteral("lbl5")), 0, 4});
    h += band(2, QStringLiteral("21"), r.colour(QStringLiteral("lbl6")),
              QStringLiteral("6.") + nbsp(25) + QStringLiteral("Agency Representative"));
    h += row(body({.height = "21", .align = "CENTER", .rules = kFull}, QStringLiteral("Agency")) +
             body({.height = "21", .rules = kBottom}, QStringLiteral("&nbsp;Name")));
    h += positions(5, 9, {}, {});
    h += section({"7.", 29, "Planning Section", r.colour(QStringLiteral("lbl7")), 10, 22});
    h += section({"8.", 29, "Logistics Section", r.colour(QStringLiteral("lbl8")), 23, 30});
    h += row(field({.rules = kRight}, r.rtf(QStringLiteral("rtfPosition"), 31)) +
             field({}, r.rtf(QStringLiteral("rtfName"), 31)));
    h += QStringLiteral("</TABLE></TD><TD>") + kCollapse;
    const QString p = QStringLiteral("174"), n = QStringLiteral("186");
    h += section({"9.", 28, "Operations Section", r.colour(QStringLiteral("lbl9")), 32, 33}, p, n);
    h += section({"a.", 23, "Branch I - Division/Groups", r.colour(QStringLiteral("txtBranch(0)")), 34, 40},
                 p, n);
    h += section({"b.", 23, "Branch II - Division/Groups", r.colour(QStringLiteral("txtBranch(1)")), 41, 47},
                 p, n);
    h += section({"c.", 22, "Branch III - Division/Groups", r.colour(QStringLiteral("txtBranch(2)")), 48, 54},
                 p, n);
    h += section({"d.", 25, "Air Operations Branch", r.colour(QStringLiteral("lblD")), 55, 60}, p, n);
    h += section({"10.", 28, "Finance Section", r.colour(QStringLiteral("lbl10")), 61, 66}, p, n);
    h += row(labelCell({.colspan = 2, .width = "360", .height = "19"},
                       QStringLiteral("&nbsp; Prepared by (Resource Unit Leader)")));
    h += row(field({.colspan = 2, .width = "360", .height = "30"},
                   kNbsp + r.rtf(QStringLiteral("rtfPreparedBy"))));
    h += end();
    h += bottomLine(r, QStringLiteral("ICS 203"), kPlainTable, QStringLiteral("240"), QStringLiteral("240"),
                    QStringLiteral("240"));
    return finishPage(page, r, QStringLiteral("203"), 1);
}

HtmlPage Page204(IcsFormEditor& editor) {
    const Reader r(editor);
    HtmlPage page;
    QString& h = page.text;
    h += head(QStringLiteral("204"));
    h += frame(765);
    const QString op = r.colour(QStringLiteral("picOpPeriod"));
    h += kCollapseQuoted;
    h += row(title({.rowspan = 2,
                    .width = "293",
                    .height = "30",
                    .align = "CENTER",
                    .valign = "CENTER",
                    .rules = kFull},
                   QStringLiteral("Division Assignment List")) +
             labelCell({.width = "234", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp; 1. Branch")) +
             labelCell({.width = "234", .align = "LEFT", .valign = "TOP"},
                       QStringLiteral("&nbsp; 2. Division/Group")));
    h += row(field({.align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfBranch"))) +
             field({.align = "CENTER", .rules = kBottom}, r.rtf(QStringLiteral("rtfDiv"))));
    h += row(labelCell({.align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp; 3. Incident Name")) +
             labelCell({.colspan = 2, .align = "LEFT", .valign = "TOP", .colour = op},
                       QStringLiteral("&nbsp; 4. Operational Period")));
    h += row(field({.align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfIncidentName"))) +
             field({.colspan = 2, .align = "CENTER", .colour = op, .rules = kBottom},
                   r.rtf(QStringLiteral("rtfOpDate"))));
    h += QStringLiteral("</TABLE>");

    const QString resources = r.colour(QStringLiteral("lblResourcesAssigned"));
    h += kCollapseQuoted;
    h += band(4, QStringLiteral("19"), r.colour(QStringLiteral("lblOperationsPersonnel")),
              QStringLiteral("5.") + nbsp(75) + QStringLiteral("Operations Personnel"));
    for (int i = 0; i < 6; i += 2)
        h += row(
            field({.width = "137", .align = "LEFT", .rules = kFull}, r.rtf(QStringLiteral("rtfPos"), i)) +
            field({.width = "243", .align = "LEFT", .rules = kFull}, r.rtf(QStringLiteral("rtfName"), i)) +
            field({.width = "137", .align = "LEFT", .rules = kFull}, r.rtf(QStringLiteral("rtfPos"), i + 1)) +
            field({.width = "244", .align = "LEFT", .rules = kBottom},
                  r.rtf(QStringLiteral("rtfName"), i + 1)));
    h += band(4, QStringLiteral("19"), resources,
              QStringLiteral("6.") + nbsp(63) + QStringLiteral("Resources Assigned this Period"));
    h += QStringLiteral("</TABLE>");

    h += kCollapseQuoted;
    const std::array<std::pair<const char*, const char*>, 6> heads = {{{"258", "Strike Team/Task Force/"},
                                                                       {"169", "Leader"},
                                                                       {"37", "Number Of"},
                                                                       {"37", "Trans."},
                                                                       {"130", "Drop Off PT./Time"},
                                                                       {"130", "Pick Up PT./Time"}}};
    QString cells;
    for (size_t i = 0; i < heads.size(); ++i)
        cells += labelCell({.width = QLatin1String(heads[i].first),
                            .align = "CENTER",
                            .rules = i + 1 < heads.size() ? kRight : QString()},
                           QLatin1String(heads[i].second));
    h += row(cells);
    cells.clear();
    const std::array<const char*, 6> second = {
        "Resource Designator", "&nbsp;", "Pers.", "Y/N", "&nbsp;", "&nbsp;"};
    for (size_t i = 0; i < second.size(); ++i)
        cells +=
            labelCell({.align = "CENTER", .valign = "TOP", .rules = i + 1 < second.size() ? kFull : kBottom},
                      QLatin1String(second[i]));
    h += row(cells);
    for (int i = 0; i < 20; ++i)
        h += row(field({.rules = kFull}, r.rtf(QStringLiteral("rtfStrike"), i)) +
                 field({.valign = "TOP", .rules = kFull}, r.rtf(QStringLiteral("rtfLeader"), i)) +
                 field({.align = "RIGHT", .rules = kFull}, r.rtf(QStringLiteral("rtfNumP"), i)) +
                 field({.align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfTrans"), i)) +
                 field({.align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfDropOff"), i)) +
                 field({.align = "CENTER", .valign = "TOP", .rules = kBottom},
                       r.rtf(QStringLiteral("rtfPickUp"), i)));
    // The two large boxes at the heights the editor gives them, in 15-twip units.
    const int control = twipsHeight(r.control(QStringLiteral("rtfControlOps")));
    const int special = twipsHeight(r.control(QStringLiteral("rtfSpecialInstructions")));
    h += row(field({.colspan = 6,
                    .height = QString::number(std::lround(control / 15.0)),
                    .valign = "TOP",
                    .rules = kBottom},
                   r.rtf(QStringLiteral("rtfControlOps"))));
    h += row(field({.colspan = 6,
                    .height = QString::number(static_cast<float>(special / 15.0)),
                    .valign = "TOP",
                    .rules = kBottom},
                   r.rtf(QStringLiteral("rtfSpecialInstructions"))));
    h += band(6, QStringLiteral("19"), resources,
              QStringLiteral("9.") + nbsp(60) + QStringLiteral("Division/Group Communications Summary"));
    h += QStringLiteral("</TABLE>");

    h += kCollapseQuoted;
    cells = labelCell(
        {.width = "95", .align = "CENTER", .colour = r.colour(QStringLiteral("lblFunction")), .rules = kFull},
        QStringLiteral("Function"));
    const std::array<const char*, 7> radio = {"Frequency - RX", "Frequency - TX", "Tone",   "System",
                                              "Channel",        "System",         "Channel"};
    for (size_t i = 0; i < radio.size(); ++i)
        cells += labelCell({.width = i + 1 < radio.size() ? "95" : "96",
                            .align = "CENTER",
                            .rules = i + 1 < radio.size() ? kFull : kBottom},
                           QLatin1String(radio[i]));
    h += row(cells);
    for (int i = 0; i < 4; ++i) {
        cells = field({.colour = r.colour(QStringLiteral("rtfFunction"), i), .rules = kFull},
                      r.rtf(QStringLiteral("rtfFunction"), i));
        for (const char* name : {"rtfRX", "rtfTX", "rtfTone", "rtfSystem", "rtfChannel", "rtfSystem2"})
            cells += field({.align = "CENTER", .rules = kFull}, r.rtf(QLatin1String(name), i));
        cells += field({.align = "CENTER", .rules = kBottom}, r.rtf(QStringLiteral("rtfChannel2"), i));
        h += row(cells);
    }
    h += QStringLiteral("</TABLE>");

    h += kCollapseQuoted;
    h += row(labelCell({.width = "255", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp; Prepared By (Resource Unit Leader)")) +
             labelCell({.width = "256", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp; Approved By (Planning Section Chief)")) +
             labelCell({.width = "125", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp; Date Prepared")) +
             labelCell({.width = "125", .align = "LEFT", .valign = "TOP"},
                       QStringLiteral("&nbsp; Time Prepared")));
    h += row(field({.align = "LEFT", .rules = kRight}, r.rtf(QStringLiteral("rtfPreparedBy"))) +
             field({.align = "LEFT", .rules = kRight}, r.rtf(QStringLiteral("rtfApprovedBy"))) +
             field({.align = "CENTER", .rules = kRight}, r.rtf(QStringLiteral("rtfDateP"))) +
             field({.align = "CENTER"}, r.rtf(QStringLiteral("rtfTimeP"))));
    h += end();
    h += bottomLine(r, QStringLiteral("ICS 204"),
                    QStringLiteral("<TABLE WIDTH=765 BORDER=0 CELLSPACING=0 CELLPADDING=0>"),
                    QStringLiteral("33%"), QStringLiteral("253"), QStringLiteral("33%"));
    return finishPage(page, r, QStringLiteral("204"), 1);
}

HtmlPage Page206(IcsFormEditor& editor) {
    const Reader r(editor);
    HtmlPage page;
    QString& h = page.text;
    h += head(QStringLiteral("206"));
    h += frame(730);
    const QString op = r.colour(QStringLiteral("picOpPeriod"));
    h += kCollapse;
    h += row(title({.rowspan = 2,
                    .width = "122",
                    .height = "32",
                    .align = "CENTER",
                    .valign = "CENTER",
                    .rules = kFull},
                   QStringLiteral("Medical Plan")) +
             labelCell({.width = "239", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp; 1. Incident Name")) +
             labelCell({.width = "365", .align = "LEFT", .valign = "TOP", .colour = op},
                       QStringLiteral("&nbsp; 2. Operational Period")));
    h += row(field({.align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfIncidentName"))) +
             field({.align = "CENTER", .colour = op, .rules = kBottom}, r.rtf(QStringLiteral("rtfOpDate"))));
    h += band(3, QStringLiteral("20"), r.colour(QStringLiteral("lblMedAidStation")),
              QStringLiteral("3.") + nbsp(67) + QStringLiteral("Incident Medical Aid Station"));
    h += QStringLiteral("</TABLE>");

    const QString paramedics = labelCell({.colspan = 2, .width = "64", .align = "CENTER", .rules = kBottom},
                                         QStringLiteral("Paramedics"));
    const QString yesNo =
        row(labelCell({.width = "32", .align = "CENTER", .rules = kFull}, QStringLiteral("Yes")) +
            labelCell({.width = "32", .align = "CENTER", .rules = kBottom}, QStringLiteral("No")));
    auto checks = [&r](const char* yes, const char* no, int i) -> QString {
        return checkCell({.align = "CENTER", .rules = kFull}, r.checked(QLatin1String(yes), i)) +
               checkCell({.align = "CENTER", .rules = kBottom}, r.checked(QLatin1String(no), i));
    };

    h += kCollapse;
    h += row(labelCell({.rowspan = 2, .width = "248", .height = "30", .valign = "CENTER", .rules = kFull},
                       QStringLiteral("&nbsp;&nbsp;Medical Aid Stations")) +
             labelCell({.rowspan = 2, .width = "414", .valign = "CENTER", .rules = kFull},
                       QStringLiteral("&nbsp;&nbsp;Location")) +
             paramedics);
    h += yesNo;
    for (int i = 0; i < 5; ++i)
        h += row(field({.height = "19", .rules = kFull}, r.rtf(QStringLiteral("rtfMedStations"), i)) +
                 field({.rules = kFull}, r.rtf(QStringLiteral("rtfLocation"), i)) +
                 checks("chkParaYes", "chkParaNo", i));
    h += band(4, QStringLiteral("20"), r.colour(QStringLiteral("lblTransportation")),
              QStringLiteral("4.") + nbsp(76) + QStringLiteral("Transportation"));
    h += band(4, QStringLiteral("20"), r.colour(QStringLiteral("lblA")),
              QStringLiteral("A.") + nbsp(71) + QStringLiteral("Ambulance Services"));
    h += QStringLiteral("</TABLE>");

    h += kCollapse;
    h +=
        row(labelCell({.rowspan = 2, .width = "238", .height = "30", .rules = kFull},
                      QStringLiteral("&nbsp;&nbsp;Name")) +
            labelCell({.rowspan = 2, .width = "324", .rules = kFull}, QStringLiteral("&nbsp;&nbsp;Address")) +
            labelCell({.rowspan = 2, .width = "100", .rules = kFull}, QStringLiteral("&nbsp;&nbsp;Phone")) +
            paramedics);
    h += yesNo;
    for (int i = 0; i < 5; ++i)
        h += row(field({.height = "19", .rules = kFull}, r.rtf(QStringLiteral("rtfAmbName"), i)) +
                 field({.rules = kFull}, r.rtf(QStringLiteral("rtfAmbAddress"), i)) +
                 field({.rules = kFull}, r.rtf(QStringLiteral("rtfAmbPhone"), i)) +
                 checks("chkAmbYes", "chkAmbNo", i));
    h += band(5, QStringLiteral("20"), r.colour(QStringLiteral("lblB")),
              QStringLiteral("B.") + nbsp(71) + QStringLiteral("Incident Ambulances"));
    h += QStringLiteral("</TABLE>");

    h += kCollapse;
    h += row(
        labelCell({.rowspan = 2, .width = "238", .height = "30", .rules = kFull},
                  QStringLiteral("&nbsp;&nbsp;Name")) +
        labelCell({.rowspan = 2, .width = "424", .rules = kFull}, QStringLiteral("&nbsp;&nbsp;Location")) +
        paramedics);
    h += yesNo;
    for (int i = 0; i < 5; ++i)
        h += row(field({.height = "19", .rules = kFull}, r.rtf(QStringLiteral("rtfIncName"), i)) +
                 field({.rules = kFull}, r.rtf(QStringLiteral("rtfIncLocation"), i)) +
                 checks("chkIncYes", "chkIncNo", i));
    h += band(4, QStringLiteral("20"), r.colour(QStringLiteral("lblHospitals")),
              QStringLiteral("5.") + nbsp(80) + QStringLiteral("Hospitals"));
    h += QStringLiteral("</TABLE>");

    h += kCollapse;
    h += row(labelCell({.rowspan = 2, .width = "166", .height = "30", .valign = "CENTER", .rules = kFull},
                       QStringLiteral("&nbsp;&nbsp;Name")) +
             labelCell({.rowspan = 2, .width = "254", .valign = "CENTER", .rules = kFull},
                       QStringLiteral("&nbsp;&nbsp;Address/Latitude/Longitude")) +
             labelCell({.colspan = 2, .width = "78", .align = "CENTER", .rules = kFull},
                       QStringLiteral("Travel Time")) +
             labelCell({.rowspan = 2, .width = "100", .align = "CENTER", .valign = "CENTER", .rules = kFull},
                       QStringLiteral("Phone/Frequency")) +
             labelCell({.colspan = 2, .width = "64", .align = "CENTER", .rules = kFull},
                       QStringLiteral("Helipad")) +
             labelCell({.colspan = 2, .width = "64", .align = "CENTER", .rules = kBottom},
                       QStringLiteral("Burn Center")));
    h += row(labelCell({.width = "39", .align = "CENTER", .valign = "TOP", .rules = kFull},
                       QStringLiteral("Air")) +
             labelCell({.width = "39", .align = "CENTER", .valign = "TOP", .rules = kFull},
                       QStringLiteral("Ground")) +
             labelCell({.width = "32", .align = "CENTER", .rules = kFull}, QStringLiteral("Yes")) +
             labelCell({.width = "32", .align = "CENTER", .rules = kFull}, QStringLiteral("No")) +
             labelCell({.width = "32", .align = "CENTER", .rules = kFull}, QStringLiteral("Yes")) +
             labelCell({.width = "32", .align = "CENTER", .rules = kBottom}, QStringLiteral("No")));
    for (int i = 0; i < 5; ++i) {
        QString cells =
            field({.height = "38", .valign = "TOP", .rules = kFull}, r.rtf(QStringLiteral("rtfHospName"), i));
        for (const char* name : {"rtfHospAddress", "rtfAir", "rtfGround", "rtfHospPhone"})
            cells += field({.valign = "TOP", .rules = kFull}, r.rtf(QLatin1String(name), i));
        for (const char* name : {"chkHeliYes", "chkHeliNo", "chkBurnYes"})
            cells += checkCell({.align = "CENTER", .valign = "TOP", .rules = kFull},
                               r.checked(QLatin1String(name), i));
        cells += checkCell({.align = "CENTER", .valign = "TOP", .rules = kBottom},
                           r.checked(QStringLiteral("chkBurnNo"), i));
        h += row(cells);
    }
    h += band(9, QStringLiteral("20"), r.colour(QStringLiteral("lblMedEmerProc")),
              QStringLiteral("6.") + nbsp(64) + QStringLiteral("Medical Emergency Procedures"));
    h += row(field({.colspan = 9, .height = "97", .valign = "TOP", .rules = kBottom},
                   r.rtf(QStringLiteral("rtfMedEmerProc"))));
    h += QStringLiteral("</TABLE>");

    h += kCollapse;
    h += row(labelCell({.width = "253", .height = "13", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp;7. Prepared by (Medical Unit Leader)")) +
             labelCell({.width = "253", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp;8. Reviewed by (Safety Officer)")) +
             labelCell({.width = "110", .align = "LEFT", .valign = "TOP", .rules = kRight},
                       QStringLiteral("&nbsp;9. Date Prepared")) +
             labelCell({.width = "110", .align = "LEFT", .valign = "TOP"},
                       QStringLiteral("&nbsp;10. Time Prepared")));
    h += row(field({.height = "13", .align = "LEFT", .rules = kRight},
                   kNbsp + r.rtf(QStringLiteral("rtfPreparedby"))) +
             field({.align = "LEFT", .rules = kRight}, kNbsp + r.rtf(QStringLiteral("rtfReviewedby"))) +
             field({.align = "CENTER", .rules = kRight}, r.rtf(QStringLiteral("rtfDateP"))) +
             field({.align = "CENTER"}, r.rtf(QStringLiteral("rtfTimeP"))));
    h += end();
    h += bottomLine(r, QStringLiteral("ICS 206"), kPlainTable, QStringLiteral("240"), QStringLiteral("240"),
                    QStringLiteral("244"));
    return finishPage(page, r, QStringLiteral("206"), 1);
}

namespace {

// The header band of both ICS 220 pages, from page 1.
QString header220(const Reader& r) {
    return kCollapse +
           row(title({.rowspan = 2,
                      .width = "292",
                      .height = "30",
                      .align = "CENTER",
                      .valign = "CENTER",
                      .rules = kFull},
                     QStringLiteral("Air Operations Summary")) +
               labelCell({.width = "436", .align = "LEFT", .valign = "TOP", .rules = kRight},
                         QStringLiteral("&nbsp;Prepared by")) +
               labelCell({.width = "125", .align = "LEFT", .valign = "TOP", .rules = kRight},
                         QStringLiteral("&nbsp;Date Prepared")) +
               labelCell({.width = "125", .align = "LEFT", .valign = "TOP"},
                         QStringLiteral("&nbsp;Time Prepared"))) +
           row(field({.align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfPreparedBy"))) +
               field({.align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfDateP"))) +
               field({.align = "CENTER", .rules = kBottom}, r.rtf(QStringLiteral("rtfTimeP")))) +
           QStringLiteral("</TABLE>");
}

// The incident band: the label's shade from labelShade, the rest from page 1.
QString incident220(const Reader& page1, const QString& labelShade, const QString& opWidth,
                    const QString& sunWidth) {
    return kCollapse +
           row(labelCell({.width = "364", .height = "15", .align = "LEFT", .valign = "TOP", .rules = kRight},
                         QStringLiteral("&nbsp; 1. Incident Name")) +
               labelCell({.width = opWidth, .valign = "TOP", .colour = labelShade, .rules = kRight},
                         QStringLiteral("&nbsp;2. Operational Period")) +
               labelCell({.width = sunWidth, .align = "LEFT", .valign = "TOP", .rules = kRight},
                         QStringLiteral("&nbsp;Sunrise")) +
               labelCell({.width = sunWidth, .align = "LEFT", .valign = "TOP"},
                         QStringLiteral("&nbsp;Sunset"))) +
           row(field({.align = "CENTER", .rules = kFull}, page1.rtf(QStringLiteral("rtfIncidentName"))) +
               field(
                   {.align = "CENTER", .colour = page1.colour(QStringLiteral("picOpPeriod")), .rules = kFull},
                   page1.rtf(QStringLiteral("rtfOpDate"))) +
               field({.align = "CENTER", .rules = kFull}, page1.rtf(QStringLiteral("rtfSunrise"))) +
               field({.align = "CENTER", .rules = kBottom}, page1.rtf(QStringLiteral("rtfSunset")))) +
           QStringLiteral("</TABLE>");
}

// The helicopter heads, two groups.
QString helicopterHeads() {
    QString cells;
    for (int group = 0; group < 2; ++group) {
        cells +=
            labelCell({.width = "84", .height = group == 0 ? "30" : "", .align = "CENTER", .rules = kFull},
                      QStringLiteral("FAA N#"));
        cells += labelCell({.width = "27", .rules = kFull}, QStringLiteral("&nbsp;&nbsp;Ty"));
        cells += labelCell({.width = "90", .rules = kFull}, QStringLiteral("&nbsp;&nbsp;MAKE/MODEL"));
        cells += labelCell({.width = "72", .align = "CENTER", .rules = kFull}, QStringLiteral("BASE"));
        cells += labelCell({.width = "43", .rules = kFull}, QStringLiteral("&nbsp;&nbsp;AVAIL"));
        cells += labelCell({.width = "49", .rules = kFull}, QStringLiteral("&nbsp;&nbsp;START"));
        cells += labelCell({.width = "118", .align = "CENTER", .rules = group == 0 ? kDivider : kBottom},
                           QStringLiteral("REMARKS"));
    }
    return row(cells);
}

// One helicopter row: i on the left, i + 1 on the right; with widths on page 2.
QString helicopterRow(const Reader& r, int i, bool widths) {
    QString cells;
    auto w = [widths](const char* width) { return widths ? QString::fromLatin1(width) : QString(); };
    for (int group = 0; group < 2; ++group) {
        const int k = i + group;
        cells +=
            field({.width = w("84"), .height = group == 0 ? "22" : "", .align = "CENTER", .rules = kFull},
                  r.rtf(QStringLiteral("rtfFAA"), k));
        cells += field({.width = w("27"), .rules = kFull}, r.rtf(QStringLiteral("rtfTy"), k));
        cells += field({.width = w("90"), .rules = kFull}, r.rtf(QStringLiteral("rtfMake"), k));
        cells +=
            field({.width = w("72"), .align = "CENTER", .rules = kFull}, r.rtf(QStringLiteral("rtfBase"), k));
        cells += field({.width = w("43"), .rules = kFull}, r.rtf(QStringLiteral("rtfAvailable"), k));
        cells += field({.width = w("49"), .rules = kFull}, r.rtf(QStringLiteral("rtfStart"), k));
        cells += field({.width = w("118"), .align = "CENTER", .rules = group == 0 ? kDivider : kBottom},
                       r.rtf(QStringLiteral("rtfRem"), k));
    }
    return row(cells);
}

QString bottom220(const Reader& r) {
    return bottomLine(r, QStringLiteral("ICS 220"), kPlainTable, QStringLiteral("327"), QStringLiteral("327"),
                      QStringLiteral("327"));
}

} // namespace

HtmlPage Page220(IcsFormEditor& page1) {
    const Reader r(page1);
    HtmlPage page;
    QString& h = page.text;
    h += head(QStringLiteral("220"));
    h += frame(982);
    h += header220(r);
    const QString op = r.colour(QStringLiteral("picOpPeriod"));
    h += incident220(r, op, QStringLiteral("366"), QStringLiteral("125"));

    const QString medevac = r.colour(QStringLiteral("lblMedevac"));
    auto sectionTitle = [](int number, const char* text) -> QString {
        return QStringLiteral("&nbsp;") + QString::number(number) + QStringLiteral(".&nbsp;") +
               QLatin1String(text);
    };
    h += kCollapse;
    h += row(labelCell({.height = "19", .colour = r.colour(QStringLiteral("lblRemarks")), .rules = kFull},
                       sectionTitle(
                           3, "REMARKS (Safety Notes, Hazards, Air Operations Special Equipment, etc.):")) +
             labelCell({.colour = medevac, .rules = kFull}, sectionTitle(4, "MEDEVAC AIRCRAFT:")) +
             labelCell({.colour = medevac, .rules = kBottom}, sectionTitle(5, "TFR:")));
    h += row(field({.width = "612", .height = "123", .valign = "TOP", .rules = kFull},
                   r.rtf(QStringLiteral("rtfRemarks"))) +
             field({.width = "177", .valign = "TOP", .rules = kFull}, r.rtf(QStringLiteral("rtfMedevac"))) +
             field({.width = "190", .valign = "TOP", .rules = kBottom}, r.rtf(QStringLiteral("rtfTFR"))));
    h += QStringLiteral("</TABLE>");

    h += QStringLiteral("<TABLE WIDTH=978 BORDER=0 CELLSPACING=0 CELLPADDING=0 BORDERCOLOR=BLACK "
                        "STYLE=BORDER-COLLAPSE: collapse>");
    h += row(labelCell({.colspan = 2,
                        .height = "19",
                        .colour = r.colour(QStringLiteral("lblPersonnel")),
                        .rules = kFull},
                       sectionTitle(6, "PERSONNEL")) +
             labelCell({.colour = r.colour(QStringLiteral("lblPhone")), .rules = kFull},
                       QStringLiteral("&nbsp;Phone #")) +
             labelCell({.colour = r.colour(QStringLiteral("lblFrequency")), .rules = kFull},
                       sectionTitle(7, "FREQUENCY")) +
             labelCell({.colour = r.colour(QStringLiteral("lblAM")), .rules = kFull},
                       QStringLiteral("&nbsp;AM/RX")) +
             labelCell({.colour = r.colour(QStringLiteral("lblFM")), .rules = kFull},
                       QStringLiteral("&nbsp;FM/TX")) +
             labelCell({.colour = r.colour(QStringLiteral("lblFixedWing")), .rules = kFull},
                       sectionTitle(8, "FIXED-WING")) +
             labelCell({.colour = r.colour(QStringLiteral("lblAvail")), .rules = kBottom},
                       QStringLiteral("&nbsp;# Avail/Type/Make-Model/FAA#/Base(s)")));
    for (int i = 0; i < 8; ++i) {
        auto w = [i](const char* width) { return i == 0 ? QString::fromLatin1(width) : QString(); };
        QString cells =
            field({.width = w("60"), .height = "22", .rules = kFull}, r.rtf(QStringLiteral("rtfKC"), i)) +
            field({.width = w("154"), .rules = kFull}, r.rtf(QStringLiteral("rtfName"), i)) +
            field({.width = w("102"), .rules = kFull}, r.rtf(QStringLiteral("rtfPhone"), i)) +
            field({.width = w("155"), .rules = kFull}, kNbsp + r.rtf(QStringLiteral("rtfFrequency"), i)) +
            field({.width = w("73"), .rules = kFull}, r.rtf(QStringLiteral("rtfAM"), i)) +
            field({.width = w("74"), .rules = kFull}, r.rtf(QStringLiteral("rtfFM"), i));
        if (i % 2 == 0)
            cells += field({.rowspan = 2, .width = w("110"), .valign = "TOP", .rules = kFull},
                           kNbsp + r.rtf(QStringLiteral("rtfFixedWing"), i / 2)) +
                     field({.rowspan = 2, .width = w("243"), .valign = "TOP", .rules = kBottom},
                           kNbsp + r.rtf(QStringLiteral("rtfAvail"), i / 2));
        h += row(cells);
    }
    h += row(labelCell({.colspan = 8,
                        .height = "19",
                        .colour = r.colour(QStringLiteral("lblHelicopters")),
                        .rules = kBottom},
                       sectionTitle(9, "HELICOPTERS (Use additional Sheets As Necessary)")));
    h += QStringLiteral("</TABLE>");

    h += kCollapse + helicopterHeads();
    for (int i = 0; i < 18; i += 2)
        h += helicopterRow(r, i, false);
    h += end();
    h += bottom220(r);
    return finishPage(page, r, QStringLiteral("220"), 2);
}

HtmlPage Page220B(IcsFormEditor& page2, IcsFormEditor& page1) {
    const Reader r(page2), r1(page1);
    HtmlPage page;
    QString& h = page.text;
    h += head(QStringLiteral("220"));
    h += frame(982);
    h += header220(r1);
    h += incident220(r1, r.colour(QStringLiteral("picOpPeriod")), QStringLiteral("364"),
                     QStringLiteral("126"));

    h += kCollapse;
    h += band(14, QStringLiteral("19"), r.colour(QStringLiteral("lblHelicopters")),
              QStringLiteral("9.&nbsp;HELICOPTERS (Continued)"), kLabel);
    h += helicopterHeads();
    for (int i = 18; i < 24; i += 2)
        h += helicopterRow(r, i, true);
    h += QStringLiteral("</TABLE>");

    h += kCollapse;
    h += band(5, QStringLiteral("19"), r.colour(QStringLiteral("lblTask")),
              QStringLiteral("10.&nbsp;TASK/MISSION/ASSIGNMENT (Type/Function Includes: Air Tactical,") +
                  QStringLiteral(" Retardant, Recon, Personnel Transport, Water Dropping, S&R, etc.)"),
              kLabel);
    h += row(labelCell({.rowspan = 2,
                        .width = "176",
                        .height = "30",
                        .align = "CENTER",
                        .valign = "CENTER",
                        .rules = kFull},
                       QStringLiteral("TYPE/FUNCTION")) +
             labelCell({.width = "549", .align = "CENTER", .valign = "BOTTOM", .rules = kRight},
                       QStringLiteral("NAME OF PERSONNEL OR CARGO (if applicable) OR")) +
             labelCell({.width = "65", .align = "CENTER", .valign = "BOTTOM", .rules = kRight},
                       QStringLiteral("MISSION")) +
             labelCell({.width = "102", .align = "CENTER", .valign = "BOTTOM", .rules = kRight},
                       QStringLiteral("FLY")) +
             labelCell({.width = "90", .align = "CENTER", .valign = "BOTTOM"}, QStringLiteral("FLY")));
    h += row(labelCell({.align = "CENTER", .valign = "TOP", .rules = kFull},
                       QStringLiteral("INSTRUCTIONS FOR TACTICAL AIRCRAFT")) +
             labelCell({.align = "CENTER", .valign = "TOP", .rules = kFull}, QStringLiteral("START")) +
             labelCell({.align = "CENTER", .valign = "TOP", .rules = kFull}, QStringLiteral("FROM")) +
             labelCell({.align = "CENTER", .valign = "TOP", .rules = kBottom}, QStringLiteral("TO")));
    // One row per task box the editor has.
    for (int i = 0; r.has(QStringLiteral("rtfType"), i); ++i)
        h += row(
            field({.height = "34", .valign = "TOP", .rules = kFull}, r.rtf(QStringLiteral("rtfType"), i)) +
            field({.valign = "TOP", .rules = kFull}, r.rtf(QStringLiteral("rtfName"), i)) +
            field({.valign = "TOP", .rules = kFull}, r.rtf(QStringLiteral("rtfMission"), i)) +
            field({.valign = "TOP", .rules = kFull}, r.rtf(QStringLiteral("rtfFrom"), i)) +
            field({.valign = "TOP", .rules = kBottom}, r.rtf(QStringLiteral("rtfTo"), i)));
    h += end();
    h += bottom220(r);
    return finishPage(page, r, QStringLiteral("220"), 2);
}

} // namespace rusko
