#include "rusko/shell/about.h"

#include "corvane/suitefolder.h"
#include "corvane/version.h"
#include "platform/ado/recordset.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
#include "platform/vb/value.h"
#include "rusko/shell/state.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace rusko {

namespace {

// The build-version file is written outside the suite: never read more of it than a box shows.
constexpr qint64 kBuildFileLimit = 4096;

QString databaseVersion() {
    return corvane::ReadDatabaseVersion(State().gDbConnection).value_or(QString());
}

QLabel* label(QWidget* parent, const char* name, const QString& text, double points, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    l->setFont(font);
    return l;
}

QPushButton* closeButton(QDialog* dialog) {
    auto* close = new QPushButton(QStringLiteral("&Close"), dialog);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return close;
}

} // namespace

QString ProgramVersionText(const QString& release) {
    const QStringList parts = release.split(QLatin1Char('.'));
    auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return QStringLiteral("%1.%2.%3")
        .arg(part(0))
        .arg(part(1), 2, 10, QLatin1Char('0'))
        .arg(part(2), 2, 10, QLatin1Char('0'));
}

QString BuildVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QStringLiteral("Unknown");
    QTextStream in(file.read(kBuildFileLimit));
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    const QString text = lines.join(QStringLiteral("\r\n"));
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

QString AboutVersionText(const QString& release, const QString& databaseVersion, const QString& build) {
    return QStringLiteral("Rusko Version ") + ProgramVersionText(release) + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Corvane Database Version ") + databaseVersion + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Corvane Build Version ") + build;
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About Rusko"));
    forms::Hourglass wait;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, "lblLngTitle", QStringLiteral("Rusko"), 15.75, true));
    lblDescription = label(this, "lblDescription", QStringLiteral("Rusko For Corvane"), 11.25, true);
    layout->addWidget(lblDescription);
    lblVersion =
        label(this, "lblVersion", AboutVersionText(corvane::suiteRelease(), databaseVersion(), getBuildVer()),
              11.25, true);
    lblVersion->setMinimumSize(forms::twipsToPixels(QSize(3990, 2250), this));
    lblVersion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblVersion);
    layout->addWidget(closeButton(this), 0, Qt::AlignRight);
    move(forms::twipsToPixelsX(640, this), forms::twipsToPixelsY(640, this));
}

QString frmAbout::getBuildVer() const {
    return BuildVersion(corvane::BuildVersionFilePath());
}

frmGeneral::frmGeneral(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmGeneral"));
    setWindowTitle(QStringLiteral("Rusko General"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* inside = new QVBoxLayout(frame);
    const struct {
        const char* heading;
        const char* text;
        QString body;
    } sections[] = {
        {"lblHeading1", "lblText1",
         QStringLiteral("1. Set screen resolution to 1024 x 768 with small fonts.")},
        {"lblHeading2", "lblText2",
         QStringLiteral(
             "1. Rusko works with the Corvane database.\n"
             "2. An incident must exist and have its shifts defined before forms can be created.\n"
             "3. Several kind codes in the 203 or 204 template are separated by semicolons.\n"
             "4. After opening another database, wait until its name shows in the status bar.\n"
             "5. Frequencies are chosen in order: first tick them in the Show column of the master frequency "
             "list, which fills the frequency lists of the ICS 205 when it opens or on Refresh; then choose "
             "them on the ICS 205 and save it, which fills the lists of the ICS 204 and ICS 220 of the same "
             "operational period when they open or on Refresh; then choose them on the ICS 204 or ICS 220.\n"
             "6. Changes to the master frequency list are saved at once.")},
        {"lblHeading3", "lblText3",
         QStringLiteral(
             "1. Text that overflows its box makes the form print on more than one page, so change "
             "the font type or size instead.\n"
             "2. Close all forms before opening another database.\n"
             "3. A frequency just entered in the master list cannot be changed or deleted until the "
             "list is refreshed or reopened.")},
    };
    const char* headings[] = {"I. Set-up Instructions", "II. General Information",
                              "III. Known Limitations/Bugs in Rusko"};
    for (int i = 0; i < 3; ++i) {
        auto* heading = new QLabel(QLatin1String(headings[i]), frame);
        heading->setObjectName(QLatin1String(sections[i].heading));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        auto* text = new QLabel(sections[i].body, frame);
        text->setObjectName(QLatin1String(sections[i].text));
        text->setWordWrap(true);
        inside->addWidget(heading);
        inside->addWidget(text);
    }
    layout->addWidget(frame);
    layout->addWidget(closeButton(this), 0, Qt::AlignRight);
    setMinimumWidth(forms::twipsToPixelsX(7500, this));
    move(forms::twipsToPixelsX(640, this), forms::twipsToPixelsY(640, this));
}

} // namespace rusko
