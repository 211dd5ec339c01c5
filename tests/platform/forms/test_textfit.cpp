// Texts shown whole and windows opened on the screen: the check that lists cut captions, grid headings that
// fit, and windows fitted into the available area.
#include "platform/forms/application.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/grid.h"
#include "platform/forms/screen.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "tests/platform/forms/formstest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace forms;

namespace {

QStringList names(const std::vector<ClippedText>& clipped) {
    QStringList out;
    for (const ClippedText& c : clipped)
        out << c.control;
    return out;
}

} // namespace

TEST(ClippedTexts, ListsEachKindOfCaptionItsControlCutsOff) {
    // Each control gets its text at a size that shows it and at one that cuts it.
    struct Case {
        const char* kind;
        std::function<QWidget*(QWidget*, const QString&)> make;
    };
    const QString text = QStringLiteral("Length of Assignment");
    const Case cases[] = {
        {"label", [](QWidget* p, const QString& t) { return new QLabel(t, p); }},
        {"wrapped label",
         [](QWidget* p, const QString& t) {
             auto* l = new QLabel(t + " " + t, p);
             l->setWordWrap(true);
             return l;
         }},
        {"button", [](QWidget* p, const QString& t) { return new QPushButton(t, p); }},
        {"check box", [](QWidget* p, const QString& t) { return new QCheckBox(t, p); }},
        {"option button", [](QWidget* p, const QString& t) { return new QRadioButton(t, p); }},
        {"frame", [](QWidget* p, const QString& t) { return new QGroupBox(t, p); }},
    };
    for (const Case& c : cases) {
        QWidget window;
        QWidget* control = c.make(&window, text);
        control->setObjectName("ctl");
        window.resize(400, 300);
        const QFontMetrics fm(control->font());
        // Room enough: twice the text's width (the wrapped label on two lines of it).
        control->setGeometry(0, 0, fm.horizontalAdvance(text) * 2 + 40, fm.height() * 3);
        EXPECT_TRUE(clippedTexts(&window).empty()) << c.kind;
        control->setGeometry(0, 0, fm.horizontalAdvance(text) / 2, fm.height() + 6);
        const auto clipped = clippedTexts(&window);
        ASSERT_EQ(names(clipped), QStringList{"ctl"}) << c.kind;
        EXPECT_EQ(clipped[0].text, control->property("text").isValid()
                                       ? control->property("text").toString()
                                       : control->property("title").toString())
            << c.kind;
        EXPECT_FALSE(describe(clipped[0]).isEmpty());
        // A hidden control is not looked at.
        control->hide();
        EXPECT_TRUE(clippedTexts(&window).empty()) << c.kind;
    }
}

TEST(ClippedTexts, LabelTooShortForItsLineIsCutAndMnemonicsTakeNoRoom) {
    QWidget window;
    auto* label = new QLabel("&Name", &window);
    label->setObjectName("lblName");
    auto* buddy = new QPushButton(&window);
    label->setBuddy(buddy);
    const QFontMetrics fm(label->font());
    label->setGeometry(0, 0, fm.horizontalAdvance("Name"), fm.height());
    EXPECT_TRUE(clippedTexts(&window).empty());
    label->setGeometry(0, 0, fm.horizontalAdvance("Name"), fm.height() / 2);
    EXPECT_EQ(names(clippedTexts(&window)), QStringList{"lblName"});
}

TEST(ClippedTexts, GridHeadingsNarrowerThanTheirCaptionAreListed) {
    QTableView view;
    view.setObjectName("grdList");
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({"RequestNumber", "Id"});
    view.setModel(&model);
    view.resize(400, 200);
    view.horizontalHeader()->resizeSection(0, 20);
    view.horizontalHeader()->resizeSection(1, 200);
    const auto clipped = clippedTexts(&view);
    ASSERT_EQ(names(clipped), QStringList{"grdList heading 0"});
    EXPECT_EQ(clipped[0].text, "RequestNumber");
    // A hidden column is passed over.
    view.setColumnHidden(0, true);
    EXPECT_TRUE(clippedTexts(&view).empty());
}

TEST(GridHeadings, ColumnsAreNeverNarrowerThanTheirHeading) {
    QWidget window;
    auto* grid = new Grid(&window);
    grid->setObjectName("grdPost");
    window.resize(800, 300);
    GridColumn* narrow = grid->addColumn("Check In Date", "CheckInDate");
    narrow->setWidth(300);
    GridColumn* wide = grid->addColumn("Id", "Id");
    wide->setWidth(2000);
    GridColumn* hidden = grid->addColumn("Assignment Date", "AssignDate");
    hidden->setWidth(0);
    EXPECT_GE(grid->columnWidth(0), headingWidth(grid->horizontalHeader(), "Check In Date"));
    EXPECT_EQ(grid->columnWidth(1), twipsToPixelsX(2000, grid));
    EXPECT_EQ(grid->columnWidth(2), 0);
    // A longer caption widens its column.
    wide->setCaption("Resource Identifier Number");
    EXPECT_GE(grid->columnWidth(1), headingWidth(grid->horizontalHeader(), "Resource Identifier Number"));
    EXPECT_TRUE(clippedTexts(&window).empty());

    FlexGrid flex(&window);
    flex.setCols(2);
    flex.setColWidth(0, 200);
    flex.setTextMatrix(0, 0, "Posting Date");
    flex.setColWidth(1, 0);
    EXPECT_GE(flex.columnWidth(0), headingWidth(flex.horizontalHeader(), "Posting Date"));
    EXPECT_TRUE(flex.isColumnHidden(1));
}

TEST(OnScreen, FitIntoMovesThenShrinks) {
    const QRect area(0, 0, 1280, 800);
    struct Case {
        QRect rect, fitted;
    } const cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},  // inside: left
        {{1100, 700, 400, 300}, {880, 500, 400, 300}}, // past the bottom right: moved back
        {{-50, -20, 400, 300}, {0, 0, 400, 300}},      // above and left of the area
        {{200, 100, 1600, 1000}, {0, 0, 1280, 800}},   // larger: shrunk to the area
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitInto(c.rect, area), c.fitted) << c.rect.x() << "," << c.rect.y();
}

TEST(OnScreen, WindowsOpenWhollyOnTheAvailableScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog below;
    below.setGeometry(area.left() + 10, area.bottom() - 50, 300, 200);
    below.show();
    EXPECT_TRUE(area.contains(below.frameGeometry())) << below.y();
    EXPECT_EQ(below.size(), QSize(300, 200));

    QWidget huge;
    huge.setGeometry(area.left(), area.top(), area.width() + 400, area.height() + 300);
    huge.show();
    EXPECT_TRUE(area.contains(huge.frameGeometry()));

    // A child of a multi-document area opens inside the area.
    QMdiArea mdi;
    mdi.resize(600, 400);
    mdi.show();
    auto* child = new QWidget;
    QMdiSubWindow* sub = mdi.addSubWindow(child);
    sub->setGeometry(500, 300, 300, 200);
    sub->show();
    EXPECT_TRUE(mdi.viewport()->rect().contains(sub->geometry()));
    // One placed smaller than its contents need opens at their size.
    auto* form = new QWidget;
    auto* rows = new QVBoxLayout(form);
    for (int i = 0; i < 8; ++i)
        rows->addWidget(new QRadioButton(QString("Weekly Summary %1").arg(i)));
    QMdiSubWindow* small = mdi.addSubWindow(form);
    small->setGeometry(0, 0, 120, 60);
    small->show();
    EXPECT_GE(small->height(), form->minimumSizeHint().height());
    EXPECT_GE(small->width(), form->minimumSizeHint().width());
    // A strip laid out to the window's width whose boxes reach past it widens the window to them,
    // within the area; a canvas the window scrolls does not.
    for (const bool canvas : {false, true}) {
        auto* strip = new QWidget;
        auto* bar = new QWidget(strip);
        bar->setGeometry(0, 0, 200, 40);
        (new QLineEdit(bar))->setGeometry(150, 5, 120, 24);
        if (canvas) markScrolledCanvas(bar);
        QMdiSubWindow* narrow = mdi.addSubWindow(strip);
        narrow->setGeometry(0, 0, 200 + narrow->width() - narrow->widget()->width(), 100);
        narrow->show();
        EXPECT_EQ(strip->width() >= 270, !canvas) << strip->width();
        EXPECT_TRUE(mdi.viewport()->rect().contains(narrow->geometry()));
    }

    // Once shown, the user may place a window where he likes.
    below.move(area.left(), area.bottom() - 20);
    EXPECT_EQ(below.y(), area.bottom() - 20);
}

// The window manager cuts a title wider than its dialog: a dialog opens as wide as its title
// needs, one of fixed size too ("New Admin...or Payment").
TEST(OnScreen, ADialogOpensAsWideAsItsTitle) {
    const QString title = "RUSKO Server and Database Selection";
    for (const bool fixed : {false, true}) {
        QDialog picker;
        picker.setWindowTitle(title);
        if (fixed)
            picker.setFixedSize(200, 100);
        else
            picker.resize(200, 100);
        picker.show();
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GT(picker.width(), QFontMetrics(bold).horizontalAdvance(title) + 100) << fixed;
        if (fixed) {
            EXPECT_EQ(picker.minimumWidth(), picker.maximumWidth());
        }
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(picker.frameGeometry()));
    }
}

// A dialog no code placed opens over the window it belongs to, not pinned to the screen's corner.
TEST(OnScreen, ADialogNeverPlacedOpensCentredOverItsWindow) {
    keepWindowsOnScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(area.left() + 300, area.top() + 200, 600, 400);
    owner.show();
    QDialog box(&owner);
    box.resize(200, 100);
    box.show();
    const QPoint offset = box.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
    EXPECT_TRUE(area.contains(box.frameGeometry()));
}

TEST(ClippedTexts, ACaptionItsParentCutsOffIsListed) {
    QWidget window;
    window.resize(300, 200);
    auto* frame = new QWidget(&window);
    frame->setGeometry(0, 0, 100, 100);
    auto* label = new QLabel("Note: Unique Name shows ALL contracts", frame);
    label->setObjectName("lblNote");
    label->setGeometry(0, 0, label->sizeHint().width(), label->sizeHint().height());
    EXPECT_EQ(names(clippedTexts(&window)), QStringList{"lblNote"});
    frame->resize(300, 100);
    EXPECT_TRUE(clippedTexts(&window).empty());
}

TEST(ClippedTexts, AControlItsParentCutsOffIsListedButNotItsOwnParts) {
    // A combo, a box and a grid standing past their frame's right edge; a ruled line may run on.
    QWidget window;
    window.resize(400, 300);
    auto* frame = new QGroupBox("Rate Area", &window);
    frame->setObjectName("fraArea");
    frame->setGeometry(0, 0, 200, 200);
    auto* combo = new QComboBox(frame);
    combo->setObjectName("cboArea");
    combo->setEditable(true);
    combo->setGeometry(20, 20, 150, 24);
    auto* box = new QLineEdit(frame);
    box->setObjectName("txtRate");
    box->setGeometry(20, 60, 150, 24);
    auto* grid = new QTableView(frame);
    grid->setObjectName("grdRates");
    grid->setGeometry(20, 100, 150, 80);
    auto* line = new QFrame(frame);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(0, 190, 400, 2);
    window.show();
    EXPECT_TRUE(clippedTexts(&window).empty()) << describe(clippedTexts(&window).front()).toStdString();

    combo->move(100, 20);
    box->move(100, 60);
    grid->move(100, 100);
    const auto clipped = clippedTexts(&window);
    EXPECT_EQ(names(clipped), (QStringList{"cboArea", "txtRate", "grdRates"}));
    for (const ClippedText& c : clipped) {
        EXPECT_TRUE(c.text.isEmpty());
        EXPECT_EQ(c.available.width(), 100) << c.control.toStdString();
        EXPECT_TRUE(describe(c).contains("is cut by its parent")) << describe(c).toStdString();
    }

    // A frame the window cuts is listed too; widening the window shows everything.
    frame->resize(300, 200);
    window.resize(220, 300);
    EXPECT_EQ(names(clippedTexts(&window)), (QStringList{"fraArea", "cboArea", "txtRate", "grdRates"}));
    window.resize(400, 300);
    EXPECT_TRUE(clippedTexts(&window).empty());
}

TEST(LongTexts, ABoxTheUserIsNotInShowsItsTextFromItsStart) {
    showLongTextsFromTheirStart();
    const QString name = QStringLiteral("SALMON RIVER COMPLEX, KLAMATH NF & SIX RIVERS NF 1");
    QWidget window;
    auto* typing = new QLineEdit(&window);
    auto* shown = new QLineEdit(&window);
    auto* quiet = new QLineEdit(&window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    int y = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{typing, shown, quiet, combo}) {
        w->setGeometry(0, y, 80, 24);
        y += 30;
    }
    formstest::showActive(&window);
    typing->setFocus();
    QTest::keyClicks(typing, name);
    const auto painted = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (w->isVisible()) w->repaint();
    };
    // Set by the window (once with its signals blocked, as an undo puts a text back).
    shown->setText(name);
    {
        const QSignalBlocker block(quiet);
        quiet->setText(name);
    }
    combo->setCurrentText(name);
    painted();
    EXPECT_EQ(shown->cursorPosition(), 0);
    EXPECT_EQ(quiet->cursorPosition(), 0);
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
    // A box over the window takes the keys for a while: the typing's place is kept.
    QDialog box(&window);
    box.setGeometry(200, 200, 100, 60);
    formstest::showActive(&box);
    painted();
    box.close();
    EXPECT_EQ(typing->cursorPosition(), name.size());
    // Left by the user with what was typed: it stays as typed, as it does in the programs' boxes.
    QTest::keyClick(typing, Qt::Key_Tab);
    painted();
    EXPECT_EQ(typing->cursorPosition(), name.size());
}
