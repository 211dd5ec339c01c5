// An ORIGINAL exported from its preview on a real X display, the report menu open beside the
// OF-288 window as in the program: the real boxes and file dialogs answered by clicks and keys.

#include "platform/forms/datacontrol.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/widgets.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "scrivo/form0.h"
#include "scrivo/form6.h"
#include "scrivo/form7.h"
#include "scrivo/showreport.h"
#include "tests/scrivo/invoicedata.h"
#include "tests/support/documentsfolder.h"
#include "tests/support/modal.h"
#include "tests/support/userkeys.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace scrivo;

namespace {

class InvoiceExportOnScreen : public scrivotest::InvoiceTest {
protected:
    void TearDown() override {
        CloseViewerWindows();
        of286.reset();
        form.reset();
        menu.reset();
        InvoiceTest::TearDown();
    }
    // The sessions of the suite database inside a transaction (the test's own is not).
    int openTransactions() const {
        return count("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND state "
                     "LIKE 'idle in transaction%'");
    }
    static void clickButton(QDialog* box, const QString& caption) {
        for (auto* b : box->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString() << " on " << box->windowTitle().toStdString();
        box->reject();
    }
    // No printer: printing writes PDF files the user names.
    static void noPrinter() {
        report::setPrinterFactory([] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            return p;
        });
    }
    // An invoice window of the test incident, new, shown at `at` and active on the screen.
    template <class Window> static bool showActive(std::unique_ptr<Window>& window, QPoint at) {
        State().gIncidentYear = "2005";
        State().gIncidentNumber = "OR-DEF-000001";
        State().gSelectedID = "0";
        window = std::make_unique<Window>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->move(at);
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    // The OF-288 window active on the screen, an ORIGINAL of the pick up to 07/02 previewed.
    report::ViewerWindow* previewOriginal(const char* combo, const QString& pick) {
        if (!showActive(form, QPoint(500, 400))) return nullptr;
        form->findChild<forms::DataCombo*>(combo)->setText(pick);
        if (QLatin1String(combo) == QLatin1String("dbcCrewNames"))
            form->dbcCrewNames_ItemChange();
        else
            form->dbcPersons_ItemChange();
        form->findChild<forms::DatePicker*>("dtpEndDate")->setValue(QDate(2024, 7, 2));
        QTest::mouseClick(form->findChild<QRadioButton*>("optPrint(2)"), Qt::LeftButton);
        QTest::mouseClick(form->findChild<QPushButton*>("RunButton(0)"), Qt::LeftButton);
        return ViewerWindow(1);
    }
    // The OF-286 window active on the screen, equipment 42 picked up to 07/05, the print kind
    // clicked.
    Form7* openOf286(int printKind) {
        if (!showActive(of286, QPoint(500, 300))) return nullptr;
        of286->findChild<forms::DataCombo*>("dbcContractors")->setText("ACME EARTHWORKS");
        of286->dbcContractors_ItemChange();
        of286->findChild<forms::DataCombo*>("dbcAgreements")->setText("AG-2024-01");
        of286->dbcAgreements_ItemChange();
        of286->findChild<forms::DataCombo*>("dbcEquipments")->setText("DOZER-42");
        of286->dbcEquipments_ItemChange();
        of286->findChild<forms::MaskedEdit*>("mskLastDate")->setText("07/05/2024");
        QTest::mouseClick(of286Button(QString("optPrint(%1)").arg(printKind)), Qt::LeftButton);
        return of286.get();
    }
    QAbstractButton* of286Button(const QString& name) const {
        return of286->findChild<QAbstractButton*>(name);
    }
    // A file dialog answered with the whole name typed and Save clicked; notes the name it
    // offered and the sessions that were inside a transaction while it stood open.
    std::function<void(QDialog*)> nameFile(const QString& path) {
        return [this, path](QDialog* dialog) {
            lockedWhileChoosing.push_back(openTransactions());
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            offered << edit->text();
            // Typed whole, the name's completer stays shut.
            edit->setText(path);
            clickButton(dialog, "Save");
        };
    }
    // The box that ends a recording: it comes once the files it names are there.
    std::function<void(QDialog*)> recordedBox(const QStringList& files) {
        return [this, files](QDialog* box) {
            if (auto* m = qobject_cast<QMessageBox*>(box)) recorded = m->text();
            for (const QString& f : files)
                EXPECT_TRUE(QFile::exists(f)) << f;
            clickButton(box, "OK");
        };
    }
    // A box answered by a click, its text noted.
    std::function<void(QDialog*)> noted(const QString& caption) {
        return [this, caption](QDialog* box) {
            if (auto* m = qobject_cast<QMessageBox*>(box)) warnings << m->text();
            clickButton(box, caption);
        };
    }
    // The recorded box's text for the run of CREW 7 (or of one person) and its files.
    static QString recordedText(const QString& numbers, const QStringList& files) {
        return numbers + "\r\n\r\nFiles written:\r\n" + files.join("\r\n");
    }
    // The file dialogs start in a documents folder of the test's own: a file a user once saved in
    // the real one would make a dialog ask to replace it.
    QTemporaryDir documents;
    testsupport::DocumentsFolderAt documentsFolder{documents.path()};
    std::unique_ptr<Form0> menu;
    std::unique_ptr<Form6> form;
    std::unique_ptr<Form7> of286;
    std::vector<int> lockedWhileChoosing;
    QStringList offered;
    QStringList warnings;
    QString recorded;
};

} // namespace

// No file dialog waits with the persons' rows locked (another clerk's posting would hang behind
// it); once the invoice is recorded the keyboard is back in the OF-288 window, not in the menu.
TEST_F(InvoiceExportOnScreen, TheFilesAreChosenBeforeAnythingIsLockedAndTheKeyboardReturnsToTheWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir dir;
    menu = std::make_unique<Form0>();
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    menu->move(0, 0);
    menu->show();
    report::ViewerWindow* preview = previewOriginal("dbcCrewNames", "CREW 7");
    ASSERT_NE(preview, nullptr);
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));

    testsupport::ModalGuard guard;
    QStringList boxesOver;
    const auto answer = [&](const QString& caption) {
        return [&, caption](QDialog* box) {
            boxesOver << (box->parentWidget() ? box->parentWidget()->window()->windowTitle()
                                              : QString("none"));
            noted(caption)(box);
        };
    };
    const QStringList files{dir.filePath("of288.pdf"), dir.filePath("detail.pdf")};
    testsupport::whenModal(answer("OK"));
    testsupport::whenModal(answer("Yes"));
    testsupport::whenModal(nameFile(files[0]));
    testsupport::whenModal(nameFile(files[1]));
    testsupport::whenModal(recordedBox(files));
    QTest::mouseClick(preview->findChild<QToolButton*>("tbExport"), Qt::LeftButton);

    // Exported, the warnings say export; the end names the invoices recorded and the files.
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith("You are about to export an ORIGINAL Invoice.  ")) << warnings[0];
    EXPECT_TRUE(warnings[1].endsWith("\r\n\r\nExport Original Invoice?")) << warnings[1];
    EXPECT_EQ(
        recorded,
        recordedText("2 invoices are recorded, 2005-OR-DEF-000001-001000A to 2005-OR-DEF-000001-001001A.",
                     files));

    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 2);
    EXPECT_TRUE(QFile::exists(dir.filePath("of288.pdf")));
    EXPECT_TRUE(QFile::exists(dir.filePath("detail.pdf")));
    EXPECT_EQ(lockedWhileChoosing, (std::vector<int>{0, 0}));
    EXPECT_EQ(boxesOver, (QStringList{"OF-288", "OF-288"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 5000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QString("none"));
}

// Exported from the Commissary Detail's window of a first run, the two files are asked for before
// anything is locked as well.
TEST_F(InvoiceExportOnScreen, FromTheCompanionsWindowBothFilesAreChosenFirst) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir dir;
    ASSERT_NE(previewOriginal("dbcCrewNames", "CREW 7"), nullptr);
    report::ViewerWindow* companion = ViewerWindow(2);
    ASSERT_NE(companion, nullptr);

    testsupport::ModalGuard guard;
    testsupport::whenModal([&](QDialog* box) { clickButton(box, "OK"); });
    testsupport::whenModal([&](QDialog* box) { clickButton(box, "Yes"); });
    testsupport::whenModal(nameFile(dir.filePath("of288.pdf")));
    testsupport::whenModal(nameFile(dir.filePath("detail.pdf")));
    testsupport::whenModal(recordedBox({dir.filePath("of288.pdf"), dir.filePath("detail.pdf")}));
    QTest::mouseClick(companion->findChild<QToolButton*>("tbExport"), Qt::LeftButton);

    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 2);
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("detail.pdf")).contains("BOOTS"));
    EXPECT_EQ(lockedWhileChoosing, (std::vector<int>{0, 0}));
}

// Without a printer, Print writes the PDF file the user names: that file too is asked for before
// anything is locked.
TEST_F(InvoiceExportOnScreen, ThePrintersFileIsChosenBeforeAnythingIsLocked) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir dir;
    noPrinter();
    report::ViewerWindow* preview = previewOriginal("dbcPersons", "ABLE, ANN");
    ASSERT_NE(preview, nullptr);

    testsupport::ModalGuard guard;
    const QStringList files{dir.filePath("of288.pdf"), dir.filePath("detail.pdf")};
    testsupport::whenModal(noted("OK"));
    testsupport::whenModal(noted("Yes"));
    testsupport::whenModal(nameFile(files[0]));
    testsupport::whenModal(nameFile(files[1]));
    testsupport::whenModal(recordedBox(files));
    QTest::mouseClick(preview->findChild<QToolButton*>("tbPrint"), Qt::LeftButton);

    // Printed, the warnings keep their print words; printed into files, the end names them.
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith("You are about to print an ORIGINAL Invoice.  ")) << warnings[0];
    EXPECT_TRUE(warnings[1].endsWith("\r\n\r\nPrint Original Invoice?")) << warnings[1];
    EXPECT_EQ(recorded, recordedText("Invoice 2005-OR-DEF-000001-001000A is recorded.", files));

    EXPECT_EQ(count("SELECT COUNT(*) FROM personsinvoices"), 1);
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("of288.pdf")).contains("ORIGINAL"));
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("detail.pdf")).contains("BOOTS"));
    EXPECT_EQ(lockedWhileChoosing, (std::vector<int>{0, 0}));
}

// An ORIGINAL whose file cannot be written is told in one box; nothing is recorded, no file is
// kept, and its report windows stay open to export again, which then records it once.
TEST_F(InvoiceExportOnScreen, AnOriginalWhoseFileCannotBeWrittenIsNotRecordedAndItsWindowsStay) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir dir;
    QTemporaryDir gone;
    ASSERT_NE(openOf286(2), nullptr);
    QTest::mouseClick(of286Button("RunButton(0)"), Qt::LeftButton);
    const QPointer<report::ViewerWindow> preview = ViewerWindow(1);
    const QPointer<report::ViewerWindow> companion = ViewerWindow(2);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(companion, nullptr);
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    {
        testsupport::ModalGuard guard;
        testsupport::whenModal(noted("OK"));
        testsupport::whenModal(noted("Yes"));
        // The first file's folder goes while the second is asked for, as a stick pulled out.
        testsupport::whenModal(nameFile(gone.filePath("of286.pdf")));
        testsupport::whenModal([&](QDialog* dialog) {
            QDir(gone.path()).removeRecursively();
            nameFile(dir.filePath("deductions.pdf"))(dialog);
        });
        testsupport::whenModal(noted("OK"));
        QTest::mouseClick(preview->findChild<QToolButton*>("tbExport"), Qt::LeftButton);
    }
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_TRUE(warnings[2].startsWith("The file " + gone.filePath("of286.pdf") + " cannot be written: "))
        << warnings[2];
    EXPECT_TRUE(
        warnings[2].endsWith("\r\n\r\nNothing was recorded and no file was kept. Export it again, to a "
                             "folder that can be written."))
        << warnings[2];
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoicesreason"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid <> 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractoradjustments WHERE invoiceid <> 0"), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("deductions.pdf")));
    QApplication::processEvents();
    ASSERT_TRUE(preview && companion) << "the report windows closed";
    EXPECT_EQ(ViewerWindow(1), preview.data());
    EXPECT_EQ(ViewerWindow(2), companion.data());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(companion->isVisible());
    EXPECT_TRUE(of286Button("optPrint(2)")->isChecked());

    // Exported again from the window that stayed, into a folder that takes it.
    const QStringList files{dir.filePath("of286.pdf"), dir.filePath("deductions.pdf")};
    {
        testsupport::ModalGuard guard;
        testsupport::whenModal(noted("OK"));
        testsupport::whenModal(noted("Yes"));
        testsupport::whenModal(nameFile(files[0]));
        testsupport::whenModal(nameFile(files[1]));
        testsupport::whenModal(recordedBox(files));
        QTest::mouseClick(preview->findChild<QToolButton*>("tbExport"), Qt::LeftButton);
    }
    EXPECT_EQ(recorded, recordedText("Invoice 2005-OR-DEF-000001-000042A is recorded.", files));
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contractorpost WHERE invoiceid <> 0"), 3);
    // Their previews showed the rows before the recording.
    EXPECT_EQ(ViewerWindow(1), nullptr);
    EXPECT_EQ(ViewerWindow(2), nullptr);
}

// A DRAFT sent to the printer without a printer asks for the OF-286's file first and then for its
// deductions', the order in which a recorded invoice prints them.
TEST_F(InvoiceExportOnScreen, ADraftPrintedToFilesAsksForTheInvoiceBeforeItsDeductions) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the test's own X display";
    QTemporaryDir dir;
    noPrinter();
    ASSERT_NE(openOf286(1), nullptr);
    {
        testsupport::ModalGuard guard;
        testsupport::whenModal(nameFile(dir.filePath("first.pdf")));
        testsupport::whenModal(nameFile(dir.filePath("second.pdf")));
        QTest::mouseClick(of286Button("RunButton(1)"), Qt::LeftButton);
    }
    EXPECT_EQ(offered, (QStringList{"OF286.pdf", "EquipDeductions.pdf"}));
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("first.pdf")).contains("DRAFT"));
    EXPECT_TRUE(scrivotest::printedText(dir.filePath("second.pdf")).contains("FUEL"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM equipinvoices"), 0);

    // The first file cancelled, the print goes no further: no second dialog.
    {
        testsupport::ModalGuard guard;
        testsupport::whenModal([](QDialog* dialog) { clickButton(dialog, "Cancel"); });
        QTest::mouseClick(of286Button("RunButton(1)"), Qt::LeftButton);
    }
}

// Escape closes either invoice window that Post Time's print button opens, as its close box does
// (the OF-286 window stayed); a list open in it takes the first Escape and the window stays.
TEST_F(InvoiceExportOnScreen, EscapeClosesTheInvoiceWindowOnceNoListIsOpen) {
    const auto closesOnEscape = [](QWidget* window, const char* list) {
        auto* combo = window->findChild<forms::DataCombo*>(QLatin1String(list));
        ASSERT_NE(combo, nullptr);
        testsupport::clickComboArrow(combo);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        testsupport::pressKey(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible()) << "the list's Escape closed the window";
        testsupport::pressKey(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); })) << "Escape left the window";
    };
    {
        SCOPED_TRACE("OF-286");
        ASSERT_TRUE(showActive(of286, QPoint(40, 40)));
        closesOnEscape(of286.get(), "dbcContractors");
    }
    {
        SCOPED_TRACE("OF-288");
        ASSERT_TRUE(showActive(form, QPoint(40, 40)));
        closesOnEscape(form.get(), "dbcRequestNums");
    }
}
