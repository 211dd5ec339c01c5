#pragma once
// The HTML pages of the forms and of the master frequency list, laid out like the paper forms,
// shown in the program's one HTML preview window. Every text taken from a form or the
// database is escaped: no user text ever becomes markup.

#include <QString>
#include <QStringList>

namespace forms {
class Grid;
class RichTextBox;
} // namespace forms

namespace rusko {

class IcsFormEditor;

// & < > " ' as entities; the only escaper of the pages.
QString htmlEscape(const QString& text);

// A rich-text box's contents as HTML: bold, underline, italic, face and size (HTML sizes 1 to
// 7), tabs, bullets and line breaks; "&nbsp;" for an empty or blank box. The box named
// rtfOpDate also gets the editor's day and period after its date (after its text when it has
// no "/"). The box's selection is left alone.
QString RTFtoHTML(const forms::RichTextBox& box, const IcsFormEditor* editor = nullptr);

// The plain-head switches of the command line ("/0 ", "/2 " .. "/6 ", "/20 "), searched with a
// blank appended so that "/2 " does not match "/20 ".
void SetPlainHtmlHead(const QString& commandLine);
// The switch of a type ("202" .. "206", "220" for both pages).
bool PlainHtmlHead(const QString& type);

// How the window prints a page: the print head's settings, or the printer's own for a plain
// head and the master list.
struct HtmlPrintSettings {
    bool own = false;    // margins 0.50 in top, 0.75 bottom, 0.25 left and right; date and time footer
    int orientation = 1; // 1 portrait, 2 landscape
};

struct HtmlPage {
    QString text;
    QString caption;
    HtmlPrintSettings print;
    bool wide = false; // an ICS 220 page
};

// The page text last shown.
QString& gHtmlPage();

// The pages of the editors given, built and returned without showing them. Page 2 of an
// ICS 220 takes its header from page 1.
HtmlPage Page202(IcsFormEditor& editor);
HtmlPage Page203(IcsFormEditor& editor);
HtmlPage Page204(IcsFormEditor& editor);
HtmlPage Page205(IcsFormEditor& editor);
HtmlPage Page206(IcsFormEditor& editor);
HtmlPage Page220(IcsFormEditor& page1);
HtmlPage Page220B(IcsFormEditor& page2, IcsFormEditor& page1);
// The list's page; its first row is current afterwards.
HtmlPage PageMasterFrequency(forms::Grid& grid, const QString& incidentName);

// The page operations: each builds its page from the active window when it is of the page's
// type, else from the editor of the type opened last while it is still open, and shows it.
// No such editor (or, for the list, the list not in front) throws PrintError; gHtmlPage and
// the preview window are then left as they were.
void ShowMastFreq();
void Show202HTML();
void Show203HTML();
void Show204HTML();
void Show205HTML();
void Show206HTML();
void Show220HTML();
void Show220BHTML();

} // namespace rusko
