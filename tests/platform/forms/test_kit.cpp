// Twips, control names, the diagnostic dump and the multi-document helpers.
#include "platform/forms/entryvalues.h"
#include "platform/forms/forms.h"
#include "platform/forms/line.h"
#include "platform/forms/richtext.h"

#include "formstest.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace forms;

// Checks the forms kit by building small widget trees, running one group of helpers on them and
// comparing the results. The tests cover unit conversion, control names, text selection and entry
// snapshots, the control dump, child windows, control walks and printers. Controls are children of
// a widget on the stack, so they are deleted with it. Some tests change state shared by the whole
// process: the application font, the override cursor, the HOME variable and the installed printer
// list. Each puts that state back as it goes, because later tests rely on it.
TEST(Twips, ConvertByTheScreenDpiAndTheFontsWidth) {
    const double dpi = screenDpiX();
    ASSERT_GT(dpi, 0);
    // The kit's font draws a little wider than the layouts' font, no taller.
    EXPECT_EQ(QApplication::font().family(), "Liberation Sans");
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    EXPECT_GT(textScaleX(), 1.0);
    EXPECT_LT(textScaleX(), 1.2);
    EXPECT_EQ(textScaleY(), 1.0);
    EXPECT_EQ(twipsToPixelsX(1440), qRound(dpi * textScaleX()));
    // 1440 twips make an inch, so the result must equal the dots per inch; across, the font's
    // scale multiplies it as well.
    EXPECT_EQ(twipsToPixelsY(1440), qRound(screenDpiY()));
    EXPECT_EQ(twipsToPixelsX(0), 0);
    // Back and forth within a pixel.
    EXPECT_NEAR(pixelsToTwipsX(twipsToPixelsX(2880)), 2880, 1440 / (dpi * textScaleX()));
    // The way back is exact here because the vertical scale is 1: at 96 dpi, 2880 twips become 192
    // pixels and then 2880 twips again.
    EXPECT_EQ(pixelsToTwipsY(twipsToPixelsY(2880)), 2880);
    // Fixed numbers hold at 96 dpi alone, where a pixel is 1440 / 96 = 15 twips. So 1200 twips are
    // 80 pixels before the font's scale is applied.
    if (qFuzzyCompare(dpi, 96.0)) {
        EXPECT_EQ(twipsToPixelsY(15), 1);
        EXPECT_EQ(twipsToPixelsX(1200), qRound(80 * textScaleX()));
        EXPECT_EQ(pixelsToTwipsY(1), 15);
    }
    QWidget w;
    placeTwips(&w, 1440, 720, 2880, 1440);
    EXPECT_EQ(w.geometry(), twipsToPixels(QRect(1440, 720, 2880, 1440)));

    // A wider font widens the layouts with it.
    QFont wide("DejaVu Sans");
    wide.setPointSize(10);
    QApplication::setFont(wide);
    // The scale is read while the wide font is set and checked after the reset, since it follows
    // the current application font.
    const double wider = textScaleX();
    // Puts the kit's font back for the tests that follow; the last check confirms that the scale
    // fell with it.
    useFormFont();
    EXPECT_GT(wider, 1.3);
    EXPECT_LT(textScaleX(), 1.2);
}

TEST(ControlNames, ArraysAreNameAndIndexInParentheses) {
    EXPECT_EQ(arrayName("mskPost", 2), "mskPost(2)");
    struct Case {
        const char* name;
        int index;
        const char* base;
    };
    // An index of -1 means the name is no array member. Parentheses count only around a number, so
    // "odd(x)" keeps its whole text as its base.
    const Case cases[] = {{"mskPost(2)", 2, "mskPost"},
                          {"cmdSave", -1, "cmdSave"},
                          {"cboTime(10)", 10, "cboTime"},
                          {"odd(x)", -1, "odd(x)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(arrayIndex(QString(c.name)), c.index) << c.name;
        EXPECT_EQ(arrayBase(c.name), c.base) << c.name;
    }
    QWidget form;
    // Made out of order on purpose: in creation order the second member would be mskPost(2), but
    // the array must come back sorted by index.
    for (int i : {0, 2, 1})
        named(new QLineEdit(&form), "mskPost", i);
    // Shares its first letters with the array but has another base name, so it must not become a
    // fourth member.
    named(new QLineEdit(&form), "mskPostEquipPost", 0);
    const auto members = controlArray<QLineEdit>(&form, "mskPost");
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members.at(1)->objectName(), "mskPost(1)");
    EXPECT_EQ(arrayMember<QLineEdit>(&form, "mskPost", 2), members.at(2));
}

TEST(ControlNames, ANameFindsItsControlWhateverItsCase) {
    QWidget form;
    // The controls sit on this canvas and not directly on the form, so the lookups must search
    // below the first level.
    auto* canvas = named(new QWidget(&form), "picInside");
    auto* above = named(new Line(canvas, 0, 1320, 5400, 1320), "linAboveOpPeriod");
    auto* member = named(new QLineEdit(canvas), "rtfName", 3);
    auto* exact = named(new QLineEdit(canvas), "txtHidden1");
    struct Case {
        const char* name;
        QWidget* found;
    };
    // Case is ignored but the index is part of the name: "RTFNAME(3)" finds the member, while the
    // bare "rtfName" and the unused index 4 find nothing. An empty name gives null too.
    const Case cases[] = {
        {"LinAboveOpPeriod", above},
        {"linaboveopperiod", above},
        {"RTFNAME(3)", member},
        {"txtHidden1", exact},
        {"rtfName", nullptr},
        {"rtfName(4)", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlNamed(&form, c.name), c.found) << c.name;
    EXPECT_EQ(controlNamed<Line>(&form, "LINABOVEOPPERIOD"), above);
    EXPECT_EQ(controlNamed<Line>(&form, "txtHidden1"), nullptr); // of another kind
    // An exact name wins over one that differs only in case.
    auto* upper = named(new QLineEdit(canvas), "TXTHIDDEN1");
    // txtHidden1 was made earlier and also matches when case is ignored, so taking the first such
    // match would return the wrong box.
    EXPECT_EQ(controlNamed(&form, "TXTHIDDEN1"), upper);
}

TEST(ControlText, SelectAllTextSelectsLineEditsEditableCombosAndRichText) {
    QWidget form;
    auto* rich = new RichTextBox(&form);
    rich->setText("Line one\r\nLine two");
    auto* line = new QLineEdit("C-12.3", &form);
    auto* editable = new QComboBox(&form);
    // Must come before the text is set, because a combo box has no line edit to hold typed text
    // until it is editable.
    editable->setEditable(true);
    editable->setEditText("SMITH");
    auto* fixed = new QComboBox(&form);
    fixed->addItem("one");
    SelectAllText(line);
    SelectAllText(editable);
    SelectAllText(rich);
    SelectAllText(fixed); // no text box of its own: left alone
    // A null control is accepted and does nothing.
    SelectAllText(nullptr);
    EXPECT_EQ(line->selectedText(), "C-12.3");
    EXPECT_EQ(editable->lineEdit()->selectedText(), "SMITH");
    // The selection comes back with the same CR LF line break that was set, not with the paragraph
    // separator Qt uses inside a selection.
    EXPECT_EQ(rich->selText(), "Line one\r\nLine two");
}

// Each kind of input control counts as an edit; a skipped selector and a label do not.
TEST(ControlText, EntryValuesChangeWithEveryKindOfInput) {
    QWidget form;
    auto* line = new QLineEdit(&form);
    auto* editable = new QComboBox(&form);
    editable->setEditable(true);
    auto* fixed = new QComboBox(&form);
    // The first item added to an empty combo box becomes the current one, so the clean state has
    // index 0 and choosing index 1 is a real change.
    fixed->addItems({"AD", "FED"});
    auto* box = new QCheckBox("Contracted", &form);
    auto* label = new QLabel("Remarks", &form);
    auto* selector = new QComboBox(&form);
    selector->setEditable(true);
    // The selector is passed as a control to skip; the same list goes into each later call, so the
    // snapshots stay comparable.
    const QStringList clean = entryValues(&form, {selector});
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"line edit", [&] { line->setText("LATE ARRIVAL"); }},
        {"editable combo", [&] { editable->setEditText("OVHD"); }},
        {"combo choice", [&] { fixed->setCurrentIndex(1); }},
        {"check box", [&] { box->setChecked(true); }},
    };
    for (const auto& [what, edit] : edits) {
        // Taken anew for each edit. Compared with the clean snapshot instead, the first edit would
        // hide a later one that went unnoticed.
        const QStringList before = entryValues(&form, {selector});
        edit();
        EXPECT_NE(entryValues(&form, {selector}), before) << what;
    }
    const QStringList edited = entryValues(&form, {selector});
    label->setText("Notes");
    selector->setEditText("SMITH, JOHN");
    EXPECT_EQ(entryValues(&form, {selector}), edited);
    // Undoing the edits by hand must give the clean snapshot again: what counts is the values
    // held, not whether something was touched. The label and the selector keep their new texts and
    // still make no difference.
    line->clear();
    editable->setEditText({});
    fixed->setCurrentIndex(0);
    box->setChecked(false);
    EXPECT_EQ(entryValues(&form, {selector}), clean);
}

// A date box holds the same entry whether the focus is in it or not: with the focus it shows
// every place ("__/__/____"), without it its display format; neither is typing.
TEST(ControlText, AMaskedBoxCountsByItsContentWhereverTheFocusStands) {
    QWidget form;
    auto* date = new MaskedEdit(QStringLiteral("99/99/9999"), QStringLiteral("mm/dd/yyyy"), &form);
    auto* other = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    // Keyboard focus takes effect only in an active window, so the focus steps below mean nothing
    // until this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Puts the focus outside the date box first, so that the clean snapshot is taken while the box
    // shows its display format.
    other->setFocus();
    const QStringList clean = entryValues(&form);
    date->setFocus();
    ASSERT_TRUE(date->hasFocus());
    EXPECT_EQ(entryValues(&form), clean);
    // Eight digits for the eight places of the mask, set while the box has the focus. The snapshot
    // that follows must stay equal once the focus has left.
    date->setText(QStringLiteral("06052024"));
    const QStringList typed = entryValues(&form);
    EXPECT_NE(typed, clean);
    other->setFocus();
    EXPECT_EQ(entryValues(&form), typed);
}

namespace {
// A form with one control for each case the dump must tell apart: plain text, several kinds of
// private text, a check box, a label and a control without a name. The expected lines below depend
// on these values and on the order of creation.
struct DumpForm : QWidget {
    DumpForm() {
        setObjectName("frmPersonnel");
        setWindowTitle("Personnel");
        setTag(this, "P");
        auto* name = named(new QLineEdit("SMITH", this), "txtName");
        setTag(name, "LastName");
        named(new QLineEdit("hunter2", this), "txtPassword")->setEchoMode(QLineEdit::Password);
        // QLineEdit declares no "mask" property, so this adds a dynamic one, which code can read
        // without knowing the control's class.
        named(new QLineEdit("123456789", this), "mskPersonnel", 7)->setProperty("mask", "###-##-####");
        auto* ssn = named(new QLineEdit("987654321", this), "txtNumber");
        // Neither the name, the echo mode nor a mask marks this box as private, so the explicit
        // mark has to do it.
        setSensitive(ssn);
        auto* combo = named(new QComboBox(this), "dbcPersonnel");
        // The first item becomes the current text. The number stands inside a longer text, and
        // just that part is to be masked, leaving the name and the code readable.
        combo->addItem("SMITH, JOHN (123-45-6789) C-1");
        named(new QCheckBox("Leader", this), "chkLeader")->setChecked(true);
        named(new QLabel("Last &Name", this), "lblName");
        // Has no object name, so the dump gives it no line.
        new QLabel("unnamed", this);
    }
};
} // namespace

TEST(ControlDump, WritesCaptionTagVariablesAndEveryControlWithPrivateValuesMasked) {
    DumpForm form;
    // The connection strings differ in how the password is written: with spaces around the equals
    // sign, as the last pair, in quotes with a semicolon inside, and with doubled quotes.
    const QStringList lines =
        dumpLines(&form, {{"HoldMessages", false},
                          {"sPwd", "secret"},
                          {"mvarKey", "7"},
                          {"gConnect", "provider=SQLOLEDB;user id=sa;PWD = hunter3;data source=(local)"},
                          {"gOdbc", "DSN=suite;Password=hunter4"},
                          {"gQuoted", "user id=u;pwd=\"Tr0ub;4dor\";data source=(local)"},
                          {"gDoubled", "pwd='it''s;x' ;initial catalog=d"},
                          {"gLast", "data source=(local);Password=\"a\"\";b\""}});
    // Order matters: caption, tag, variables as passed, then controls as created. In gDoubled the
    // two quotes in a row stand for one quote inside the value, so the semicolon after them still
    // belongs to the password. Masking ends at the closing quote, and the space before the next
    // semicolon stays.
    const QStringList expected = {
        "Me.Caption = Personnel",
        "Me.Tag = P",
        "HoldMessages = False",
        "sPwd = ********",
        "mvarKey = 7",
        "gConnect = provider=SQLOLEDB;user id=sa;PWD = ********;data source=(local)",
        "gOdbc = DSN=suite;Password=********",
        "gQuoted = user id=u;pwd=********;data source=(local)",
        "gDoubled = pwd=******** ;initial catalog=d",
        "gLast = data source=(local);Password=********",
        "txtName\tQLineEdit\tLastName\t:\tText=SMITH",
        "txtPassword\tQLineEdit\t\t:\tText=********",
        "mskPersonnel(7)\tQLineEdit\t\t:\tText=********",
        "txtNumber\tQLineEdit\t\t:\tText=********",
        "dbcPersonnel\tQComboBox\t\t:\tText=SMITH, JOHN (***-**-****) C-1",
        "chkLeader\tQCheckBox\t\t:\tValue=True",
        "lblName\tQLabel\t\t:\tCaption=Last &Name",
    };
    EXPECT_EQ(lines, expected);
    // Looks for pieces of the private values apart from the exact comparison, so that a careless
    // change to the expected list does not let them through.
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains("hunter") || l.contains("secret") || l.contains("6789"));
}

TEST(ControlDump, FileIsNamedAfterTheFormAndReplacedEachTime) {
    QTemporaryDir dir;
    DumpForm form;
    ASSERT_TRUE(writeControlDump(&form, dir.path()));
    form.setWindowTitle("Second");
    // The same folder with a trailing slash must lead to the same file, so this call replaces the
    // first dump.
    ASSERT_TRUE(writeControlDump(&form, dir.path() + "/"));
    QFile f(dir.filePath("frmPersonnel.dump.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The new caption at the very start shows that the file was rewritten, not appended to.
    EXPECT_TRUE(text.startsWith("Me.Caption = Second\nMe.Tag = P\n")) << text.toStdString();
    // A folder that does not exist is reported as false.
    EXPECT_FALSE(writeControlDump(&form, dir.filePath("missing/folder")));
}

namespace {
// A child window whose verbs are slots, so they can be found by name at run time. Q_OBJECT inside
// a .cpp file needs the include of test_kit.moc, which must come after this class.
class Child : public QWidget {
    Q_OBJECT
public:
    explicit Child(const QString& name) {
        setObjectName(name);
        setWindowTitle(name);
    }
    // Records the verbs in the order they ran, so a test can see both which child was reached and
    // how often.
    QStringList calls;
public Q_SLOTS:
    void tbSave() { calls << "tbSave"; }
    void tbFormOpen() { calls << "tbFormOpen"; }
    void tbLogDump() { throw std::runtime_error("disk full"); }
};
} // namespace

TEST(Mdi, VerbsRunOnTheActiveChildOrEveryChildByName) {
    MdiWindow main;
    auto* post = new Child("frmPost");
    auto* debits = new Child("frmDeductions");
    main.addChild(post);
    QMdiSubWindow* sub = main.addChild(debits);
    main.show();
    // Sets the active child explicitly, so that the checks do not depend on which window Qt
    // activates when the main window is shown.
    main.area()->setActiveSubWindow(sub);
    EXPECT_EQ(activeChild(main.area()), debits);
    EXPECT_TRUE(callVerbOnActive(main.area(), "tbSave"));
    EXPECT_EQ(debits->calls, QStringList{"tbSave"});
    EXPECT_FALSE(callVerbOnActive(main.area(), "tbDelete")); // missing verb: passed over
    // The result counts the children that ran the verb, here both.
    EXPECT_EQ(callVerbOnAll(main.area(), "tbFormOpen"), 2);
    // The names listed are left out, not picked: post ends with a single tbFormOpen, from the call
    // before, so this one reached debits.
    EXPECT_EQ(callVerbOnAll(main.area(), "tbFormOpen", {"frmPost"}), 1);
    // A verb that fails is no verb passed over: its error reaches the caller.
    EXPECT_THROW(callVerbOnAll(main.area(), "tbLogDump"), std::runtime_error);
    EXPECT_THROW(callVerbOnActive(main.area(), "tbLogDump"), std::runtime_error);
    EXPECT_EQ(post->calls, (QStringList{"tbFormOpen"}));
    EXPECT_EQ(findChildForm(main.area(), "frmPost"), post);
    EXPECT_EQ(findChildForm(main.area(), "frmNone"), nullptr);
    EXPECT_EQ(windowList(main.area()), (QStringList{"frmPost", "frmDeductions"}));
    // A null target counts as a verb not found.
    EXPECT_FALSE(callVerb(nullptr, "tbSave"));
}

TEST(Mdi, HourglassAndPendingEvents) {
    EXPECT_FALSE(hourglassShown());
    {
        // The cursor lasts as long as this object; the inner braces end its life before the next
        // check.
        Hourglass h;
        EXPECT_TRUE(hourglassShown());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_FALSE(hourglassShown());
    // Switching on twice needs one switch off. Qt stacks override cursors, so pushing one for each
    // call would leave a wait cursor behind here.
    setHourglass(true);
    setHourglass(true);
    setHourglass(false);
    EXPECT_FALSE(hourglassShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    bool ran = false;
    // A timer of zero fires only once events are processed. It writes to a local variable by
    // reference, so doEvents must run it before the test returns.
    QTimer::singleShot(0, [&] { ran = true; });
    doEvents();
    EXPECT_TRUE(ran);
}

TEST(ControlWalk, GivesACanvasesControlsInDesignOrderWithWhatPrintingNeeds) {
    QWidget canvas;
    canvas.resize(twipsToPixels(QSize(14400, 14400), &canvas));
    auto* title = named(new QLabel("ASSIGNMENT LIST", &canvas), "lblTitle");
    placeTwips(title, 120, 60, 3000, 300);
    QFont arial("DejaVu Sans", 12);
    arial.setBold(true);
    title->setFont(arial);
    auto* frame = named(new QWidget(&canvas), "picInside");
    placeTwips(frame, 0, 1440, 12000, 6000);
    auto* first = named(new RichTextBox(frame), "rtfName", 0);
    // Positions are relative to the parent, so this box is 360 twips below the top of its frame
    // and not of the canvas.
    placeTwips(first, 720, 360, 2880, 360);
    first->setText("Line one\r\nLine two");
    QPalette red = first->palette();
    red.setColor(first->foregroundRole(), Qt::red);
    first->setPalette(red);
    auto* hidden = named(new QLineEdit("kept", frame), "txtHidden1");
    hidden->hide();
    named(new RichTextBox(frame), "rtfName", 1);
    // Left out of the walk because it has no object name.
    new QLabel("not a control", &canvas);
    auto* below = named(new Line(&canvas, 0, 1800, 5400, 1800), "linBelowOpPeriod");
    below->setBorderColor(Qt::blue);
    below->setBorderWidth(2);
    named(new Line(frame, 2280, 330, 2280, 0), "Line4"); // drawn upwards, inside the frame

    const std::vector<ControlInfo> walk = walkControls(&canvas);
    QStringList order;
    for (const ControlInfo& c : walk)
        order << c.kind + " " + c.name + " " + QString::number(c.index);
    // A container comes before its contents, and siblings follow in creation order. Line4 was made
    // last but lies in picInside, so it comes before linBelowOpPeriod, which is the canvas's own.
    EXPECT_EQ(order, QStringList({"QLabel lblTitle -1", "QWidget picInside -1", "RichTextBox rtfName 0",
                                  "QLineEdit txtHidden1 -1", "RichTextBox rtfName 1", "Line Line4 -1",
                                  "Line linBelowOpPeriod -1"}));

    const ControlInfo& t = walk[0];
    // Twips as the design placed the control, whatever the screen and the kit's font scale.
    EXPECT_EQ(t.twips, QRect(120, 60, 3000, 300));
    EXPECT_EQ(t.text, "ASSIGNMENT LIST");
    EXPECT_EQ(t.font.family(), "DejaVu Sans");
    EXPECT_TRUE(t.font.bold());
    const ControlInfo& r = walk[2];
    // The frame's place is added in: 0 + 720 across and 1440 + 360 = 1800 down.
    EXPECT_EQ(r.twips, QRect(720, 1800, 2880, 360)); // on the canvas, not on its frame
    EXPECT_EQ(r.text, "Line one\r\nLine two");
    EXPECT_EQ(r.foreColor, QColor(Qt::red));
    // The canvas is never shown, so this flag cannot be Qt's isVisible(); it is false for a
    // control that was itself hidden, like txtHidden1.
    EXPECT_TRUE(r.visible);
    EXPECT_EQ(walk[3].text, "kept");
    EXPECT_FALSE(walk[3].visible);
    EXPECT_EQ(walk[4].control, canvas.findChild<QWidget*>("rtfName(1)"));
    EXPECT_FALSE(walk[4].isLine);

    // Lines give their ends as designed, on the canvas, with colour and width.
    const ControlInfo& l = walk[6];
    EXPECT_TRUE(l.isLine);
    EXPECT_EQ(QList<int>({l.x1, l.y1, l.x2, l.y2}), QList<int>({0, 1800, 5400, 1800}));
    EXPECT_EQ(l.foreColor, QColor(Qt::blue));
    EXPECT_EQ(l.lineWidth, 2);
    // The ends keep the direction of drawing, so y1 (1440 + 330 = 1770) is greater than y2 (1440).
    // The tolerance of 15 twips is one pixel at 96 dpi.
    const ControlInfo& inner = walk[5];
    EXPECT_TRUE(inner.isLine);
    EXPECT_EQ(inner.x1, inner.x2);
    EXPECT_NEAR(inner.x1, 2280, 15);
    EXPECT_NEAR(inner.y1, 1440 + 330, 15);
    EXPECT_NEAR(inner.y2, 1440, 15);
    EXPECT_EQ(inner.lineWidth, 1);
}

TEST(ControlWalk, LinesGiveTheirEndsAndAControlMovedInPixelsItsMeasuredPlace) {
    QWidget canvas;
    canvas.resize(twipsToPixels(QSize(14400, 14400), &canvas));
    auto* band = named(new QWidget(&canvas), "picOpPeriod");
    placeTwips(band, 15, 855, 10920, 690);
    named(new Line(band, 0, 300, 10920, 300), "linInside");
    named(new Line(&canvas, 105, 960, 11550, 960), "linAbove");
    auto* moved = named(new QLabel("moved", &canvas), "lblMoved");
    placeTwips(moved, 1440, 1440, 1440, 300);
    // Moved in pixels after it was placed in twips, so its design position no longer holds and the
    // walk has to measure it.
    moved->move(moved->pos() + QPoint(40, 0));

    const std::vector<ControlInfo> walk = walkControls(&canvas);
    // Stops the test if the count is wrong, because indexing a vector past its end is undefined.
    ASSERT_EQ(walk.size(), 4u);
    // The band's offset is added to both ends: 15 + 0 and 15 + 10920 = 10935 across, 855 + 300 =
    // 1155 down.
    EXPECT_EQ(walk[1].ends, QLine(15, 1155, 10935, 1155));
    // A level line has a rectangle of height 0, and its width is 10935 - 15 = 10920.
    EXPECT_EQ(walk[1].twips, QRect(15, 1155, 10920, 0));
    EXPECT_EQ(walk[2].ends, QLine(105, 960, 11550, 960));
    EXPECT_EQ(walk[3].twips, pixelsToTwips(moved->geometry(), &canvas));
}

#include "test_kit.moc"

TEST(Printers, AListATestInstallsStandsInForTheSystemsUntilItEnds) {
    QTemporaryDir dir;
    {
        // Replaces the printer list for as long as it lives, so the braces decide when the earlier
        // list returns.
        FixedPrinters fixed({"Tent Laser", "Fax"}, "Fax", dir.path());
        EXPECT_EQ(installedPrinters().names(), QStringList({"Tent Laser", "Fax"}));
        EXPECT_EQ(installedPrinters().defaultName(), "Fax");
        // A name that is not in the list gives null, so callers must check before they paint.
        EXPECT_EQ(installedPrinters().open("Plotter"), nullptr);
        auto printer = installedPrinters().open("Tent Laser");
        ASSERT_NE(printer, nullptr);
        QPainter painter;
        ASSERT_TRUE(painter.begin(printer.get()));
        painter.drawText(100, 100, "page");
        // The document is finished when painting ends, so the file is looked for after this call.
        painter.end();
        EXPECT_TRUE(QFile::exists(fixed.pdfPath("Tent Laser")));
        {
            // Without printers the list offers the PDF file output, which asks for its file.
            FixedPrinters none({}, {});
            EXPECT_EQ(installedPrinters().names(), QStringList{kPdfFilePrinter});
            EXPECT_EQ(installedPrinters().defaultName(), kPdfFilePrinter);
            auto pdf = installedPrinters().open(kPdfFilePrinter);
            ASSERT_NE(pdf, nullptr);
            DialogScript script;
            // The answers are used in order: the first question is cancelled and gives false, the
            // second gets a file name and gives true.
            script.cancel().file(dir.filePath("summary.pdf"));
            EXPECT_FALSE(askPdfFile(*pdf, "Cost: Summary"));
            ASSERT_TRUE(askPdfFile(*pdf, "Cost: Summary"));
            EXPECT_EQ(script.last().title, kPdfFilePrinter);
            // The colon of the title becomes an underscore and ".pdf" is added, so "Cost: Summary"
            // is proposed as "Cost_ Summary.pdf".
            EXPECT_EQ(script.last().defaultText, "Cost_ Summary.pdf");
            EXPECT_EQ(pdf->outputFileName(), dir.filePath("summary.pdf"));
            EXPECT_TRUE(askPdfFile(*pdf, "Cost: Summary")); // its file is set: nothing asked
            {
                // A new account has no documents folder yet: it is made, and the file proposed
                // there.
                QTemporaryDir home;
                const QByteArray savedHome = qgetenv("HOME");
                // Points the home folder at an empty one for this block, so that the Documents
                // folder is looked for there.
                qputenv("HOME", QFile::encodeName(home.path()));
                // Needs a printer of its own, since the one above already has its file and would
                // ask nothing.
                auto fresh = installedPrinters().open(kPdfFilePrinter);
                ASSERT_NE(fresh, nullptr);
                DialogScript homeScript;
                homeScript.cancel();
                EXPECT_FALSE(askPdfFile(*fresh, "T-Card O-1"));
                // HOME belongs to the whole process, so it is put back before the answers are
                // checked.
                qputenv("HOME", savedHome);
                EXPECT_EQ(homeScript.last().text, QDir(home.path()).filePath("Documents"));
                EXPECT_EQ(homeScript.last().defaultText, "T-Card O-1.pdf");
            }
            ASSERT_TRUE(painter.begin(pdf.get()));
            painter.drawText(100, 100, "page");
            painter.end();
            EXPECT_TRUE(QFile::exists(dir.filePath("summary.pdf")));
            // A printer of the list is no PDF output: nothing asked.
            EXPECT_TRUE(askPdfFile(*printer, "x"));
        }
        // When the inner list ends, the outer one is back in force, not the system's.
        EXPECT_EQ(installedPrinters().defaultName(), "Fax");
    }
    // The machine running the test may have no printers; the kit then offers the PDF file output,
    // and the check allows for both cases.
    const QStringList system = QPrinterInfo::availablePrinterNames();
    EXPECT_EQ(installedPrinters().names(), system.isEmpty() ? QStringList{kPdfFilePrinter} : system);
}
