#include "fennic/frame/options.h"

#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "fennic/frame/commondialog.h"
#include "platform/ado/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <limits>

namespace fennic {

namespace {

const QString kSettings = QStringLiteral("SETTINGS");

QDateTime lastConnectTime(const QString& text) {
    for (const char* f : {"MM/dd/yyyy h:mm:ss AP", "M/d/yyyy h:mm:ss AP", "MM/dd/yyyy"}) {
        const QDateTime d = QDateTime::fromString(text.trimmed(), QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

// A label that opens the colour choice when clicked.
class Swatch : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (clicked) clicked();
        QLabel::mouseReleaseEvent(e);
    }
};

void placeIn(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(forms::twipsToPixels(QRect(left, top, width, height)));
}

} // namespace

int LoginCount() {
    const qint64 raw = Settings().GetInteger(kSettings, QStringLiteral("Login"));
    return static_cast<int>(std::clamp<qint64>(raw, 0, std::numeric_limits<qint16>::max()));
}

std::vector<LoginRow> ReadLoginList(int* count) {
    const int n = LoginCount();
    if (count) *count = n;
    std::vector<std::pair<QDateTime, LoginRow>> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const QString section = QStringLiteral("LOGIN") + QString::number(i);
        LoginRow r;
        r.server = Settings().GetString(section, QStringLiteral("SERVER"));
        r.catalog = Settings().GetString(section, QStringLiteral("CATALOG"));
        r.lastConnect = Settings().GetString(section, QStringLiteral("LASTCONNECT"));
        r.number = i;
        rows.emplace_back(lastConnectTime(r.lastConnect), r);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        if (a.first.isValid() != b.first.isValid()) return a.first.isValid();
        return a.first > b.first;
    });
    std::vector<LoginRow> out;
    for (auto& [when, r] : rows)
        out.push_back(r);
    return out;
}

void WriteLoginList(const std::vector<LoginRow>& rows, int count) {
    for (int i = 1; i <= count; ++i)
        Settings().DeleteSection(QStringLiteral("LOGIN") + QString::number(i));
    int k = 0;
    for (const LoginRow& r : rows) {
        if (r.marked) continue;
        const QString section = QStringLiteral("LOGIN") + QString::number(++k);
        Settings().WriteString(section, QStringLiteral("SERVER"), r.server);
        Settings().WriteString(section, QStringLiteral("CATALOG"), r.catalog);
        Settings().WriteString(section, QStringLiteral("LASTCONNECT"), r.lastConnect);
    }
    Settings().WriteString(kSettings, QStringLiteral("LOGIN"), QString::number(k));
}

const QStringList& frmOptions::ColorItems() {
    static const QStringList items = {QStringLiteral("Back Color"),
                                      QStringLiteral("Back Color Even"),
                                      QStringLiteral("Back Color Odd"),
                                      QStringLiteral("Back Color Border Odd"),
                                      QStringLiteral("Back Color Border Even"),
                                      QStringLiteral("Editor Back Color"),
                                      QStringLiteral("Editor Fore Color"),
                                      QStringLiteral("Fore Color"),
                                      QStringLiteral("Fore Color Even"),
                                      QStringLiteral("Fore Color Odd")};
    return items;
}

frmOptions::frmOptions(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    forms::setTag(this, QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(forms::twipsToPixels(QSize(5775, 4980)));

    tbsOptions = forms::named(new QTabBar(this), QStringLiteral("tbsOptions"));
    tbsOptions->addTab(QStringLiteral("Grid"));
    tbsOptions->addTab(QStringLiteral("Login Remove"));
    tbsOptions->addTab(QStringLiteral("Accrual"));
    placeIn(tbsOptions, 90, 30, 5445, 400);
    for (int i : {0, 1, 3}) {
        picOpt[i] = forms::named(new QWidget(this), QStringLiteral("picOpt"), i);
        placeIn(picOpt[i], 210, 510, 5265, 3435);
    }

    // Grid colours.
    TDBGrid1 = forms::named(new forms::Grid(picOpt[0]), QStringLiteral("TDBGrid1"));
    forms::setTag(TDBGrid1, QStringLiteral("Settings"));
    placeIn(TDBGrid1, 0, 150, 5175, 2205);
    dtaOption = forms::named(new forms::DataControl(picOpt[0]), QStringLiteral("dtaOption"));
    dtaOption->hide();
    connect(dtaOption, &forms::DataControl::error, this,
            [](long, const QString&, bool& quiet) { quiet = true; });
    TDBGrid1->setRowSource(dtaOption->rows());
    TDBGrid1->addColumn(QStringLiteral("Code"), QStringLiteral("code"));
    TDBGrid1->addColumn(QStringLiteral("Description"), QStringLiteral("description"));
    auto* fraGen = forms::named(new QGroupBox(picOpt[0]), QStringLiteral("fraGen"));
    placeIn(fraGen, 0, 2340, 5175, 945);
    auto* item = new QLabel(QStringLiteral("&Item:"), fraGen);
    placeIn(item, 120, 180, 1000, 240);
    cboItem = forms::named(new QComboBox(fraGen), QStringLiteral("cboItem"));
    placeIn(cboItem, 90, 420, 2295, 315);
    item->setBuddy(cboItem);
    auto* clickText = new QLabel(QStringLiteral("Click Color To Change"), fraGen);
    clickText->setWordWrap(true);
    placeIn(clickText, 2490, 300, 1700, 500);
    auto* swatch = new Swatch(fraGen);
    lblColor = forms::named(swatch, QStringLiteral("lblColor"));
    lblColor->setFrameShape(QFrame::Box);
    lblColor->setAutoFillBackground(true);
    placeIn(lblColor, 4230, 390, 345, 285);
    swatch->clicked = [this] { ChooseColor(); };

    // Log-ins.
    auto* loginText = new QLabel(
        QStringLiteral("Check the login(s) in which you wish to remove from the open database list."),
        picOpt[1]);
    loginText->setAlignment(Qt::AlignCenter);
    loginText->setWordWrap(true);
    placeIn(loginText, 60, 90, 5145, 420);
    tdbGridLogin = forms::named(new forms::Grid(picOpt[1]), QStringLiteral("tdbGridLogin"));
    // Neither grid is typed into: Tab goes on to the next box instead of round their cells for ever.
    TDBGrid1->setTabKeyNavigation(false);
    tdbGridLogin->setTabKeyNavigation(false);
    forms::setTag(tdbGridLogin, QStringLiteral("GridLogin"));
    placeIn(tdbGridLogin, 60, 540, 5145, 2745);

    // Accrual export.
    placeIn(new QLabel(QStringLiteral("These Options are related to the Accrual Module."), picOpt[3]), 630,
            120, 4500, 285);
    auto* activeText = new QLabel(
        QStringLiteral("Check the Accrual Export Box to active the obligation export button."), picOpt[3]);
    activeText->setWordWrap(true);
    placeIn(activeText, 120, 450, 5000, 450);
    chkObligationExport = forms::named(new QCheckBox(QStringLiteral("Accrual Export"), picOpt[3]),
                                       QStringLiteral("chkObligationExport"));
    placeIn(chkObligationExport, 120, 960, 3000, 285);
    chkCreateRaw =
        forms::named(new QCheckBox(QStringLiteral("Create unencrypted export files *.dat"), picOpt[3]),
                     QStringLiteral("chkCreateRaw"));
    placeIn(chkCreateRaw, 120, 1290, 4000, 285);
    chkCreateRaw->hide();
    placeIn(new QLabel(QStringLiteral("Encryption Software Path and Filename:"), picOpt[3]), 90, 1710, 4000,
            240);
    txtEncryptorPath = forms::named(new QLineEdit(picOpt[3]), QStringLiteral("txtEncryptorPath"));
    placeIn(txtEncryptorPath, 90, 1950, 4575, 285);
    cmdBrowse = forms::named(new QPushButton(QStringLiteral("..."), picOpt[3]), QStringLiteral("cmdBrowse"));
    placeIn(cmdBrowse, 4770, 1920, 345, 285);
    placeIn(new QLabel(QStringLiteral("Command Line Options:"), picOpt[3]), 90, 2340, 4000, 240);
    txtEncryptorCommands = forms::named(new QLineEdit(picOpt[3]), QStringLiteral("txtEncryptorCommands"));
    // Left empty the export uses these; shown, not stored, so an empty setting stays empty.
    txtEncryptorCommands->setPlaceholderText(DefaultEncryptorCommands());
    placeIn(txtEncryptorCommands, 90, 2550, 4545, 285);
    // Without a recipient the encryptor refuses every export.
    auto* commandsNote = forms::named(
        new QLabel(QStringLiteral("The options must name the receiving office's key: --recipient and "
                                  "its key id or e-mail address."),
                   picOpt[3]),
        QStringLiteral("lblEncryptorNote"));
    commandsNote->setWordWrap(true);
    placeIn(commandsNote, 90, 2880, 4545, 480);

    cmdOk = forms::named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("cmdOk"));
    placeIn(cmdOk, 2460, 4080, 885, 375);
    cmdCancel = forms::named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));
    placeIn(cmdCancel, 3570, 4080, 885, 375);
    cmdApply = forms::named(new QPushButton(QStringLiteral("&Apply"), this), QStringLiteral("cmdApply"));
    placeIn(cmdApply, 4680, 4080, 885, 375);

    connect(tbsOptions, &QTabBar::currentChanged, this, &frmOptions::ShowTab);
    connect(cboItem, &QComboBox::currentIndexChanged, this, &frmOptions::showSwatch);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::Apply);
    connect(cmdOk, &QPushButton::clicked, this, &frmOptions::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
    connect(cmdBrowse, &QPushButton::clicked, this, &frmOptions::Browse);

    // Load.
    dtaOption->setRecordSource(QStringLiteral("SELECT code, description FROM l_section"));
    const forms::FailedReads sections;
    ConnectDataControl(dtaOption);
    // The grid's errors are quiet, but sections the server could not give are said once: the
    // window does not open on a sample that is not there.
    if (sections.failed())
        forms::tellFailureOnce(
            [] { forms::msgBox(ado::failureMessage(), forms::Buttons::OK, forms::Icon::Exclamation); });
    TDBGrid1->rebind();
    cboItem->addItems(ColorItems());
    clsTrueGrid::instance().RefreshColorProperties(TDBGrid1);
    cboItem->setCurrentIndex(0);
    showSwatch();
    LoadLoginList();
    clsTrueGrid::instance().SetProperties(this);
    LoadExportOptions();
    ShowTab(0);
}

void frmOptions::ShowTab(int index) {
    const int panels[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        QWidget* p = picOpt[panels[i]];
        p->setVisible(i == index);
        p->setEnabled(i == index);
    }
}

QColor frmOptions::GetCurrentColor(const QString& item) const {
    const forms::Grid* g = TDBGrid1;
    switch (ColorItems().indexOf(item)) {
    case 0:
        return g->backColor();
    case 1:
        return g->evenBackColor();
    case 2:
        return g->oddBackColor();
    case 3:
        return g->oddBorderColor();
    case 4:
        return g->evenBorderColor();
    case 5:
        return g->editBackColor();
    case 6:
        return g->editForeColor();
    case 7:
        return g->foreColor();
    case 8:
        return g->evenForeColor();
    case 9:
        return g->oddForeColor();
    default:
        return QColor(0, 0, 0); // no such item reads as black
    }
}

void frmOptions::SetCurrentColor(const QString& item, const QColor& c) {
    forms::Grid* g = TDBGrid1;
    switch (ColorItems().indexOf(item)) {
    case 0:
        g->setGridColors(c, g->foreColor());
        break;
    case 1:
        g->setRowColors(c, g->evenForeColor(), g->oddBackColor(), g->oddForeColor());
        break;
    case 2:
        g->setRowColors(g->evenBackColor(), g->evenForeColor(), c, g->oddForeColor());
        break;
    case 3:
        g->setRowBorderColors(g->evenBorderColor(), c);
        break;
    case 4:
        g->setRowBorderColors(c, g->oddBorderColor());
        break;
    case 5:
        g->setEditColors(c, g->editForeColor());
        break;
    case 6:
        g->setEditColors(g->editBackColor(), c);
        break;
    case 7:
        g->setGridColors(g->backColor(), c);
        break;
    case 8:
        g->setRowColors(g->evenBackColor(), c, g->oddBackColor(), g->oddForeColor());
        break;
    case 9:
        g->setRowColors(g->evenBackColor(), g->evenForeColor(), g->oddBackColor(), c);
        break;
    default:
        break;
    }
}

void frmOptions::showSwatch() {
    QPalette p = lblColor->palette();
    p.setColor(QPalette::Window, GetCurrentColor(cboItem->currentText()));
    lblColor->setPalette(p);
}

void frmOptions::GetGridColors() {
    clsTrueGrid& s = clsTrueGrid::instance();
    // A colour the grid does not hold leaves the scheme's.
    auto take = [&](const char* item, qint32& field) {
        const QColor c = GetCurrentColor(QLatin1String(item));
        if (c.isValid()) field = numberFromColor(c);
    };
    take("Back Color", s.BackColor);
    take("Back Color Even", s.BackColorEven);
    take("Back Color Odd", s.BackColorOdd);
    take("Back Color Border Even", s.BorderColorEven);
    take("Back Color Border Odd", s.BorderColorOdd);
    take("Editor Back Color", s.EditBackColor);
    take("Editor Fore Color", s.EditForeColor);
    take("Fore Color", s.ForeColor);
    take("Fore Color Even", s.ForeColorEven);
    take("Fore Color Odd", s.ForeColorOdd);
}

void frmOptions::ChooseColor() {
    clsCommonDialog dialog;
    dialog.CancelError = true;
    dialog.Color = numberFromColor(GetCurrentColor(cboItem->currentText()));
    try {
        dialog.ShowColor();
    } catch (const DialogCancelled&) {
        return;
    }
    SetCurrentColor(cboItem->currentText(), colorFromNumber(dialog.Color));
}

void frmOptions::Apply() {
    GetGridColors();
    clsTrueGrid::instance().RefreshColorPropertiesAll();
}

void frmOptions::Ok() {
    GetGridColors();
    clsTrueGrid::instance().SaveDefaultColor();
    clsTrueGrid::instance().RefreshColorPropertiesAll();
    SaveExportOptions();
    tdbGridLogin->update();
    for (int r = 0; r < static_cast<int>(m_logins.size()); ++r)
        m_logins[static_cast<size_t>(r)].marked = m_loginArray.value(r, 0).toInt() != 0;
    WriteLoginList(m_logins, m_loginCount);
    if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
        parentWidget()->close();
    else
        close();
}

void frmOptions::Browse() {
    clsCommonDialog dialog;
    // Programs here have no ".exe": the dialog opens on every file, the other filter kept.
    dialog.Filter = QStringLiteral("All Files (*.*)|*.*|Applications (*.exe)|*.exe");
    dialog.FilterIndex = 1;
    dialog.FileName = txtEncryptorPath->text();
    dialog.ShowOpen();
    if (!dialog.FileName.isEmpty()) txtEncryptorPath->setText(dialog.FileName);
}

void frmOptions::LoadExportOptions() {
    txtEncryptorPath->setText(Settings().GetString(kSettings, QStringLiteral("ENCRYPTOR")));
    txtEncryptorCommands->setText(Settings().GetString(kSettings, QStringLiteral("ENCRYPTORCOMMANDS")));
    chkCreateRaw->setChecked(Settings().GetString(kSettings, QStringLiteral("EXPORTKILL")).toUpper() ==
                             QLatin1String("NO"));
    chkObligationExport->setChecked(Settings().GetString(kSettings, QStringLiteral("EXPORT")).toUpper() !=
                                    QLatin1String("NO"));
}

void frmOptions::SaveExportOptions() {
    // Stored as typed: the accrual export checks the path and passes the options as arguments.
    Settings().WriteString(kSettings, QStringLiteral("ENCRYPTOR"), txtEncryptorPath->text());
    Settings().WriteString(kSettings, QStringLiteral("ENCRYPTORCOMMANDS"), txtEncryptorCommands->text());
    Settings().WriteString(kSettings, QStringLiteral("EXPORTKILL"),
                           chkCreateRaw->isChecked() ? QStringLiteral("NO") : QStringLiteral("YES"));
    Settings().WriteString(kSettings, QStringLiteral("EXPORT"),
                           chkObligationExport->isChecked() ? QStringLiteral("YES") : QStringLiteral("NO"));
}

void frmOptions::LoadLoginList() {
    m_logins = ReadLoginList(&m_loginCount);
    const int rows = static_cast<int>(m_logins.size());
    m_loginArray.redim(0, rows - 1, 0, 4);
    for (int r = 0; r < rows; ++r) {
        const LoginRow& l = m_logins[static_cast<size_t>(r)];
        m_loginArray.setValue(r, 0, 0);
        m_loginArray.setValue(r, 1, l.server);
        m_loginArray.setValue(r, 2, l.catalog);
        m_loginArray.setValue(r, 3, l.lastConnect);
        m_loginArray.setValue(r, 4, l.number);
    }
    if (!m_loginSource) m_loginSource = new forms::ArrayRowSource(&m_loginArray, this);
    tdbGridLogin->removeColumns();
    tdbGridLogin->setRowSource(m_loginSource);
    for (const char* caption : {"", "Server", "Database", "Last Connect", "Item #"})
        tdbGridLogin->addColumn(QLatin1String(caption));
    tdbGridLogin->column(0)->setCheckBox(true);
    for (int c = 1; c < 5; ++c)
        tdbGridLogin->column(c)->setLocked(true);
    tdbGridLogin->rebind();
}

void frmOptions::keyPressEvent(QKeyEvent* event) {
    // Esc presses Apply, the window's cancel button.
    if (event->key() == Qt::Key_Escape) {
        cmdApply->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmOptions::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3) chkCreateRaw->show();
    QWidget::keyReleaseEvent(event);
}

bool frmOptions::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) setFixedSize(forms::twipsToPixels(QSize(5775, 4980)));
    return QWidget::event(event);
}

void frmOptions::closeEvent(QCloseEvent* event) {
    clsTrueGrid::instance().SaveProperties(this);
    QWidget::closeEvent(event);
}

} // namespace fennic
