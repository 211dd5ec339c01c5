// The print dialog on a real X display: its accepting button reads what the caller asks, so a
// dialog that only keeps the choice does not offer to print.

#include "platform/forms/dialogs.h"

#include "formstest.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Asks for the print dialog twice, with an empty caption and with "&OK", and compares the text its
// Ok button ends up with. printDialog does not return while the dialog is up, so a timer queued
// beforehand reads the button from inside that wait and then presses Escape, which makes the call
// return false.
TEST(PrintDialogOnScreen, TheAcceptingButtonReadsTheCaptionAsked) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    struct Case {
        const char* asked;
        const char* shown;
    };
    for (const Case& c : {Case{"", "&Print"}, Case{"&OK", "&OK"}}) {
        QString shown;
        bool up = false;
        QTimer::singleShot(0, [&] {
            QPrintDialog* dialog = nullptr;
            up = QTest::qWaitFor(
                [&] {
                    dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                    return dialog && QApplication::activeWindow() == dialog;
                },
                15000);
            // After a timeout the pointer still holds what the last poll found: null leaves
            // nothing to close, but a dialog that is up without being active is still read and
            // escaped, so printDialog can return.
            if (!dialog) return;
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) shown = ok->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QPrinter printer;
        forms::PrintDialogOptions options;
        options.acceptCaption = QString::fromLatin1(c.asked);
        EXPECT_FALSE(forms::printDialog(printer, "Print Setup", options)) << c.asked;
        EXPECT_TRUE(up) << c.asked;
        EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.asked;
    }
}
