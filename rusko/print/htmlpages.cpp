// The portrait pages of the forms 202 and 205, whose every piece of markup is fixed.

#include "rusko/print/htmlparts.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/state.h"

#include <QLabel>

#include <array>

namespace rusko {

using namespace html;

namespace {

const QString kFullClose = QStringLiteral("STYLE='BORDER-BOTTOM-STYLE: solid; BORDER-BOTTOM-WIDTH: 1; "
                                          "BORDER-RIGHT-STYLE: solid; BORDER-RIGHT-WIDTH: 1'>");
const QString kBottomClose = QStringLiteral("STYLE='BORDER-BOTTOM-STYLE: solid; BORDER-BOTTOM-WIDTH: 1'>");

// The attachments band's caption after its first ".", each leading run up to a double blank
// dropped.
QString attachmentsRest(const QString& caption) {
    QString rest = caption.mid(caption.indexOf(QLatin1Char('.')) + 1);
    for (qsizetype at; (at = rest.indexOf(QLatin1String("  "))) >= 0;)
        rest = rest.mid(at + 2);
    return rest;
}

} // namespace

HtmlPage Page202(IcsFormEditor& editor) {
    const Reader r(editor);
    HtmlPage page;
    QString& h = page.text;
    h += head(QStringLiteral("202"));
    h += frame(732) + kCollapse;
    h += QStringLiteral("<TR><TD ROWSPAN=2 WIDTH=270 HEIGHT=50 ALIGN=CENTER VALIGN=CENTER ") + kFullClose +
         QStringLiteral("<FONT FACE='Arial'><B>Incident Objectives</B></FONT></TD>");
    h += QStringLiteral("<TD WIDTH=235 ALIGN=LEFT VALIGN=TOP ") + kRight + QLatin1Char('>') +
         QStringLiteral("<FONT FACE='ARIAL' FONT SIZE='1'>&nbsp; 1. Incident Name</FONT></TD>");
    h += QStringLiteral("<TD WIDTH=111 ALIGN=LEFT VALIGN=TOP ") + kRight + QLatin1Char('>') +
         QStringLiteral("<FONT FACE='ARIAL' FONT SIZE='1'>&nbsp; 2. Date Prepared</FONT></TD>");
    h += QStringLiteral("<TD WIDTH=111 ALIGN=LEFT VALIGN=TOP><FONT FACE='ARIAL' FONT SIZE='1'>&nbsp; 3. Time "
                        "Prepared</FONT></TD></TR>");
    h += QStringLiteral("<TR><TD ALIGN=CENTER ") + kFullClose + r.rtf(QStringLiteral("rtfIncidentName")) +
         QStringLiteral("</TD>");
    h += QStringLiteral("<TD ALIGN=CENTER ") + kFullClose + r.rtf(QStringLiteral("rtfDateP")) +
         QStringLiteral("</TD>");
    h += QStringLiteral("<TD ALIGN=CENTER ") + kBottomClose + r.rtf(QStringLiteral("rtfTimeP")) +
         QStringLiteral("</TD></TR></TABLE>");

    const QString op = r.colour(QStringLiteral("picOpPeriod"));
    h += QStringLiteral("<TABLE WIDTH=730 BORDER=0 CELLSPACING=0 CELLPADDING=0 BORDERCOLOR=BLACK ><TR>");
    h += QStringLiteral("<TD COLSPAN=3 HEIGHT=20 ALIGN=LEFT BGCOLOR='#") + op +
         QStringLiteral("'> <FONT FACE='ARIAL' FONT SIZE=-2>&nbsp; 4. Operational Period</FONT></TD></TR>");
    h += QStringLiteral("<TR><TD COLSPAN=3 HEIGHT=30 ALIGN=CENTER BGCOLOR='#") + op + QStringLiteral("' ") +
         kBottomClose + r.rtf(QStringLiteral("rtfOpDate")) + QStringLiteral("</TD></TR>");
    const QString section = QStringLiteral(" VALIGN=TOP ") + kBottomClose;
    // The heights as prepared or loaded, not as the dividers stand now.
    const ProgramState& s = State();
    h += QStringLiteral("<TR><TD COLSPAN=3 HEIGHT=") + QString::number(s.gObjectivesHeight) + section +
         kNbsp + r.rtf(QStringLiteral("rtfObjectives")) + QStringLiteral("</TD></TR><TR>");
    h += QStringLiteral("<TD COLSPAN=3 HEIGHT=") + QString::number(s.gWeatherHeight) + section + kNbsp +
         r.rtf(QStringLiteral("rtfWeather")) + QStringLiteral("</TD></TR><TR>");
    h += QStringLiteral("<TD COLSPAN=3 HEIGHT=") + QString::number(s.gSafetyHeight) + section + kNbsp +
         r.rtf(QStringLiteral("rtfSafety")) + QStringLiteral("</TD></TR><TR>");

    auto* attachments = qobject_cast<QLabel*>(r.control(QStringLiteral("lblAttachments")));
    const QString caption = attachments ? attachments->text() : QString();
    const QString band = r.colour(QStringLiteral("lblAttachments"));
    h += QStringLiteral("<TD BGCOLOR='#") + band + QStringLiteral("' HEIGHT=21 ") + kBottomClose + kBody +
         QStringLiteral("&nbsp") + htmlEscape(caption.left(caption.indexOf(QLatin1Char('.')) + 1)) +
         QStringLiteral("</FONT></TD>");
    h += QStringLiteral("<TD ALIGN=CENTER BGCOLOR='#") + band + QStringLiteral("' ") + kBottomClose +
         QStringLiteral("<FONT FACE='ARIAL'><FONT SIZE=-1>") + htmlEscape(attachmentsRest(caption)) +
         QStringLiteral("</FONT></FONT></TD>");
    h += QStringLiteral("<TD ALIGN=CENTER BGCOLOR='#") + band + QStringLiteral("' ") + kBottomClose +
         QStringLiteral("&nbsp</TD></TR>");

    auto check = [&r](int i) -> QString {
        return QStringLiteral("<INPUT TYPE='checkbox' ") + r.checked(QStringLiteral("chk"), i) +
               QStringLiteral(" onClick='return false'>");
    };
    auto named = [&](int i, const char* name) -> QString {
        return check(i) + QStringLiteral("<FONT FACE='ARIAL' FONT SIZE='2'>&nbsp;&nbsp;") +
               QLatin1String(name) + QStringLiteral("</FONT></TD>");
    };
    auto other = [&](int i, int box) -> QString {
        return check(i) + (box == 2 ? QStringLiteral("&nbsp;&nbsp") : QStringLiteral("&nbsp;&nbsp;")) +
               r.rtf(QStringLiteral("rtfOther"), box) + QStringLiteral("</TD>");
    };
    const QString left = QStringLiteral("<TD HEIGHT=26 ALIGN=LEFT>"),
                  lower = QStringLiteral("<TD ALIGN=LEFT>");
    const QString last = QStringLiteral("<TD HEIGHT=28 ALIGN=LEFT ") + kBottomClose;
    const QString lastOther = QStringLiteral("<TD ALIGN=LEFT ") + kBottomClose;
    h += QStringLiteral("<TR><TD HEIGHT=26 WIDTH = 34% ALIGN=LEFT>&nbsp;&nbsp;&nbsp;") +
         named(0, "Organization List - ICS 203");
    h += QStringLiteral("<TD ALIGN=LEFT WIDTH=33%>&nbsp;&nbsp;") + named(5, "Incident Map");
    h += QStringLiteral("<TD ALIGN=LEFT WIDTH=33%>") + other(10, 2) + QStringLiteral("</TR><TR>");
    h += left + QStringLiteral("&nbsp;&nbsp;&nbsp;") + named(1, "Div. Assignment Lists - ICS 204");
    h += lower + QStringLiteral("&nbsp;&nbsp;") + named(6, "Safety Message");
    h += lower + other(11, 3) + QStringLiteral("</TR>");
    h += QStringLiteral("<TR>") + left + QStringLiteral("&nbsp;&nbsp;&nbsp;") +
         named(2, "Communications Plan - ICS 205");
    h += lower + QStringLiteral("&nbsp;&nbsp;") + named(7, "Traffic Plan");
    h += lower + other(12, 4) + QStringLiteral("</TR>");
    h += QStringLiteral("<TR>") + left + QStringLiteral("&nbsp;&nbsp;&nbsp;") +
         named(3, "Medical Plan - ICS 206");
    h += lower + QStringLiteral("&nbsp;&nbsp;") + other(8, 0);
    h += lower + other(13, 5) + QStringLiteral("</TR>");
    h += QStringLiteral("<TR>") + last + QStringLiteral("&nbsp;&nbsp;&nbsp;") +
         named(4, "Air Operations Summary - ICS 220");
    h += lastOther + QStringLiteral("&nbsp;&nbsp;") + other(9, 1);
    h += lastOther + other(14, 6) + QStringLiteral("</TR></TABLE>");

    h += QStringLiteral("<TABLE WIDTH=730 BORDER=0 CELLSPACING=0 CELLPADDING=0 BORDERCOLOR=BLACK><TR>");
    h += QStringLiteral("<TD WIDTH = 50% ALIGN=LEFT VALIGN=TOP ") + kRight + QLatin1Char('>') +
         QStringLiteral(
             "<FONT FACE='ARIAL' FONT SIZE='1'>&nbsp; 9. Prepared by (Planning Section Chief)</FONT></TD>");
    h += QStringLiteral("<TD WIDTH = 50% ALIGN=LEFT VALIGN=TOP>") +
         QStringLiteral("<FONT FACE='ARIAL' FONT SIZE='1'>&nbsp; 10. Approved by (Incident "
                        "Commander)</FONT></TD></TR><TR>");
    h += QStringLiteral("<TD HEIGHT=25 ALIGN=LEFT ") + kRight + QStringLiteral(">&nbsp;&nbsp;") +
         r.rtf(QStringLiteral("rtfPreparedBy")) + QStringLiteral("</TD>");
    h += QStringLiteral("<TD ALIGN=LEFT>&nbsp;&nbsp;") + r.rtf(QStringLiteral("rtfApprovedBy")) +
         QStringLiteral("</TD>");
    h += QStringLiteral("</TR></TABLE></TD></TR></TABLE>");

    const QString third = QStringLiteral("33%");
    h += bottomLine(r, QStringLiteral("ICS 202"),
                    QStringLiteral("<TABLE WIDTH=730 BORDER=0 CELLSPACING=0 CELLPADDING=0>"), third, third,
                    third);
    return finishPage(page, r, QStringLiteral("202"), 1);
}

HtmlPage Page205(IcsFormEditor& editor) {
    const Reader r(editor);
    HtmlPage page;
    QString& h = page.text;
    h += head(QStringLiteral("205"));
    h += frame(765) + kCollapse;
    const QString op = r.colour(QStringLiteral("picOpPeriod"));
    h += QStringLiteral("<TR><TD ROWSPAN=2 WIDTH=278 HEIGHT=38 ALIGN=CENTER VALIGN=CENTER ") + kFullClose +
         QStringLiteral("<FONT FACE='ARIAL' FONT SIZE=-1><B>Incident Radio Communications Plan</B></FONT>");
    h += QStringLiteral("</TD><TD WIDTH=145 ALIGN=LEFT VALIGN=TOP ") + kRight + QLatin1Char('>') + kLabel +
         QStringLiteral("&nbsp; 1. Incident Name</FONT></TD>");
    h += QStringLiteral("<TD BGCOLOR = '#") + op + QStringLiteral("' WIDTH=336 ALIGN=LEFT VALIGN=TOP >") +
         kLabel + QStringLiteral("&nbsp; 2. Operational Period</TD></TR><TR>");
    h += QStringLiteral("<TD ALIGN=CENTER ") + kFullClose + r.rtf(QStringLiteral("rtfIncidentName")) +
         QStringLiteral("</TD>");
    h += QStringLiteral("<TD BGCOLOR = '#") + op + QStringLiteral("' ALIGN=CENTER ") + kBottomClose +
         r.rtf(QStringLiteral("rtfOpDate")) + QStringLiteral("</TD></TR>");
    h += QStringLiteral("<TR><TD COLSPAN=3 BGCOLOR = '#") + r.colour(QStringLiteral("lblRadioChannel")) +
         QStringLiteral("' HEIGHT=20 ") + kBottomClose + kBody;
    h += QStringLiteral("&nbsp;3.&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp&nbsp;");
    h += nbsp(11).repeated(3) + nbsp(10).repeated(2);
    h += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Basic Radio Channel Utlization");
    h += QStringLiteral("</FONT></TD></TR></TABLE>");

    h += kCollapse;
    const std::array<std::pair<const char*, const char*>, 5> heads = {
        {{"<TR><TD HEIGHT=17 WIDTH=97", "Radio Type/Cache"},
         {"<TD WIDTH=108", "Channel"},
         {"<TD WIDTH=126", "Fuction"},
         {"<TD WIDTH=102", "Frequency/Tone"},
         {"<TD WIDTH=140", "Assignment"}}};
    for (const auto& [opening, text] : heads)
        h += QLatin1String(opening) + QStringLiteral(" ALIGN=CENTER ") + kFullClose + kLabel +
             QLatin1String(text) + QStringLiteral("</FONT></TD>");
    h += QStringLiteral("<TD WIDTH=189 ALIGN=CENTER ") + kBottomClose + kLabel +
         QStringLiteral("Remarks</FONT></TD></TR>");
    const QString spanned = QStringLiteral("<TD ROWSPAN=3 VALIGN=TOP ") + kFullClose;
    const QString frequency = QStringLiteral("<TD ") + kFullClose;
    for (int i = 0; i < 14; ++i) {
        h += QStringLiteral("<TR><TD HEIGHT=20 ROWSPAN=3 VALIGN=TOP ") + kFullClose +
             r.rtf(QStringLiteral("rtfCache"), i) + QStringLiteral("</TD>");
        h += QStringLiteral("<TD ALIGN=CENTER ROWSPAN=3 VALIGN=TOP ") + kFullClose +
             r.rtf(QStringLiteral("rtfChannel"), i) + QStringLiteral("</TD>");
        h += spanned + r.rtf(QStringLiteral("rtfFunction"), i) + QStringLiteral("</TD>");
        h += frequency + r.rtf(QStringLiteral("rtfRX"), i) + QStringLiteral("</TD>");
        h += spanned + r.rtf(QStringLiteral("rtfAssign"), i) + QStringLiteral("</TD>");
        h += QStringLiteral("<TD ROWSPAN=3 VALIGN=TOP ") + kBottomClose +
             r.rtf(QStringLiteral("rtfRemarks"), i) + QStringLiteral("</TD></TR><TR>");
        h += frequency + r.rtf(QStringLiteral("rtfTX"), i) + QStringLiteral("</TD></TR><TR>");
        h += frequency + r.rtf(QStringLiteral("rtfTone"), i) + QStringLiteral("</TD>");
    }
    h += QStringLiteral("</TR></TABLE>");

    h += kCollapse;
    h += QStringLiteral("<TR><TD WIDTH=557 HEIGHT=23 ALIGN=LEFT VALIGN=TOP ") + kRight + QLatin1Char('>') +
         kLabel + QStringLiteral("&nbsp;4. Prepared By (Communications Unit)</FONT></TD>");
    h += QStringLiteral("<TD WIDTH=102 ALIGN=LEFT VALIGN=TOP ") + kRight + QLatin1Char('>') + kLabel +
         QStringLiteral("&nbsp;5. Date Prepared</FONT></TD>");
    h += QStringLiteral("<TD WIDTH=102 ALIGN=LEFT VALIGN=TOP>") + kLabel +
         QStringLiteral("&nbsp;6. Time Prepared</FONT></TD></TR>");
    h += QStringLiteral("<TR><TD ALIGN=LEFT ") + kRight + QStringLiteral(">&nbsp;") +
         r.rtf(QStringLiteral("rtfPreparedBy")) + QStringLiteral("</TD>");
    h += QStringLiteral("<TD ALIGN=CENTER ") + kRight + QLatin1Char('>') + r.rtf(QStringLiteral("rtfDateP")) +
         QStringLiteral("</TD>");
    h += QStringLiteral("<TD ALIGN=CENTER>") + r.rtf(QStringLiteral("rtfTimeP")) +
         QStringLiteral("</TD></TR></TABLE>");
    h += QStringLiteral("</TD></TR></TABLE>");

    h += bottomLine(r, QStringLiteral("ICS 205"),
                    QStringLiteral("<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0>"), QStringLiteral("252"),
                    QStringLiteral("252"), QStringLiteral("253"));
    return finishPage(page, r, QStringLiteral("205"), 1);
}

} // namespace rusko
