/*
 * Builds HTML pages from the open ICS forms and the master frequency list and puts them in the
 * preview window. A Show function finds the editor, has the page built, and show stores the text
 * and opens the window. Form values are read through html::Reader, which finds controls by name
 * and turns rich text into tags with RTFtoHTML. Whatever is not found is thrown as a PrintError.
 * SetPlainHtmlHead has to run before a page is built, since its flags decide both the head and the
 * print settings.
 */
#include "rusko/print/html.h"

#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/richtext.h"
#include "rusko/print/blocks.h"
#include "rusko/print/browser.h"
#include "rusko/print/htmlparts.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <array>

namespace rusko {

namespace {

// Which head each type's pages get; all print heads at the start.
struct PlainHeads {
    // True means the plain head and, through printSettings, the printer's own settings.
    bool f202 = false, f203 = false, f204 = false, f205 = false, f206 = false, f220 = false;
};
PlainHeads& plainHeads() {
    static PlainHeads heads;
    return heads;
}

// The HTML font size of a point size.
int htmlSize(double points) {
    // The limits are inclusive, and a size in between takes the upper step: 8 gives 1, 8.5 and 11
    // give 2, 12 gives 3.
    if (points <= 8) return 1;
    if (points <= 11) return 2;
    if (points <= 13) return 3;
    if (points <= 17) return 4;
    if (points <= 23) return 5;
    if (points <= 35) return 6;
    return 7;
}

// The formatting in force at one character, opened as nested tags: face, size, bold,
// underline, italic. A change closes the tags from the first that differs inwards and opens
// them again, so the tags always nest.
struct Run {
    QString face;
    int size = 0;
    bool bold = false, underline = false, italic = false;
};

// Writes into a text it does not own, which must outlive it. set goes before each character;
// closeAll goes at the end, or the last run's tags stay open.
class RunWriter {
public:
    explicit RunWriter(QString& out)
        : m_out(out) {}
    // level is the outermost tag that differs, from 0 for the face to 4 for italic, and 5 is no
    // change. From bold italic to plain italic it is 2: the italic and bold tags close, then
    // italic alone opens again.
    void set(const Run& r) {
        int level = 5;
        if (!m_open || r.face != m_run.face)
            level = 0;
        else if (r.size != m_run.size)
            level = 1;
        else if (r.bold != m_run.bold)
            level = 2;
        else if (r.underline != m_run.underline)
            level = 3;
        else if (r.italic != m_run.italic)
            level = 4;
        if (level == 5) return;
        // Has to come before m_run is replaced: the closing tags follow from the run that opened
        // them.
        closeFrom(level);
        m_run = r;
        m_open = true;
        if (level <= 0) m_out += QStringLiteral("<font face='") + htmlEscape(r.face) + QStringLiteral("'>");
        if (level <= 1) m_out += QStringLiteral("<font size=") + QString::number(r.size) + QLatin1Char('>');
        if (level <= 2 && r.bold) m_out += QStringLiteral("<b>");
        if (level <= 3 && r.underline) m_out += QStringLiteral("<u>");
        if (level <= 4 && r.italic) m_out += QStringLiteral("<i>");
    }
    void closeAll() { closeFrom(0); }

private:
    void closeFrom(int level) {
        if (!m_open) return;
        // Innermost first, the reverse of the order in set. Both font tags are part of every run,
        // so they need no test of the run, unlike the other three.
        if (level <= 4 && m_run.italic) m_out += QStringLiteral("</i>");
        if (level <= 3 && m_run.underline) m_out += QStringLiteral("</u>");
        if (level <= 2 && m_run.bold) m_out += QStringLiteral("</b>");
        if (level <= 1) m_out += QStringLiteral("</font>");
        if (level <= 0) {
            m_out += QStringLiteral("</font>");
            m_open = false;
        }
    }
    QString& m_out;
    Run m_run;
    bool m_open = false;
};

// resolve takes from the base font what the character format leaves unset. A font sized in pixels
// reports a point size of -1, so the base's size is used.
Run runOf(const QTextCharFormat& format, const QFont& base) {
    const QFont f = format.font().resolve(base);
    Run r;
    r.face = f.family();
    r.size = htmlSize(f.pointSizeF() > 0 ? f.pointSizeF() : base.pointSizeF());
    r.bold = f.bold();
    r.underline = f.underline();
    r.italic = f.italic();
    return r;
}

// For rich text, where layout characters count too: a tab becomes four hard spaces, and 0x2028,
// Qt's line break inside a paragraph, becomes a break tag. htmlEscape leaves these characters
// alone.
QString escapedChar(QChar c) {
    switch (c.unicode()) {
    case '&':
        return QStringLiteral("&amp;");
    case '<':
        return QStringLiteral("&lt;");
    case '>':
        return QStringLiteral("&gt;");
    case '"':
        return QStringLiteral("&quot;");
    case '\'':
        return QStringLiteral("&#39;");
    case '\t':
        return QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
    case 0x00A0:
        return QStringLiteral("&nbsp;");
    case 0x2028:
    case '\n':
    case '\r':
        return QStringLiteral("<br>");
    default:
        return QString(c);
    }
}

// The window in front when it is one of the types, else the latest editor of the first type
// while it is open.
IcsFormEditor* editorFor(const QStringList& types, const QPointer<QWidget>& latest, const QString& title) {
    if (mdiMain* main = MainForm())
        if (IcsFormEditor* e = main->activeEditor(); e && types.contains(e->typeKey())) return e;
    // A QPointer is null once its widget is destroyed. The type list is not applied here, so
    // latest has to be an editor of a type the caller accepts.
    if (latest && LiveFrame(latest.data()))
        if (IcsFormEditor* e = EditorOf(latest.data())) return e;
    throw PrintError(91, QStringLiteral("No %1 form is open").arg(title));
}

void show(const HtmlPage& page) {
    gHtmlPage() = page.text;
    frmBrowser::showPage(page);
}

} // namespace

// Quotes are escaped too, because attribute values such as the font face are written in single
// quotes, and an apostrophe would end the value early.
QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Walks the document by blocks and fragments. The counter at goes up by one for each character and
// each break between blocks, just as toPlainText lays them out, so an offset found in the plain
// text is a valid insertion point here.
QString RTFtoHTML(const forms::RichTextBox& box, const IcsFormEditor* editor) {
    const QTextDocument* doc = box.document();
    const QString plain = doc->toPlainText();
    // This return comes before the op date is handled, so a blank op date box shows neither day
    // nor period.
    if (plain.trimmed().isEmpty()) return html::kNbsp;
    // The op date's day and period go after mm/dd/yy, or after a text without "/".
    QString extra;
    qsizetype extraAt = -1;
    if (editor && box.objectName() == QLatin1String("rtfOpDate")) {
        const QString day = editor->txtOpDay() ? editor->txtOpDay()->text() : QString();
        const QString period = editor->cboOpPeriod() ? editor->cboOpPeriod()->currentText() : QString();
        extra = QLatin1Char(' ') + day + QLatin1Char(' ') + period;
        // In 01/02/24 the first slash is at 2, so the day and period go in at 8, right after the
        // year. In a short text such as 1/2 the sum of 7 is cut to the length, 3.
        const qsizetype slash = plain.indexOf(QLatin1Char('/'));
        extraAt = slash < 0 ? plain.size() : std::min<qsizetype>(slash + 6, plain.size());
    }
    QString out;
    RunWriter runs(out);
    qsizetype at = 0;
    Run last;
    // Writes the extra once: afterwards extraAt is -1, which the counter never reaches.
    auto addExtra = [&] {
        if (at == extraAt) {
            out += htmlEscape(extra);
            extraAt = -1;
        }
    };
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin()) {
            // Before the break, so that a date ending its paragraph keeps the day and period on
            // its own line.
            addExtra();
            out += QStringLiteral("<br>");
            ++at;
        }
        // The bullet is not counted in at, since toPlainText has no character for it.
        if (block.textList()) out += QStringLiteral("&nbsp;&nbsp;<img src='Images/bullet.gif'>&nbsp;");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            last = runOf(fragment.charFormat(), doc->defaultFont());
            for (QChar c : fragment.text()) {
                // Ahead of runs.set, so the extra takes the formatting of the character before it.
                addExtra();
                runs.set(last);
                out += escapedChar(c);
                ++at;
            }
        }
    }
    // The insertion point may be the end of the text, which the loop does not test. The tags are
    // still open here, so the extra looks like the last character.
    addExtra();
    runs.closeAll();
    return out;
}

// Replaces all flags at once, so a switch not given goes back to the print head. Each switch is
// matched with a space behind it, which keeps /2 from being found in /20, and the space added to
// the line lets the last switch match. With "/3 /20" the 203 and the 220 are plain and the 202 is
// not.
void SetPlainHtmlHead(const QString& commandLine) {
    const QString line = commandLine + QLatin1Char(' ');
    PlainHeads h;
    const bool all = line.contains(QLatin1String("/0 "));
    h.f202 = all || line.contains(QLatin1String("/2 "));
    h.f203 = all || line.contains(QLatin1String("/3 "));
    h.f204 = all || line.contains(QLatin1String("/4 "));
    h.f205 = all || line.contains(QLatin1String("/5 "));
    h.f206 = all || line.contains(QLatin1String("/6 "));
    h.f220 = all || line.contains(QLatin1String("/20 "));
    plainHeads() = h;
}

// Types with the same BaseType share one flag; a type without a switch gets the print head.
bool PlainHtmlHead(const QString& type) {
    const PlainHeads& h = plainHeads();
    const QString t = BaseType(type);
    if (t == QLatin1String("202")) return h.f202;
    if (t == QLatin1String("203")) return h.f203;
    if (t == QLatin1String("204")) return h.f204;
    if (t == QLatin1String("205")) return h.f205;
    if (t == QLatin1String("206")) return h.f206;
    if (t == QLatin1String("220")) return h.f220;
    return false;
}

QString& gHtmlPage() {
    static QString page;
    return page;
}

namespace html {

// Leaves the table, row and cell open; the caller has to close all three, as PageMasterFrequency
// does. A width of 0 or less leaves the attribute out.
QString frame(int width) {
    return width > 0
               ? QStringLiteral(
                     "<TABLE WIDTH=%1 BORDER=1 CELLSPACING=0 CELLPADDING=0 BORDERCOLOR=BLACK><TR><TD>")
                     .arg(width)
               : QStringLiteral("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=0 BORDERCOLOR=BLACK><TR><TD>");
}

QString nbsp(int count) {
    return kNbsp.repeated(count);
}

// Writes the opening tag alone, with just the attributes that are set; 0 and empty mean unset. A
// colspan of 2 and a width of 50 give TD COLSPAN=2 WIDTH=50. The colour comes without its number
// sign, as colourHex returns it, and rules is copied unchanged as ready attribute text.
QString td(const Cell& c) {
    QString s = QStringLiteral("<TD");
    if (c.colspan) s += QStringLiteral(" COLSPAN=") + QString::number(c.colspan);
    if (c.rowspan) s += QStringLiteral(" ROWSPAN=") + QString::number(c.rowspan);
    if (!c.width.isEmpty()) s += QStringLiteral(" WIDTH=") + c.width;
    if (!c.height.isEmpty()) s += QStringLiteral(" HEIGHT=") + c.height;
    if (!c.align.isEmpty()) s += QStringLiteral(" ALIGN=") + c.align;
    if (!c.valign.isEmpty()) s += QStringLiteral(" VALIGN=") + c.valign;
    if (!c.colour.isEmpty()) s += QStringLiteral(" BGCOLOR='#") + c.colour + QLatin1Char('\'');
    if (!c.rules.isEmpty()) s += QLatin1Char(' ') + c.rules;
    return s + QLatin1Char('>');
}

// The text goes in unescaped, so it may hold markup; text typed by the user has to pass htmlEscape
// first.
QString labelCell(const Cell& c, const QString& text) {
    return td(c) + kLabel + text + QStringLiteral("</FONT></TD>");
}

// Leaves the body open for finishPage to close. The print head adds a style rule that hides
// elements of class noprint on paper.
QString head(const QString& type) {
    if (PlainHtmlHead(type)) return QStringLiteral("<HTML><Head></head><body>");
    return QStringLiteral(
        "<HTML><Head><!-- special style sheet for printing --><style media='print'>.noprint     "
        "{ display: none }</style></head><body scroll='auto'>");
}

// Follows the same switch as head, so a page's head and its print settings always agree.
HtmlPrintSettings printSettings(const QString& type, int orientation) {
    HtmlPrintSettings s;
    s.own = !PlainHtmlHead(type);
    s.orientation = orientation;
    return s;
}

// Line and text edits give their Base colour, other controls Window. The mask drops the alpha byte
// and the padding keeps leading zeros, so pure blue gives 0000FF.
QString colourHex(const QWidget* control) {
    const bool box = qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control);
    const QColor c = controlColour(control, box ? QPalette::Base : QPalette::Window);
    return QStringLiteral("%1").arg(c.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// Names are stored in lower case, so lookups ignore case. The map is filled once: a control
// created later is not found, and the Reader must not be used after the window is gone.
Reader::Reader(IcsFormEditor& editor)
    : m_editor(editor) {
    // A name given twice reads as the control made first, as the walk finds it.
    for (QWidget* w : editor.window()->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !m_controls.contains(w->objectName().toLower()))
            m_controls.insert(w->objectName().toLower(), w);
}

// Throws instead of returning null, so callers use the result untested; has is the way to ask for
// an array element that may be absent.
QWidget* Reader::control(const QString& name) const {
    if (QWidget* w = m_controls.value(name.toLower())) return w;
    throw controlNotFound(name);
}

QWidget* Reader::control(const QString& name, int index) const {
    return control(forms::arrayName(name, index));
}

bool Reader::has(const QString& name, int index) const {
    return m_controls.contains(forms::arrayName(name, index).toLower());
}

QString Reader::rtf(const QString& name) const {
    // A control of another class is error 438, not an empty cell. The editor is passed on because
    // the op date box needs its day and period.
    auto* box = qobject_cast<forms::RichTextBox*>(control(name));
    if (!box) throw PrintError(438, QStringLiteral("The control %1 has no TextRTF").arg(name));
    return RTFtoHTML(*box, &m_editor);
}

QString Reader::rtf(const QString& name, int index) const {
    return rtf(forms::arrayName(name, index));
}

QString Reader::colour(const QString& name) const {
    return colourHex(control(name));
}

QString Reader::colour(const QString& name, int index) const {
    return colourHex(control(name, index));
}

QString Reader::checked(const QString& name, int index) const {
    auto* box = qobject_cast<QCheckBox*>(control(name, index));
    if (!box)
        throw PrintError(438,
                         QStringLiteral("The control %1 has no Value").arg(forms::arrayName(name, index)));
    // A greyed box is no tick.
    return box->checkState() == Qt::Checked ? QStringLiteral("CHECKED") : QString();
}

QString Reader::caption() const {
    return m_editor.window()->windowTitle();
}

bool Reader::final() const {
    return m_editor.isFinal();
}

// What the box holds wins. For a blank box the RTF made for the given number is converted in a
// temporary box, so the form itself is not changed.
QString Reader::pageBox(const QString& name, int number) const {
    auto* box = qobject_cast<forms::RichTextBox*>(control(name));
    if (!box) throw PrintError(438, QStringLiteral("The control %1 has no TextRTF").arg(name));
    if (!box->text().trimmed().isEmpty()) return RTFtoHTML(*box, &m_editor);
    forms::RichTextBox shown;
    shown.setTextRTF(PageBoxRTF(*box, number));
    return RTFtoHTML(shown, &m_editor);
}

// Ends with the closing tag of a cell that the caller must have opened, as bottomLine does.
QString Reader::pageNumbering(const QString& form) const {
    const Sheet sheet = SheetOf(m_editor);
    return kBody + QStringLiteral("Page </FONT>") + pageBox(QStringLiteral("rtfPg"), sheet.number) + kBody +
           QStringLiteral(" of </FONT>") + pageBox(QStringLiteral("rtfNumPg"), sheet.count) + kBody +
           QLatin1Char(' ') + form + QStringLiteral(" Forms</FONT></TD>");
}

// table has to open the table; left, middle and right are the cell widths. The last cell gets no
// closing tag here, because pageNumbering writes it.
QString bottomLine(const Reader& r, const QString& form, const QString& table, const QString& left,
                   const QString& middle, const QString& right) {
    return table + QStringLiteral("<TR><TD WIDTH=") + left +
           QStringLiteral(" HEIGHT=15 ALIGN=LEFT VALIGN=TOP>") + kBody + form +
           QStringLiteral("</FONT></TD>") + QStringLiteral("<TD WIDTH=") + middle +
           QStringLiteral(" HEIGHT=15 ALIGN=CENTER VALIGN=TOP>") + kBody +
           (r.final() ? QStringLiteral("FINAL") : QStringLiteral("DRAFT")) + QStringLiteral("</FONT></TD>") +
           QStringLiteral("<TD WIDTH=") + right + QStringLiteral(" ALIGN=RIGHT VALIGN=TOP>") +
           r.pageNumbering(form) + QStringLiteral("</TR></TABLE>");
}

// Closes the body that head opened, so no content may be added afterwards. Orientation 2 is
// landscape, as in the print commands.
HtmlPage finishPage(HtmlPage page, const Reader& r, const QString& type, int orientation) {
    page.text += QStringLiteral("</BODY></HTML>");
    page.caption = QStringLiteral("Print Preview of ") + r.caption();
    page.print = printSettings(type, orientation);
    page.wide = orientation == 2;
    return page;
}

} // namespace html

using namespace html;

// Reads the grid by moving its current row, since the columns give the values of that row.
// Afterwards the first row is current, whichever was before.
HtmlPage PageMasterFrequency(forms::Grid& grid, const QString& incidentName) {
    HtmlPage page;
    QString& h = page.text;
    const QString name = htmlEscape(incidentName);
    h += QStringLiteral("<HTML><BODY>");
    h += QStringLiteral("<TABLE WIDTH=732 BORDER=0 CELLSPACING=0 CELLPADDING=0>"
                        "<TR><TD HEIGHT=30 VALIGN=TOP ALIGN=CENTER><FONT FACE='ARIAL'>"
                        "<B>Master Frequency List - ") +
         name + QStringLiteral("</B></FONT></TD></TR></TABLE>");
    h += frame(732) + kCollapse;
    // rulesA opens the STYLE value and rulesB ends both the value and the tag, so they work only
    // joined in this order. bottomOnly is for the last column, whose right edge is the frame's
    // border.
    const QString rulesA = QStringLiteral(" STYLE='BORDER-BOTTOM-STYLE: solid; BORDER-BOTTOM-WIDTH: 1; ");
    const QString rulesB = QStringLiteral("BORDER-RIGHT-STYLE: solid; BORDER-RIGHT-WIDTH: 1'>");
    const QString bottomOnly = QStringLiteral(" STYLE='BORDER-BOTTOM-STYLE: solid; BORDER-BOTTOM-WIDTH: 1'>");
    const std::array<std::pair<const char*, int>, 9> heads = {{{"Show", 65},
                                                               {"System", 65},
                                                               {"Group", 65},
                                                               {"Channel", 65},
                                                               {"RX", 65},
                                                               {"TX", 65},
                                                               {"Tone", 65},
                                                               {"Assignment", 167},
                                                               {"Remarks", 168}}};
    for (size_t i = 0; i < heads.size(); ++i) {
        h += (i == 0 ? QStringLiteral("<TR>") : QString()) + QStringLiteral("<TD ALIGN=CENTER WIDTH=") +
             QString::number(heads[i].second) + QStringLiteral(" BGCOLOR='#E0E0E0' ");
        h += i + 1 < heads.size() ? rulesA + rulesB : bottomOnly;
        h += QStringLiteral("<FONT FACE='ARIAL' FONT SIZE=-1><B>") + QLatin1String(heads[i].first) +
             QStringLiteral("</B></TD>");
    }
    h += QStringLiteral("</TR>");

    // Columns are found by data field, not by position, so their order in the grid does not
    // matter. A missing one throws before the grid is moved.
    auto column = [&grid](const char* field) -> forms::GridColumn* {
        for (int i = 0; i < grid.columnCount(); ++i)
            if (grid.column(i)->dataField().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return grid.column(i);
        throw PrintError(730, QStringLiteral("Column '%1' not found").arg(QLatin1String(field)));
    };
    forms::GridColumn* show = column("Show");
    const std::array<forms::GridColumn*, 8> texts = {
        column("System"), column("Group"), column("Channel"),    column("RX"),
        column("TX"),     column("Tone"),  column("Assignment"), column("Remarks")};
    const QString font = kBody + kNbsp;
    for (int r = 0; r < grid.rowCount(); ++r) {
        grid.setRow(r);
        // A check box column judges its raw value; any other column counts as ticked when its text
        // is True in any case.
        const bool ticked = show->isCheckBox()
                                ? show->isTickedValue(show->value())
                                : show->text().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        h += QStringLiteral("<TR><TD ALIGN=CENTER") + rulesA + rulesB +
             QStringLiteral("<input type='checkbox' ") + (ticked ? QStringLiteral("CHECKED") : QString()) +
             QStringLiteral(" onclick='return false'></TD>");
        h += QStringLiteral("<TD STYLE='BORDER-BOTTOM-STYLE: solid; BORDER-BOTTOM-WIDTH: 1; ") + rulesB +
             font + htmlEscape(texts[0]->text()) + QStringLiteral("</TD>");
        // Entries 1 to 5 are Group, Channel, RX, TX and Tone, aligned right; System before them
        // and Assignment and Remarks after them are not.
        for (int i = 1; i <= 5; ++i)
            h += QStringLiteral("<TD ALIGN=RIGHT") + rulesA + rulesB + font + htmlEscape(texts[i]->text()) +
                 (i == 3 ? QStringLiteral("&nbsp</TD>") : QStringLiteral("&nbsp;</TD>"));
        h += QStringLiteral("<TD") + rulesA + rulesB + font + htmlEscape(texts[6]->text()) +
             QStringLiteral("</TD>");
        h += QStringLiteral("<TD") + bottomOnly + font + htmlEscape(texts[7]->text()) +
             QStringLiteral("</TD>");
        h += QStringLiteral("</TR>");
    }
    if (grid.rowCount() > 0) grid.moveFirst();
    h += QStringLiteral("</TABLE></TD></TR></TABLE></BODY></HTML>");
    // The caption is plain text, so it takes the name unescaped, unlike the heading.
    page.caption = QStringLiteral("Print Preview of Master Frequency List - ") + incidentName;
    return page;
}

// There is no fallback to a list opened earlier, as the forms have: the list must be in front.
void ShowMastFreq() {
    mdiMain* main = MainForm();
    QMdiSubWindow* frame = main ? main->activeFrame() : nullptr;
    ShellWindow* list = frame ? ShellWindowOf(frame->widget()) : nullptr;
    auto* grid = list && list->typeKey() == QLatin1String("Master")
                     ? frame->widget()->findChild<forms::Grid*>(QStringLiteral("tdbMasterFreq"))
                     : nullptr;
    if (!grid) throw PrintError(91, QStringLiteral("The Master Frequency List is not the active window"));
    show(PageMasterFrequency(*grid, main->incidentBox() ? main->incidentBox()->currentText() : QString()));
}

// The page is built before show is entered, so a throw leaves gHtmlPage and an open preview as
// they were. The four functions below work the same way.
void Show202HTML() {
    show(Page202(*editorFor({QStringLiteral("202")}, State().gEditor202, QStringLiteral("ICS 202"))));
}
void Show203HTML() {
    show(Page203(*editorFor({QStringLiteral("203")}, State().gEditor203, QStringLiteral("ICS 203"))));
}
void Show204HTML() {
    show(Page204(*editorFor({QStringLiteral("204")}, State().gEditor204, QStringLiteral("ICS 204"))));
}
void Show205HTML() {
    show(Page205(*editorFor({QStringLiteral("205")}, State().gEditor205, QStringLiteral("ICS 205"))));
}
void Show206HTML() {
    show(Page206(*editorFor({QStringLiteral("206")}, State().gEditor206, QStringLiteral("ICS 206"))));
}

namespace {
// Both pages of the ICS 220 in front, else of the pair opened last while open.
std::pair<IcsFormEditor*, IcsFormEditor*> pair220() {
    // Either page may be in front. With a 220B there, e becomes page 2 and its partner page 1;
    // with a 220 it is the other way round.
    IcsFormEditor* e = editorFor({QStringLiteral("220"), QStringLiteral("220B")}, State().gEditor220Page1,
                                 QStringLiteral("ICS 220"));
    IcsFormEditor* other = PartnerPage(e);
    // A partner without a live frame counts as absent, so one of the pair may be null and the
    // callers test for it.
    if (other && !LiveFrame(other->window())) other = nullptr;
    IcsFormEditor* page1 = e->typeKey() == QLatin1String("220") ? e : other;
    IcsFormEditor* page2 = e->typeKey() == QLatin1String("220B") ? e : other;
    return {page1, page2};
}
} // namespace

void Show220HTML() {
    auto [page1, page2] = pair220();
    if (!page1) throw PrintError(91, QStringLiteral("No ICS 220 page 1 is open"));
    show(Page220(*page1));
}

// Page220B takes page 1 as well, so both pages have to be open, while Show220HTML needs page 1
// alone.
void Show220BHTML() {
    auto [page1, page2] = pair220();
    if (!page1 || !page2) throw PrintError(91, QStringLiteral("No ICS 220 pair is open"));
    show(Page220B(*page2, *page1));
}

} // namespace rusko
