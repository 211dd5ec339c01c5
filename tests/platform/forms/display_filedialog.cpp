// The open dialog on a real X display: its detail view shows every column's text whole, the
// size, type and date of a file included.

#include "platform/forms/dialogs.h"

#include "formstest.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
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
