// A report window's Export and Print on a real X display: the file type picked in the real file
// dialog and the name typed there decide the file written, and a report window inside a program's
// window offers its own caption as the file's name.

#include "reporttest.h"

#include "platform/report/viewer.h"
#include "tests/support/documentsfolder.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

QByteArray head(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
}

void pressButton(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr) << dialog->windowTitle().toStdString();
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// The file dialog answered as a user does: the type picked with the keyboard, the name typed over
// the one offered, then Enter in the name box or a click on Save.
std::function<void(QDialog*)> saveAs(int typeIndex, const QString& typed, bool enter) {
    return [=](QDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(name, nullptr);
        types->setFocus();
        for (int i = 0; i < typeIndex; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, typed);
        if (enter)
            QTest::keyClick(name, Qt::Key_Return);
        else
            pressButton(dialog, QDialogButtonBox::Save);
    };
}

class ExportOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
        window.setWindowTitle(QStringLiteral("Cost Summary"));
        window.viewer()->setReportSource(*report);
        window.viewer()->viewReport();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void exportAs(int typeIndex, const QString& typed, bool enter) {
        testsupport::ModalGuard guard;
        testsupport::whenModal(saveAs(typeIndex, typed, enter));
        QTest::mouseClick(window.viewer()->findChild<QToolButton*>(QStringLiteral("tbExport")),
                          Qt::LeftButton);
    }
    QTemporaryDir dir;
    testsupport::DocumentsFolderAt documents{dir.path()};
    std::unique_ptr<report::Report> report = costSummary();
    report::ViewerWindow window;
};

} // namespace

TEST_F(ExportOnScreen, ThePickedTypeDecidesTheFileAndItsExtension) {
    struct Case {
        int type; // 0 PDF, 1 CSV, 2 RTF, as the dialog lists them
        const char* typed;
        bool enter;
        const char* written;
        QByteArray starts;
    };
    const Case cases[] = {
        {0, "plain", true, "plain.pdf", "%PDF-"},
        {1, "plain", false, "plain.csv", "Descr"},
        {2, "plain", true, "plain.rtf", "{\\rtf"},
        // A dot inside a name is no extension.
        {1, "OF-286 J. Smith", true, "OF-286 J. Smith.csv", "Descr"},
        // An extension of one of the offered types, typed, is kept.
        {1, "typed.rtf", false, "typed.rtf", "{\\rtf"},
        {0, "TYPED.CSV", true, "TYPED.CSV", "Descr"},
    };
    for (const Case& c : cases) {
        exportAs(c.type, QString::fromUtf8(c.typed), c.enter);
        const QString path = dir.filePath(QString::fromUtf8(c.written));
        EXPECT_EQ(head(path), c.starts) << c.typed;
        QFile::remove(path);
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
            << c.typed << ": " << QDir(dir.path()).entryList(QDir::Files).join(", ");
    }
}

// The replace question is asked of the file the chosen type names, not of the name as typed.
TEST_F(ExportOnScreen, AFileOfTheChosenTypeIsReplacedOnlyWhenTheUserSaysSo) {
    const QString path = dir.filePath(QStringLiteral("kept.csv"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    for (const auto answer : {QDialogButtonBox::No, QDialogButtonBox::Yes}) {
        QString asked;
        QPointer<QDialog> fileDialog;
        testsupport::ModalGuard guard;
        testsupport::whenModal([&](QDialog* dialog) {
            fileDialog = dialog;
            saveAs(1, QStringLiteral("kept"), true)(dialog);
        });
        testsupport::whenModal([&, answer](QDialog* box) {
            if (auto* m = qobject_cast<QMessageBox*>(box)) asked = m->text();
            pressButton(box, answer);
            // Back in the file dialog, the user gives up.
            if (answer == QDialogButtonBox::No)
                QTimer::singleShot(0, fileDialog, [&] { pressButton(fileDialog, QDialogButtonBox::Cancel); });
        });
        QTest::mouseClick(window.viewer()->findChild<QToolButton*>(QStringLiteral("tbExport")),
                          Qt::LeftButton);
        EXPECT_TRUE(asked.startsWith(QStringLiteral("kept.csv already exists"))) << asked;
        EXPECT_EQ(head(path), answer == QDialogButtonBox::No ? QByteArray("old") : QByteArray("Descr"));
    }
}

// Inside a program's window (its document area) the report window's own caption names the file
// that Export and Print offer, not the program window's caption.
TEST(ReportWindowInAProgram, ExportAndPrintOfferTheReportsOwnName) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir dir;
    testsupport::DocumentsFolderAt documents(dir.path());
    report::setPrinterFactory([] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        return p;
    });
    QMainWindow program;
    program.setWindowTitle(QStringLiteral("Fennic (Fennic) Corvane version 5.1.0 (commit 0).5.01.00"));
    auto* area = new QMdiArea(&program);
    program.setCentralWidget(area);
    program.resize(1000, 800);
    auto* window = new report::ViewerWindow();
    window->setWindowTitle(QStringLiteral("Weekly Incident Cost Summary"));
    const auto report = costSummary();
    window->viewer()->setReportSource(*report);
    window->viewer()->viewReport();
    area->addSubWindow(window)->show();
    program.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program));

    const struct {
        const char* button;
        const char* nameBox;
    } buttons[] = {{"tbExport", "fileNameEdit"}, {"tbPrint", "filename"}};
    for (const auto& b : buttons) {
        QString offered;
        testsupport::ModalGuard guard;
        testsupport::whenModal([&](QDialog* dialog) {
            if (auto* name = dialog->findChild<QLineEdit*>(QLatin1String(b.nameBox))) offered = name->text();
            dialog->reject();
        });
        QTest::mouseClick(window->viewer()->findChild<QToolButton*>(QLatin1String(b.button)), Qt::LeftButton);
        EXPECT_EQ(QFileInfo(offered).fileName(), "Weekly Incident Cost Summary.pdf") << b.button;
    }
    report::setPrinterFactory(nullptr);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
