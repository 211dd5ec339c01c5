#pragma once
// The report window (also the help viewer), the printing box and the printing of the
// problem report page by page.

#include "platform/forms/richtext.h"

#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QPrinter;
class QLabel;

namespace lurra {

// Prints each page of the report file as a print job of its own on the given printer.
// `cancelled` is asked before every page; a cancel stops the pages still to come. A PDF
// printer writes the second and later jobs beside its file as name-2.pdf, name-3.pdf...
// Answers the number of jobs printed.
int printReportPages(const QString& reportPath, QPrinter& printer, const std::function<bool()>& cancelled);

class PrintingBox : public QDialog {
    Q_OBJECT
public:
    explicit PrintingBox(QWidget* parent = nullptr);
    bool cancelled() const { return m_cancelled; }
    QPushButton* cmdCancel = nullptr;

private:
    bool m_cancelled = false;
};

class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);
    void setReportPath(const QString& path) { m_reportPath = path; }
    void loadFile(const QString& path);
    void setSaveEnabled(bool on) { cmdSave->setEnabled(on); }
    // Save as the button does it, to a chosen path; false when nothing was saved.
    bool saveTo(const QString& target);
    // Print as the button does it, with the printer prepared by the caller (tests).
    std::function<bool(QPrinter&)> choosePrinter;

    forms::RichTextBox* rtbProblems = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

    void print();
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_reportPath;
};

} // namespace lurra
