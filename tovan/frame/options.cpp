#include "tovan/frame/options.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/grid.h"
#include "platform/forms/lists.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
#include "platform/vb/value.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/hooks.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/printing.h"
#include "tovan/frame/scanner.h"
#include "tovan/frame/settings.h"
#include "tovan/frame/smallwindows.h"
#include "tovan/frame/tableview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tovan {

namespace {

QPointer<frmOptions> g_options;

void optionsSay(const QString& text) {
    forms::msgBox(text, forms::Buttons::OK, forms::Icon::None, ProgramTitle());
}

void store(const QString& id, const QString& value, SettingWrite how) {
    QString error;
    if (!WriteSetting(gCheckinConnection, id, value, how, &error)) optionsSay(error);
}

QGroupBox* frame(const QString& caption, QWidget* parent, const QString& name = {}) {
    auto* box = new QGroupBox(caption, parent);
    if (!name.isEmpty()) box->setObjectName(name);
    return box;
}

// Puts an option on from code; its handler runs as a click's would when it was off before.
void turnOn(QRadioButton* option) {
    if (option->isChecked()) return;
    option->setChecked(true);
    Q_EMIT option->clicked(true);
}

// The id/value grids over rows of defaults: the id greyed and never edited.
forms::Grid* idValueGrid(QWidget* parent, const QString& name, forms::DataControl* rows) {
    auto* grid = forms::named(new forms::Grid(parent), name);
    grid->setRecordSelectors(false);
    grid->setAllowAddNew(false);
    grid->addColumn(QStringLiteral("id"), QStringLiteral("id"))->setWidth(1000);
    grid->addColumn(QStringLiteral("value"), QStringLiteral("value"))->setWidth(2000);
    grid->column(0)->setLocked(true);
    grid->column(0)->setBackColor(parent->palette().color(QPalette::Button));
    rows->addBoundCommit(grid, [grid] { return grid->update(); });
    QObject::connect(grid, &forms::Grid::rowColChange, grid, [grid](int, int) {
        if (grid->col() == 0) grid->setCol(1);
    });
    return grid;
}

} // namespace

frmOptions* ShowOptions() {
    // Opened while its reads fail, its lists show that they could not be read, and they are
    // read again at its next press.
    const forms::FailedReads reads;
    if (!g_options) {
        g_options = new frmOptions(MainForm());
        g_options->setAttribute(Qt::WA_DeleteOnClose);
    }
    const QPointer<frmOptions> options(g_options);
    forms::markListsUnread(g_options, reads.failed(), true, [options] {
        if (options && !options->quickStatsKindsRead()) options->readQuickStatsKinds();
    });
    g_options->show();
    g_options->raise();
    return g_options;
}

frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_options"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(false);
    auto* row = new QHBoxLayout(this);
    tabs = forms::named(new QTabWidget(this), QStringLiteral("SSTab1"));
    dat_defaultcols = forms::named(new forms::DataControl(this), QStringLiteral("dat_defaultcols"));
    dat_othertitles = forms::named(new forms::DataControl(this), QStringLiteral("dat_othertitles"));
    dat_activefields = forms::named(new forms::DataControl(this), QStringLiteral("dat_activefields"));
    dat_fieldsizes = forms::named(new forms::DataControl(this), QStringLiteral("dat_fieldsizes"));
    dat_fields = forms::named(new forms::DataControl(this), QStringLiteral("dat_fields"));
    dat_kind = forms::named(new forms::DataControl(this), QStringLiteral("dat_kind"));
    for (forms::DataControl* d :
         {dat_defaultcols, dat_othertitles, dat_activefields, dat_fieldsizes, dat_fields, dat_kind})
        d->hide();
    tabs->addTab(buildGeneral(), {});
    tabs->addTab(buildLabels(), {});
    tabs->addTab(buildActiveFields(), {});
    tabs->addTab(buildFieldSizes(), {});
    auto* checkout = new QWidget(tabs);
    auto* cl = new QVBoxLayout(checkout);
    cmd_checkout = forms::named(new QPushButton(QStringLiteral("Customize Checkout Form"), checkout),
                                QStringLiteral("cmd_checkout"));
    cmd_checkout->setEnabled(bool(Hooks().ShowCheckoutForm));
    connect(cmd_checkout, &QPushButton::clicked, this, [] { Hooks().ShowCheckoutForm(); });
    cl->addWidget(cmd_checkout);
    cl->addStretch();
    tabs->addTab(checkout, {});
    forms::setTabCaptions(tabs, QStringLiteral("General|Labels|Active Fields|Field Sizes|Checkout Form"));
    row->addWidget(tabs, 1);
    auto* buttons = new QVBoxLayout;
    const char* captions[] = {"OK", "Apply", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = forms::named(new QPushButton(QString::fromLatin1(captions[i]), this),
                                   QStringLiteral("Command1"), i);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { ButtonClick(i); });
        buttons->addWidget(Command1[i]);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    load();
}

frmOptions::~frmOptions() {
    delete m_kinds;
}

QWidget* frmOptions::buildGeneral() {
    auto* page = new QWidget(tabs);
    auto* grid = new QGridLayout(page);
    auto* multiple = frame(QStringLiteral(" Manage Multiple Incidents "), page);
    auto* ml = new QVBoxLayout(multiple);
    const char* multCaptions[] = {"As One", "Separately"};
    for (int i = 0; i < 2; ++i) {
        Option2[i] = forms::named(new QRadioButton(QString::fromLatin1(multCaptions[i]), multiple),
                                  QStringLiteral("Option2"), i);
        ml->addWidget(Option2[i]);
        connect(Option2[i], &QRadioButton::clicked, this, [this, i] { multipleChosen(i == 1); });
    }
    grid->addWidget(multiple, 0, 0);
    auto* checkin = frame(QStringLiteral(" Default Checkin Date To "), page);
    auto* cl = new QVBoxLayout(checkin);
    const char* dateCaptions[] = {"System Date", "Blank"};
    for (int i = 0; i < 2; ++i) {
        opt_checkin_date[i] = forms::named(new QRadioButton(QString::fromLatin1(dateCaptions[i]), checkin),
                                           QStringLiteral("opt_checkin_date"), i);
        cl->addWidget(opt_checkin_date[i]);
    }
    grid->addWidget(checkin, 0, 1);
    auto* mode = frame(QStringLiteral(" Mode "), page, QStringLiteral("fraMode"));
    auto* mol = new QVBoxLayout(mode);
    const char* modeCaptions[] = {"Dispatch", "Incident"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = forms::named(new QRadioButton(QString::fromLatin1(modeCaptions[i]), mode),
                                  QStringLiteral("Option1"), i);
        mol->addWidget(Option1[i]);
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { modeChosen(i == 1); });
    }
    mode->hide();
    // The form's first state: "Incident" and "As One" on.
    Option1[1]->setChecked(true);
    Option2[0]->setChecked(true);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Default Printer:"), page));
    txt_default_printer = forms::named(new QComboBox(page), QStringLiteral("txt_default_printer"));
    txt_default_printer->setEditable(true);
    printerRow->addWidget(txt_default_printer, 1);
    grid->addLayout(printerRow, 1, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Default Table View Columns "), page), 2, 0);
    grd_DefaultCols = idValueGrid(page, QStringLiteral("grd_DefaultCols"), dat_defaultcols);
    grd_DefaultCols->horizontalHeader()->hide();
    m_fieldList = new forms::GridDropDown(QStringLiteral("ddFields"), this);
    m_fieldList->setRowSource(dat_fields->rows());
    m_fieldList->setListField(QStringLiteral("fieldname"));
    m_fieldList->addColumn(QStringLiteral("Field"), QStringLiteral("fieldname"), 2000);
    grd_DefaultCols->column(1)->setDropDown(m_fieldList);
    connect(grd_DefaultCols, &forms::Grid::beforeColUpdate, this, [this](forms::ColumnUpdate& u) {
        if (u.column != 1) return;
        const QString value = vb::Text(u.newValue).trimmed();
        u.newValue = value;
        if (value.isEmpty()) return;
        auto rs = ado::Recordset::create();
        const bool found =
            rs->Open(QStringLiteral(
                         "select fieldname from l_fields where standard = 1 and fieldname <> 'Person' and "
                         "fieldname = ?"),
                     gCheckinConnection, QVariantList{value}, ado::CursorType::ForwardOnly,
                     ado::LockType::ReadOnly) &&
            !rs->Eof();
        if (!found) {
            optionsSay(QStringLiteral("Invalid Column Name"));
            u.cancel = true;
        }
    });
    grid->addWidget(grd_DefaultCols, 3, 0);

    auto* titles = frame(QStringLiteral("\"Other\" Column Titles"), page);
    auto* tl = new QVBoxLayout(titles);
    grd_OtherTitles = idValueGrid(titles, QStringLiteral("grd_OtherTitles"), dat_othertitles);
    grd_OtherTitles->horizontalHeader()->hide();
    tl->addWidget(grd_OtherTitles);
    grid->addWidget(titles, 3, 1);

    grid->addWidget(new QLabel(QStringLiteral("Additional Kinds used for QuickStats "), page), 4, 0);
    m_kinds = new forms::XArray(1, 10, 1, 1);
    m_kindRows = new forms::ArrayRowSource(m_kinds, this);
    grd_quickstats = forms::named(new forms::Grid(page), QStringLiteral("grd_quickstats"));
    grd_quickstats->horizontalHeader()->hide();
    grd_quickstats->addColumn({})->setWidth(2600);
    grd_kind = new forms::GridDropDown(QStringLiteral("grd_kind"), this);
    grd_kind->setRowSource(dat_kind->rows());
    grd_kind->setListField(QStringLiteral("KindDesc"));
    grd_kind->addColumn(QStringLiteral("RequestCat"), QStringLiteral("RequestCat"), 900);
    grd_kind->addColumn(QStringLiteral("Kind"), QStringLiteral("KindDesc"), 2400);
    grd_quickstats->column(0)->setDropDown(grd_kind);
    connect(grd_quickstats, &forms::Grid::selChange, this, [this] { grd_quickstats->setFocus(); });
    grid->addWidget(grd_quickstats, 5, 0, 1, 2);
    return page;
}

QWidget* frmOptions::buildLabels() {
    auto* page = new QWidget(tabs);
    auto* v = new QVBoxLayout(page);
    v->addWidget(
        new QLabel(QStringLiteral("The barcoding feature is in the process of being redesigned."), page));
    auto* scan = new QHBoxLayout;
    chk_scanner = forms::named(new QCheckBox(QStringLiteral("Enable Scanner On:"), page),
                               QStringLiteral("chk_scanner"));
    chk_scanner->setEnabled(false);
    txt_scanner = forms::named(new QLineEdit(page), QStringLiteral("txt_scanner"));
    connect(chk_scanner, &QCheckBox::toggled, this, [this](bool on) { setBox(txt_scanner, on); });
    scan->addWidget(chk_scanner);
    scan->addWidget(txt_scanner);
    v->addLayout(scan);

    auto* labels = frame(QStringLiteral(" Print Labels On "), page);
    auto* lg = new QGridLayout(labels);
    const char* captions[] = {"Monarch Barcode Printer on Port:", "Special Purpose Label Printer:",
                              "Label Paper in Regular Printer:", "None"};
    for (int i = 0; i < 4; ++i) {
        opt_label_printer[i] = forms::named(new QRadioButton(QString::fromLatin1(captions[i]), labels),
                                            QStringLiteral("opt_label_printer"), i);
        lg->addWidget(opt_label_printer[i], i, 0);
        connect(opt_label_printer[i], &QRadioButton::clicked, this, [this, i] { labelPrinterChosen(i); });
    }
    opt_label_printer[2]->setEnabled(false);
    txt_barcode_printer = forms::named(new QLineEdit(labels), QStringLiteral("txt_barcode_printer"));
    txt_special_label = forms::named(new forms::ComboBox(labels), QStringLiteral("txt_special_label"));
    txt_regular_label = forms::named(new forms::ComboBox(labels), QStringLiteral("txt_regular_label"));
    for (forms::ComboBox* c : {txt_special_label, txt_regular_label}) {
        c->setSorted(true);
        c->setEditable(true);
    }
    lg->addWidget(txt_barcode_printer, 0, 1);
    lg->addWidget(txt_special_label, 1, 1);
    lg->addWidget(txt_regular_label, 2, 1);
    v->addWidget(labels);

    chk_AutoBarcode =
        forms::named(new QCheckBox(QStringLiteral("Automatically Print Barcode Label on Add"), page),
                     QStringLiteral("chk_AutoBarcode"));
    chk_AutoTCard =
        forms::named(new QCheckBox(QStringLiteral("Automatically Print T-Card Label on Add"), page),
                     QStringLiteral("chk_AutoTCard"));
    chk_AutoBarcode->setEnabled(false);
    chk_AutoTCard->setEnabled(false);
    v->addWidget(chk_AutoBarcode);
    v->addWidget(chk_AutoTCard);
    v->addWidget(new QLabel(
        QStringLiteral(
            "The feature to automatically print labels on add is in the process of being redesigned."),
        page));

    auto* format = frame(QStringLiteral(" Label Format "), page);
    auto* fl = new QFormLayout(format);
    auto box = [format](const QString& name) { return forms::named(new QLineEdit(format), name); };
    txt_FirstFontSize = box(QStringLiteral("txt_FirstFontSize"));
    txt_SecondFontSize = box(QStringLiteral("txt_SecondFontSize"));
    txt_TopOffset = box(QStringLiteral("txt_TopOffset"));
    txt_LeftOffset = box(QStringLiteral("txt_LeftOffset"));
    cbo_fontname = forms::named(new forms::ComboBox(format), QStringLiteral("cbo_fontname"));
    cbo_fontname->setSorted(true);
    cbo_fontname->setEditable(true);
    fl->addRow(QStringLiteral("First Fontsize:"), txt_FirstFontSize);
    fl->addRow(QStringLiteral("Second Fontsize:"), txt_SecondFontSize);
    fl->addRow(QStringLiteral("Top Offset:"), txt_TopOffset);
    fl->addRow(QStringLiteral("Left Offset:"), txt_LeftOffset);
    fl->addRow(QStringLiteral("Font Name:"), cbo_fontname);
    v->addWidget(format);
    v->addStretch();
    return page;
}

QWidget* frmOptions::buildActiveFields() {
    auto* page = new QWidget(tabs);
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Fields Inactive on Edit Screen (not working)"), page));
    grd_activefields = forms::named(new forms::Grid(page), QStringLiteral("grd_activefields"));
    grd_activefields->setAllowUpdate(false);
    const std::pair<const char*, const char*> columns[] = {{"Field", "FieldName"}, {"Aircraft", "A"},
                                                           {"Crews", "C"},         {"Equipment", "E"},
                                                           {"Overhead", "O"},      {"", "S"}};
    for (const auto& [caption, field] : columns) {
        forms::GridColumn* c =
            grd_activefields->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
        if (c->index() > 0) {
            c->setCheckBox(true);
            c->setCheckValues(1, 0);
        }
    }
    v->addWidget(grd_activefields);
    return page;
}

QWidget* frmOptions::buildFieldSizes() {
    auto* page = new QWidget(tabs);
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Field Sizes to be used with Custom Reports"), page));
    grd_fieldsizes = forms::named(new forms::Grid(page), QStringLiteral("grd_fieldsizes"));
    grd_fieldsizes->setMultiSelect(true);
    grd_fieldsizes->setAllowAddNew(true);
    grd_fieldsizes->setAllowDelete(true);
    grd_fieldsizes->addColumn(QStringLiteral("Field Name"), QStringLiteral("FieldName"))->setWidth(2400);
    grd_fieldsizes->addColumn(QStringLiteral("Field Size"), QStringLiteral("FieldSize"))->setWidth(1000);
    grd_fieldsizes->addColumn(QStringLiteral("Standard"), QStringLiteral("StandardField"))->setWidth(900);
    dat_fieldsizes->addBoundCommit(grd_fieldsizes, [this] { return grd_fieldsizes->update(); });
    // A standard field keeps its name.
    connect(grd_fieldsizes, &forms::Grid::rowColChange, this, [this](int, int) {
        const int row = grd_fieldsizes->row();
        if (grd_fieldsizes->col() == 0 && row >= 0 &&
            grd_fieldsizes->cellText(row, 2).compare(QLatin1String("y"), Qt::CaseInsensitive) == 0)
            grd_fieldsizes->setCol(1);
    });
    v->addWidget(grd_fieldsizes);
    return page;
}

void frmOptions::setBox(QWidget* box, bool enabled) {
    box->setEnabled(enabled);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, enabled ? Qt::white : palette().color(QPalette::Button));
    box->setPalette(p);
}

void frmOptions::load() {
    m_loading = true;
    const std::pair<forms::DataControl*, QString> sources[] = {
        {dat_defaultcols,
         QStringLiteral("select id, value from defaults where id in ('Column 1:','Column 2:','Column "
                        "3:','Column 4:','Column 5:','Column 6:','Column 7:') order by id")},
        {dat_othertitles,
         QStringLiteral("select id,value from defaults where id in ('Other 1:','Other 2:','Other 3:') "
                        "order by id")},
        {dat_activefields, QStringLiteral("select * from l_fields where fieldname <> 'IncidentNumber' and "
                                          "standardfield = 'y' order by fieldname")},
        {dat_fieldsizes, QStringLiteral("select * from l_fields order by fieldname")},
        {dat_fields, QStringLiteral("select fieldname from l_fields where standard = 1 order by fieldname")},
        {dat_kind, QStringLiteral("select * from l_kind order by requestcat, kinddesc")},
    };
    for (const auto& [control, sql] : sources) {
        control->setConnection(gCheckinConnection);
        control->setCursorType(ado::CursorType::Static);
        control->setRecordSource(sql);
        control->refresh();
    }
    grd_DefaultCols->setRowSource(dat_defaultcols->rows());
    grd_OtherTitles->setRowSource(dat_othertitles->rows());
    grd_activefields->setRowSource(dat_activefields->rows());
    grd_fieldsizes->setRowSource(dat_fieldsizes->rows());
    grd_quickstats->setRowSource(m_kindRows);
    grd_kind->setRowSource(dat_kind->rows());
    m_fieldList->setRowSource(dat_fields->rows());

    adjustSize();
    CentreOver(this);
    const CheckinSettings& s = gCheckinSettings;
    turnOn(s.mode == QLatin1String("inc") ? Option1[1] : Option1[0]);
    turnOn(s.mult_inc == QLatin1String("one") ? Option2[0] : Option2[1]);
    txt_scanner->setText(s.scanner);
    txt_barcode_printer->setText(s.barprinter);
    chk_scanner->setChecked(s.enable_scn);
    setBox(txt_scanner, s.enable_scn);
    setBox(txt_barcode_printer, s.enable_prt == QLatin1String("monarch"));
    setBox(txt_special_label, s.enable_prt == QLatin1String("special"));
    setBox(txt_regular_label, s.enable_prt == QLatin1String("regular"));
    if (s.enable_prt == QLatin1String("monarch"))
        turnOn(opt_label_printer[0]);
    else if (s.enable_prt == QLatin1String("special")) {
        turnOn(opt_label_printer[1]);
        txt_special_label->setEditText(s.label_prt);
    } else if (s.enable_prt == QLatin1String("regular")) {
        turnOn(opt_label_printer[2]);
        txt_regular_label->setEditText(s.label_prt);
    } else if (s.enable_prt == QLatin1String("false"))
        turnOn(opt_label_printer[3]);
    opt_checkin_date[s.checkin_date == QLatin1String("system") ? 0 : 1]->setChecked(true);
    txt_default_printer->setEditText(s.default_prt);

    QString error;
    if (!readQuickStatsKinds(&error)) optionsSay(error);

    cbo_fontname->setEditText(s.fontname);
    txt_FirstFontSize->setText(SettingNumberText(s.fontsize1));
    txt_SecondFontSize->setText(SettingNumberText(s.fontsize2));
    txt_TopOffset->setText(SettingNumberText(s.top_offset));
    txt_LeftOffset->setText(SettingNumberText(s.left_offset));
    chk_AutoBarcode->setChecked(s.auto_barcode);
    chk_AutoTCard->setChecked(s.auto_tcard);
    for (const QString& name : InstalledPrinterNames()) {
        txt_special_label->addItem(name);
        txt_regular_label->addItem(name);
        txt_default_printer->addItem(name);
    }
    // The edit texts stay what the settings said after the lists were filled.
    if (s.enable_prt == QLatin1String("special")) txt_special_label->setEditText(s.label_prt);
    if (s.enable_prt == QLatin1String("regular")) txt_regular_label->setEditText(s.label_prt);
    txt_default_printer->setEditText(s.default_prt);
    for (const QString& family : QFontDatabase::families())
        cbo_fontname->addItem(family);
    cbo_fontname->setEditText(s.fontname);
    tabs->setCurrentIndex(0);
    // Shown greyed: nothing on it works yet.
    tabs->setTabEnabled(2, false);
    m_loading = false;
}

bool frmOptions::readQuickStatsKinds(QString* error) {
    auto rs = ado::Recordset::create();
    m_kindsRead = rs->Open(
        QStringLiteral("select KindDesc from l_kind,quickstats where quickstats.KindCode = l_kind.KindCode"),
        gCheckinConnection, ado::CursorType::ForwardOnly, ado::LockType::ReadOnly);
    if (!m_kindsRead) {
        if (error) *error = rs->Errors().Description();
        // No rows rather than ten empty ones, which would read as no kind chosen.
        grd_quickstats->setRowSource(nullptr);
        return false;
    }
    for (int row = 1; row <= 10; ++row) {
        m_kinds->setValue(row, 1, rs->Eof() ? QVariant() : rs->Value(0));
        if (!rs->Eof()) rs->MoveNext();
    }
    rs->Close();
    m_kindRows->reload();
    grd_quickstats->setRowSource(m_kindRows);
    return true;
}

void frmOptions::modeChosen(bool incident) {
    if (Hooks().UnloadEntryForms && !Hooks().UnloadEntryForms()) {
        // The entry window was kept with its typing: the mode stays as it was.
        Option1[incident ? 0 : 1]->setChecked(true);
        return;
    }
    gCheckinSettings.mode = incident ? QStringLiteral("inc") : QStringLiteral("dsp");
    if (Hooks().SelectEntryForm) Hooks().SelectEntryForm();
    store(QStringLiteral("mode"), gCheckinSettings.mode, SettingWrite::Update);
    if (frmTableView* view = OpenTableView()) view->calc_quickstats();
}

void frmOptions::multipleChosen(bool separately) {
    gCheckinSettings.mult_inc = separately ? QStringLiteral("separate") : QStringLiteral("one");
    if (frmMain* main = MainForm()) main->ShowSelector(separately);
    store(QStringLiteral("mult_inc"), gCheckinSettings.mult_inc, SettingWrite::Update);
}

void frmOptions::labelPrinterChosen(int index) {
    setBox(txt_barcode_printer, index == 0);
    setBox(txt_special_label, index == 1);
    setBox(txt_regular_label, index == 2);
}

bool frmOptions::readNumbers(std::array<float, 4>* numbers) {
    const std::pair<QLineEdit*, const char*> boxes[] = {{txt_FirstFontSize, "First Fontsize:"},
                                                        {txt_SecondFontSize, "Second Fontsize:"},
                                                        {txt_TopOffset, "Top Offset:"},
                                                        {txt_LeftOffset, "Left Offset:"}};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        (*numbers)[i] = boxes[i].first->text().trimmed().toFloat(&ok);
        if (!ok) {
            optionsSay(QStringLiteral("\"") + QString::fromLatin1(boxes[i].second) +
                       QStringLiteral("\" must hold a number."));
            tabs->setCurrentIndex(1);
            boxes[i].first->setFocus();
            return false;
        }
    }
    return true;
}

void frmOptions::storeQuickStatsKinds() {
    // Kinds never read are not written over.
    if (!m_kindsRead) return;
    // The table is rewritten whole or not at all.
    ado::Transaction transaction(gCheckinConnection);
    if (!transaction.ok()) {
        optionsSay(gCheckinConnection->Errors().Description());
        return;
    }
    if (!gCheckinConnection->Execute(QStringLiteral("delete from quickstats"))) {
        optionsSay(gCheckinConnection->Errors().Description());
        return;
    }
    for (int row = 1; row <= 10; ++row) {
        const QString description = vb::Text(m_kinds->value(row, 1));
        if (description.isEmpty()) continue;
        auto kind = gCheckinConnection->Execute(
            QStringLiteral("select KindCode from l_kind where KindDesc = ? limit 1"),
            QVariantList{description});
        if (!kind || kind->Eof()) continue;
        const QVariant code = kind->Value(0);
        kind->Close();
        if (!gCheckinConnection->Execute(QStringLiteral("insert into quickstats (KindCode) values (?)"),
                                         QVariantList{code})) {
            optionsSay(gCheckinConnection->Errors().Description());
            return;
        }
    }
    if (!transaction.commit()) optionsSay(gCheckinConnection->Errors().Description());
}

void frmOptions::ButtonClick(int index) {
    m_keepOpen = false;
    CheckinSettings& s = gCheckinSettings;
    if (index == 0 || index == 1) {
        std::array<float, 4> numbers{};
        // A size or offset that is no number is named and nothing is stored.
        if (!readNumbers(&numbers)) return;
        grd_DefaultCols->update();
        grd_OtherTitles->update();
        grd_quickstats->update();
        txt_scanner->setText(txt_scanner->text().toLower());
        txt_barcode_printer->setText(txt_barcode_printer->text().toLower());
        for (int i = 0; i < 3 && i < grd_OtherTitles->rowCount(); ++i)
            s.otherTitles[i] = grd_OtherTitles->cellText(i, 1);
        ScanPorts* ports = MainForm() ? &MainForm()->ports() : nullptr;
        if (ports) {
            ports->CloseScanPort();
            ports->ClosePrinterPort();
        }
        const QString oldScanner = s.scanner;
        s.scanner = txt_scanner->text();
        s.enable_scn = chk_scanner->isChecked();
        if (ports && !ports->OpenScanPort()) {
            m_keepOpen = true;
            s.scanner = oldScanner;
            s.enable_scn = false;
        } else if (s.scanner != oldScanner) {
            store(QStringLiteral("scanner"), s.scanner, SettingWrite::Update);
        }
        if (chk_scanner->isChecked())
            store(QStringLiteral("enable_scn"), SettingBoolText(s.enable_scn), SettingWrite::Update);
        s.enable_prt = opt_label_printer[0]->isChecked()   ? QStringLiteral("monarch")
                       : opt_label_printer[1]->isChecked() ? QStringLiteral("special")
                       : opt_label_printer[2]->isChecked() ? QStringLiteral("regular")
                                                           : QStringLiteral("false");
        if (s.enable_prt == QLatin1String("monarch")) {
            const QString oldPrinter = s.barprinter;
            s.barprinter = txt_barcode_printer->text();
            if (ports && !ports->OpenPrinterPort()) {
                m_keepOpen = true;
                s.barprinter = oldPrinter;
                s.enable_prt = QStringLiteral("false");
            } else if (s.barprinter != oldPrinter) {
                store(QStringLiteral("barprinter"), s.barprinter, SettingWrite::Update);
            }
        } else if (s.enable_prt == QLatin1String("special") || s.enable_prt == QLatin1String("regular")) {
            s.label_prt = (s.enable_prt == QLatin1String("special") ? txt_special_label : txt_regular_label)
                              ->currentText();
            store(QStringLiteral("label_prt"), s.label_prt, SettingWrite::Update);
        }
        store(QStringLiteral("enable_prt"), s.enable_prt, SettingWrite::Update);
        storeQuickStatsKinds();
        s.checkin_date =
            opt_checkin_date[0]->isChecked() ? QStringLiteral("system") : QStringLiteral("blank");
        store(QStringLiteral("checkin_date"), s.checkin_date, SettingWrite::InsertOrUpdate);
        const QString defaultPrinter = txt_default_printer->currentText();
        // A new default printer is the one the program prints on from now.
        if (!defaultPrinter.isEmpty() && defaultPrinter != s.default_prt) SelectPrinterByName(defaultPrinter);
        if (!defaultPrinter.isEmpty()) s.default_prt = defaultPrinter;
        store(QStringLiteral("default_prt"), defaultPrinter, SettingWrite::UpdateUnlessEmpty);
        s.fontname = cbo_fontname->currentText();
        store(QStringLiteral("fontname"), s.fontname, SettingWrite::InsertOrUpdate);
        const char* ids[] = {"fontsize1", "fontsize2", "top_offset", "left_offset"};
        float* fields[] = {&s.fontsize1, &s.fontsize2, &s.top_offset, &s.left_offset};
        for (int i = 0; i < 4; ++i) {
            *fields[i] = numbers[i];
            store(QString::fromLatin1(ids[i]), SettingNumberText(numbers[i]), SettingWrite::InsertOrUpdate);
        }
        s.auto_barcode = chk_AutoBarcode->isChecked();
        s.auto_tcard = chk_AutoTCard->isChecked();
        store(QStringLiteral("auto_barcode"), SettingBoolText(s.auto_barcode), SettingWrite::InsertOrUpdate);
        store(QStringLiteral("auto_tcard"), SettingBoolText(s.auto_tcard), SettingWrite::InsertOrUpdate);
    }
    if (frmTableView* view = OpenTableView()) {
        view->ApplyDefaultColumns();
        view->calc_quickstats();
    }
    if (index != 1 && !m_keepOpen) close();
}

bool frmOptions::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) gDeleteContext = QStringLiteral("fieldsizes");
    return QDialog::event(e);
}

void frmOptions::closeEvent(QCloseEvent* e) {
    grd_fieldsizes->update();
    if (frmTableView* view = OpenTableView())
        gDeleteContext =
            view->ResourceGridShown() ? QStringLiteral("tableview") : QStringLiteral("allpersons");
    else
        gDeleteContext.clear();
    if (frmMain* main = MainForm()) main->activateWindow();
    QDialog::closeEvent(e);
}

} // namespace tovan
