// The file dialogs on a real X display: the open dialog's detail view shows every column's text
// whole, the size, type and date of a file included; save dialogs open where the user saves.

#include "platform/forms/dialogs.h"

#include "formstest.h"
#include "tests/support/documentsfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(FileDialogOnScreen, DetailColumnsShowTheirTextsWhole) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir folder;
    QFile file(folder.filePath("walkA1_121826_145130.BAK"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(363448, 'x'));
    file.close();

    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the dialog did not open";
        auto* details = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(details, nullptr);
        auto* model = qobject_cast<QFileSystemModel*>(details->model());
        ASSERT_NE(model, nullptr);
        // The folder is read in the background: its row shows once it is in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) == 1; }, 10000));
        QTest::qWait(0);
        QHeaderView* header = details->header();
        // A cell's text is drawn inside a margin at either end.
        const int margins =
            2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
        for (int column = 1; column < header->count(); ++column) {
            const QString text = model->index(0, column, details->rootIndex()).data().toString();
            EXPECT_GE(header->sectionSize(column), details->fontMetrics().horizontalAdvance(text) + margins)
                << column << ": " << text.toStdString();
        }
        checked = true;
        dialog->reject();
    });
    forms::FileDialogOptions options;
    options.title = "Browse for Exisiting Database Backup File";
    options.filter = "Database Files|*.BAK";
    options.initDir = folder.path();
    EXPECT_EQ(forms::openFileDialog(options), "");
    EXPECT_TRUE(checked);
}

namespace {

// The file dialog once it is up and has the keyboard, or null when none comes.
QFileDialog* fileDialogUp() {
    QFileDialog* dialog = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return dialog && QApplication::activeWindow() == dialog;
        },
        5000);
    return dialog && QApplication::activeWindow() == dialog ? dialog : nullptr;
}

// Runs a save dialog as a user meets it: once it is up, notes the folder it opened in and answers
// it, typing the path into its name box and pressing Enter, or with Escape when none is given.
QString saveAs(const QString& title, const QString& name, const QString& typed, QString* openedIn) {
    QTimer::singleShot(0, [=] {
        QFileDialog* dialog = fileDialogUp();
        ASSERT_NE(dialog, nullptr) << "the dialog did not open";
        *openedIn = dialog->directory().absolutePath();
        if (typed.isEmpty()) {
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    forms::FileDialogOptions options;
    options.title = title;
    options.filter = "PDF Files (*.pdf)|*.pdf";
    options.fileName = name;
    return forms::saveFileDialog(options);
}

} // namespace

// Every program's save dialogs open in the documents folder until the user saves elsewhere, then
// where the user saved last, in any program, while that folder is there (they opened in the home
// folder, where no user keeps a report).
TEST(FileDialogOnScreen, SaveDialogsOpenWhereTheUserSavedLast) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir home;
    const QString documents = QDir(home.path()).filePath("Documents");
    testsupport::DocumentsFolderAt at(documents);
    const QString elsewhere = QDir(home.path()).filePath("fire reports");
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    QString openedIn;
    const QString saved = QDir(elsewhere).filePath("Summary.pdf");
    EXPECT_EQ(saveAs("Export Report", "Summary.pdf", saved, &openedIn), saved);
    EXPECT_EQ(openedIn, documents);
    EXPECT_EQ(saveAs("Print to File (PDF)", "T-Card O-1.pdf", {}, &openedIn), "");
    EXPECT_EQ(openedIn, elsewhere);

    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    EXPECT_EQ(saveAs("Export Report", "Summary.pdf", {}, &openedIn), "");
    EXPECT_EQ(openedIn, documents);
}

// A window's second save dialog, asked for as soon as the first is answered with Enter and its
// form printed (an invoice, then its itemized deductions), opens over the window as the first did,
// not over another window of the program left open (it opened in the screen's top-left corner over
// the report menu: the window pressed in last was the first dialog, gone by then, and no window
// was active yet).
TEST(FileDialogOnScreen, ASecondSaveDialogOpensOverTheWindowAsTheFirst) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir home;
    testsupport::DocumentsFolderAt at(QDir(home.path()).filePath("Documents"));
    QWidget menu;
    menu.setWindowTitle("Dalvo Reports");
    menu.setGeometry(0, 0, 300, 400);
    menu.show();
    QWidget window;
    window.setWindowTitle("OF-286");
    window.setGeometry(500, 300, 600, 500);
    auto* send = new QPushButton("Send Invoice Directly To Printer", &window);
    QList<QPointer<QWidget>> owners;
    QStringList names;
    QObject::connect(send, &QPushButton::clicked, [&] {
        for (const char* name : {"EquipDeductions.pdf", "OF286.pdf"}) {
            QTimer::singleShot(0, [&] {
                QFileDialog* dialog = fileDialogUp();
                ASSERT_NE(dialog, nullptr) << "the dialog did not open";
                owners << dialog->parentWidget();
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
            });
            forms::FileDialogOptions options;
            options.title = "Print to File (PDF)";
            options.filter = "PDF Files (*.pdf)|*.pdf";
            options.fileName = name;
            names << QFileInfo(forms::saveFileDialog(options)).fileName();
            // The form is printed meanwhile; the window system has given the keyboard to no window.
            QTest::qWait(200);
            QApplication::setActiveWindow(nullptr);
        }
    });
    formstest::showActive(&window);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(names, (QStringList{"EquipDeductions.pdf", "OF286.pdf"}));
    ASSERT_EQ(owners.size(), 2);
    EXPECT_EQ(owners[0], &window);
    EXPECT_EQ(owners[1], &window) << (owners[1] ? owners[1]->windowTitle().toStdString() : "no window");
}
