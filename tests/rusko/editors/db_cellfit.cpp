// A long entry typed into a cell of fixed size, on a real X display: once the cell is left it
// shows from its first line, in smaller type where that holds it, and cut with an ellipsis and
// the whole text as its tooltip where nothing can.
#include "platform/forms/richtext.h"
#include "rusko/editors/cellfit.h"
#include "tests/rusko/editors/editorfixture.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

using namespace rusko;

namespace ruskotest {
namespace {

class CellFitTest : public EditorTest {
protected:
    // Whether what the cell shows ends inside it: a single line always does.
    static bool endsInside(const forms::RichTextBox* box) {
        const QTextDocument* d = CellShows(box);
        int lines = 0;
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            lines += b.layout()->lineCount();
        const double bottom = d->documentLayout()->documentSize().height() - d->documentMargin();
        return lines == 1 || bottom <= box->contentsRect().height() + 0.5;
    }
    // A new 203 in front and its second branch heading.
    QLineEdit* branchHeading(FormEditor** editor) {
        showActive(main.get());
        *editor = newEditor("203");
        return *editor ? forms::arrayMember<QLineEdit>(*editor, "txtBranch", 1) : nullptr;
    }
    // Whether the first line of what the cell shows is all in view, not its head's margin
    // and half the line.
    static bool firstLineWhole(const forms::RichTextBox* box) {
        const QTextDocument* d = CellShows(box);
        const QTextBlock b = d->begin();
        // The block's rectangle first: it lays the block out.
        const double blockTop = d->documentLayout()->blockBoundingRect(b).top();
        if (b.layout()->lineCount() == 0) return false;
        const QTextLine line = b.layout()->lineAt(0);
        const double top = blockTop + line.y() - box->verticalScrollBar()->value();
        return top >= 0 && top + line.height() <= box->viewport()->height() + 0.5;
    }
};

TEST_F(CellFitTest, ALongEntryShowsFromItsFirstLineSmallerOrCutWithTheWholeTextAsItsTooltip) {
    enum Expect { AsTyped, Smaller, Cut };
    struct Case {
        const char* type;
        const char* cell;
        int index;
        QString text;
        Expect expect;
    };
    const QString remark = "Repeater on Mount Ellis; relay through Command when the valley shuts it out";
    const std::vector<Case> cases = {
        {"203", "rtfName", 3, "Alexandra Konstantinopoulou-Vanderbilt of the Northern Range", Cut},
        {"203", "rtfName", 4, "Ann Smith", AsTyped},
        {"220", "rtfMake", 0, "Bell 205 \"Huey\"", Smaller},
        {"205", "rtfRemarks", 1, QString(remark + ' ').repeated(4).trimmed(), Cut},
        // One-line cells lower than a line and its margins.
        {"205", "rtfPreparedBy", -1, "Kim Lee, COML", AsTyped},
        {"206", "rtfReviewedby", -1,
         "Dr. Maria Esperanza Gutierrez-Olmsted, Medical Unit Leader, "
         "reviewed with the Safety Officer at the morning briefing",
         Cut},
    };
    showActive(main.get());
    for (const Case& c : cases) {
        const std::string what = std::string(c.type) + " " + c.cell;
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr) << what;
        forms::RichTextBox* cell = c.index < 0 ? box(e, c.cell) : box(e, c.cell, c.index);
        ASSERT_NE(cell, nullptr) << what;
        QTest::mouseClick(cell, Qt::LeftButton);
        ASSERT_TRUE(cell->hasFocus()) << what;
        QTest::keyClicks(cell, c.text);
        ASSERT_EQ(cell->toPlainText(), c.text) << what;
        // Leaving the cell as a user does: a click on the date prepared.
        QTest::mouseClick(e->rtfDateP(), Qt::LeftButton);
        ASSERT_FALSE(cell->hasFocus()) << what;

        EXPECT_TRUE(firstLineWhole(cell)) << what << ": the first line on top";
        EXPECT_TRUE(endsInside(cell)) << what;
        const QString shown = CellShows(cell)->toPlainText();
        switch (c.expect) {
        case AsTyped:
            EXPECT_EQ(CellShows(cell), cell->document()) << what;
            EXPECT_TRUE(cell->toolTip().isEmpty()) << what;
            break;
        case Smaller:
            EXPECT_NE(CellShows(cell), cell->document()) << what;
            EXPECT_EQ(shown, c.text) << what << ": whole";
            EXPECT_TRUE(cell->toolTip().isEmpty()) << what;
            break;
        case Cut:
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << what << ": " << shown.toStdString();
            EXPECT_TRUE(c.text.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_EQ(cell->toolTip(), c.text) << what;
            break;
        }
        // The cell still holds what was typed: the fitting is the cell's look only.
        EXPECT_EQ(cell->text(), c.text) << what;

        // Typed short again, it shows as typed and the tooltip goes.
        QTest::mouseClick(cell, Qt::LeftButton);
        cell->selectAll();
        QTest::keyClicks(cell, "Ann");
        QTest::mouseClick(e->rtfDateP(), Qt::LeftButton);
        EXPECT_EQ(CellShows(cell), cell->document()) << what;
        EXPECT_TRUE(cell->toolTip().isEmpty()) << what;

        e->bFormChanged = false;
        if (IcsFormEditor* other = PartnerPage(e)) other->bFormChanged = false;
        main->activeFrame()->close();
    }
}

// A cell with a list button at its end fits a long entry in what the button leaves of it: the
// entry ends in an ellipsis or is set smaller before the arrow, and nothing of it runs under it.
TEST_F(CellFitTest, ACellWithAListButtonFitsItsEntryBesideTheButton) {
    struct Case {
        const char* type;
        const char* cell;
        const char* button;
        int index;
    };
    const Case cases[] = {
        {"203", "rtfName", "cmdName", 3},       // Information Officer
        {"203", "rtfName", "cmdName", 32},      // Operations Chief
        {"204", "rtfName", "cmdOperations", 0}, // Operations Chief
        {"204", "rtfName", "cmdOperations", 1}, // Division/Group Supervisor
        {"204", "rtfStrike", "cmdResource", 0}, // resource designator
    };
    const QString entry = "Alexandra Konstantinopoulou-Vanderbilt (trainee, shadowing)";
    showActive(main.get());
    for (const Case& c : cases) {
        const std::string what = std::string(c.type) + " " + c.cell + " " + std::to_string(c.index);
        FormEditor* e = newEditor(c.type);
        ASSERT_NE(e, nullptr) << what;
        forms::RichTextBox* cell = box(e, c.cell, c.index);
        auto* button = forms::arrayMember<QWidget>(e, QLatin1String(c.button), c.index);
        ASSERT_NE(cell, nullptr) << what;
        ASSERT_NE(button, nullptr) << what;
        ASSERT_TRUE(button->isVisible()) << what;
        QTest::mouseClick(cell, Qt::LeftButton);
        QTest::keyClicks(cell, entry);
        QTest::mouseClick(e->rtfDateP(), Qt::LeftButton);
        ASSERT_FALSE(cell->hasFocus()) << what;

        // Where the cell draws its text, and where the arrow stands.
        QWidget* page = button->parentWidget();
        const QRect text(cell->mapTo(page, cell->contentsRect().topLeft()), cell->contentsRect().size());
        EXPECT_FALSE(text.intersects(button->geometry()))
            << what << ": the text runs to " << text.right() << ", the arrow starts at " << button->x();
        EXPECT_TRUE(endsInside(cell)) << what;
        const QString shown = CellShows(cell)->toPlainText();
        EXPECT_TRUE(shown == entry || shown.endsWith(QChar(0x2026))) << what << ": " << shown.toStdString();
        if (shown != entry) {
            EXPECT_EQ(cell->toolTip(), entry) << what;
        }

        e->bFormChanged = false;
        if (IcsFormEditor* other = PartnerPage(e)) other->bFormChanged = false;
        main->activeFrame()->close();
    }
}

TEST_F(CellFitTest, ALongBranchHeadingShowsFromItsStartWithTheWholeHeadingAsItsTooltip) {
    FormEditor* e = nullptr;
    QLineEdit* heading = branchHeading(&e);
    ASSERT_NE(heading, nullptr);
    struct Case {
        QString text;
        bool tip;
    };
    for (const Case& c :
         {Case{"b.  Branch II - North of the river, the Ellis valley and the fairgrounds road", true},
          Case{"b.  Branch II", false}}) {
        QTest::mouseClick(heading, Qt::LeftButton);
        heading->selectAll();
        QTest::keyClicks(heading, c.text);
        ASSERT_EQ(heading->text(), c.text);
        QTest::mouseClick(e->rtfDateP(), Qt::LeftButton);
        ASSERT_FALSE(heading->hasFocus());
        EXPECT_EQ(heading->cursorPosition(), 0) << "the heading's start in view";
        EXPECT_EQ(heading->toolTip(), c.tip ? c.text : QString());
    }
    e->bFormChanged = false;
}

// A heading a few pixels wider than what its box shows is cut on screen as surely as a long one:
// the tooltip comes exactly when the box has to scroll to show the heading's end.
TEST_F(CellFitTest, ABranchHeadingHasItsTooltipExactlyWhenItsEndIsOutOfSight) {
    FormEditor* e = nullptr;
    QLineEdit* heading = branchHeading(&e);
    ASSERT_NE(heading, nullptr);
    // Whether the box scrolls to show the end: the caret at the end then stands left of where the
    // heading's end is drawn unscrolled.
    const auto endHidden = [heading] {
        // Marked as typed, the caret stays where it is put while the box paints.
        heading->setModified(true);
        heading->setCursorPosition(0);
        heading->grab();
        const int start = heading->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        heading->setCursorPosition(static_cast<int>(heading->text().size()));
        heading->grab();
        const int end = heading->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        heading->setCursorPosition(0);
        heading->grab();
        heading->setModified(false);
        return end - start < heading->fontMetrics().horizontalAdvance(heading->text()) - 1;
    };
    QString text = "b.  Branch II";
    bool sawHidden = false;
    for (int i = 0; i < 400 && !sawHidden; ++i) {
        text += 'i';
        heading->setText(text);
        sawHidden = endHidden();
        EXPECT_EQ(heading->toolTip(), sawHidden ? text : QString()) << text.size() << " characters";
    }
    EXPECT_TRUE(sawHidden);
    e->bFormChanged = false;
}

} // namespace
} // namespace ruskotest
