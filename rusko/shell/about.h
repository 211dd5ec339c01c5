#pragma once
// The about box and the help window of the Help menu.

#include <QDialog>
#include <QString>

class QLabel;

namespace rusko {

// The program's version as the about box shows it: minor and revision with at least two
// digits ("5.1.0" reads 5.01.00).
QString ProgramVersionText(const QString& release);
// Every line of the build-version file joined by CR LF; "Unknown" when it is missing, empty
// or cannot be read.
QString BuildVersion(const QString& path);
// The three version lines of the about box.
QString AboutVersionText(const QString& release, const QString& databaseVersion, const QString& build);

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    // The suite build version of the build-version file.
    QString getBuildVer() const;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
};

// Help > General: set-up instructions, general information and known limitations.
class frmGeneral : public QDialog {
    Q_OBJECT
public:
    explicit frmGeneral(QWidget* parent = nullptr);
};

} // namespace rusko
