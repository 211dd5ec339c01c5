#include "sampleform.h"

#include "platform/vb/currency.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace forms;

SampleForm::SampleForm(const QString& connectionString, QWidget* parent)
    : QWidget(parent) {
    setObjectName("frmSample");
    setWindowTitle("Sample Posting");
    setTag(this, "Sample");

    adoPost = named(new DataControl(this), "AdoPost");
    adoPost->setConnectionString(connectionString);
    adoPost->setRecordSource(
        "SELECT personspostid, personid, activitydt, starttime, stoptime, kindcode, class, rate, "
        "hours, amt, invoiceid FROM personspost ORDER BY personspostid");
    setTag(adoPost, adoPost->recordSource());
    adoKinds = named(new DataControl(this), "AdoKinds");
    adoKinds->setConnectionString(connectionString);
    adoKinds->setRecordSource("SELECT kindcode, kinddesc, requestcat FROM l_kind ORDER BY kindcode");
    adoKinds->setLockType(ado::LockType::ReadOnly);

    tabPosting = named(new QTabWidget(this), "tabPosting");
    setTabCaptions(tabPosting, "Perso&nnel|Cr&ews && Operators");
    auto* personPage = tabPosting->widget(0);
    auto* crewPage = tabPosting->widget(1);

    // Person page: date, person, the post grid.
    mskPost0 = named(new MaskedEdit("99/99/9999", "mm/dd/yyyy", personPage), "mskPost", 0);
    mskPost0->setSelectAllOnEntry(true);
    dbcPersonnel = named(new DataCombo(personPage), "dbcPersonnel");
    persons.redim(0, 2, 0, 2);
    const char* people[3][3] = {
        {"11", "ADAMS, ANN", "(123-45-6789)"}, {"12", "BAKER, BOB", ""}, {"13", "COLE, CY", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            persons.setValue(r, c, people[r][c]);
    personRows.setFieldNames({"PersonID", "LnFn", "Info"});
    dbcPersonnel->list()->addColumn("Name", "LnFn");
    dbcPersonnel->list()->addColumn("Info", "Info");
    dbcPersonnel->setRowSource(&personRows);
    dbcPersonnel->setListField("LnFn");
    dbcPersonnel->setBoundColumn("PersonID");
    dbcPersonnel->setDropDownWidth(4000);

    dbgPersonnelPost = named(new Grid(personPage), "dbgPersonnelPost");
    dbgPersonnelPost->setPrintCaption("Personnel Post Detail");
    struct Col {
        const char* caption;
        const char* field;
        int width;
        const char* format;
    };
    const Col cols[] = {{"PersonsPostID", "personspostid", 1300, ""},
                        {"Date", "activitydt", 1300, "mm/dd/yyyy"},
                        {"Start", "starttime", 700, "HH:mm"},
                        {"Stop", "stoptime", 700, "HH:mm"},
                        {"KindCode", "kindcode", 900, ""},
                        {"Class", "class", 800, ""},
                        {"Rate", "rate", 900, "Currency"},
                        {"Hours", "hours", 700, ""},
                        {"Amt", "amt", 1000, "Currency"},
                        {"InvoiceID", "invoiceid", 900, ""}};
    for (const Col& c : cols) {
        GridColumn* col = dbgPersonnelPost->addColumn(c.caption, c.field);
        col->setWidth(c.width);
        col->setNumberFormat(c.format);
    }
    dbgPersonnelPost->column("Date")->setEditMask("##/##/####");
    ddcKindCode = new GridDropDown("ddcKindCode", this);
    ddcKindCode->setListField("kindcode");
    ddcKindCode->addColumn("KindCode", "kindcode", 900);
    ddcKindCode->addColumn("KindDesc", "kinddesc", 2400);
    ddcKindCode->addColumn("RequestCat", "requestcat", 600);
    dbgPersonnelPost->column("KindCode")->setDropDown(ddcKindCode);
    dbgPersonnelPost->setMultiSelect(true);
    dbgPersonnelPost->setRowStyleHandler([this](int row, RowStyle& s) {
        if (dbgPersonnelPost->column("InvoiceID")->cellValue(row).toInt() > 0) {
            s.locked = true;
            s.backColor = QColor(224, 224, 224);
            s.foreColor = QColor(255, 0, 0);
        }
    });
    connect(dbgPersonnelPost, &Grid::beforeColUpdate, this, &SampleForm::beforeColUpdate);
    adoPost->addBoundCommit(dbgPersonnelPost, [this] { return dbgPersonnelPost->update(); });

    auto* personLayout = new QGridLayout(personPage);
    auto* dateLabel = named(new QLabel("* &Date", personPage), "lblPost", 1);
    dateLabel->setBuddy(mskPost0); // the access key moves to the date box
    personLayout->addWidget(dateLabel, 0, 0);
    personLayout->addWidget(mskPost0, 0, 1);
    personLayout->addWidget(named(new QLabel("Select Personnel", personPage), "lblPost", 0), 0, 2);
    personLayout->addWidget(dbcPersonnel, 0, 3);
    personLayout->addWidget(dbgPersonnelPost, 1, 0, 1, 4);
    mskPost0->setFixedWidth(twipsToPixelsX(1200, mskPost0));
    dbcPersonnel->setMinimumWidth(twipsToPixelsX(2800, dbcPersonnel));
    personLayout->setColumnStretch(3, 1);

    // Crew page: a multi-select member list, a password and a social security box.
    dblCrewMembers = named(new DataList(crewPage), "dblCrewMembers");
    dblCrewMembers->addColumn("Name", "LnFn")->setWidth(2000);
    dblCrewMembers->setRowSource(&personRows);
    dblCrewMembers->setListField("LnFn");
    dblCrewMembers->setBoundColumn("PersonID");
    dblCrewMembers->setMultiSelect(true);
    txtPassword = named(new QLineEdit("s3cret", crewPage), "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    mskSSN = named(new MaskedEdit("###-##-####", {}, crewPage), "mskPersonnel", 7);
    mskSSN->setText("123456789");
    auto* crewLayout = new QVBoxLayout(crewPage);
    crewLayout->addWidget(dblCrewMembers);
    crewLayout->addWidget(txtPassword);
    crewLayout->addWidget(mskSSN);

    prgLoad = named(new QProgressBar(this), "prgLoad");
    tmrClock = named(new QTimer(this), "tmrClock");
    tmrClock->setInterval(10);
    connect(tmrClock, &QTimer::timeout, this, [this] { ++ticks; });
    auto* save = named(new QPushButton("Commit &Posting", this), "cmdSave", 0);
    connect(save, &QPushButton::clicked, this, &SampleForm::tbSave);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabPosting, 1);
    layout->addWidget(prgLoad);
    layout->addWidget(save);
    layout->addWidget(adoPost);
    layout->addWidget(adoKinds);
}

void SampleForm::tbFormOpen() {
    Hourglass wait;
    prgLoad->setRange(0, 2);
    adoKinds->refresh();
    ddcKindCode->setRowSource(adoKinds->rows());
    prgLoad->setValue(1);
    adoPost->refresh();
    dbgPersonnelPost->setRowSource(adoPost->rows());
    prgLoad->setValue(2);
    tmrClock->start();
}

void SampleForm::tbSave() {
    dbgPersonnelPost->update();
}

void SampleForm::tbLogDump() {
    writeControlDump(this, dumpFolder, {{"HoldMessages", holdMessages}, {"sPwd", txtPassword->text()}});
}

// The checks of the post grid: dates and hours cannot be changed in the grid; a rate above 100
// must be confirmed; a kind takes the code of the row chosen in the drop-down.
void SampleForm::beforeColUpdate(ColumnUpdate& u) {
    const QString caption = dbgPersonnelPost->column(u.column)->caption();
    if (caption == "Date" || caption == "Hours") {
        u.cancel = true;
        return;
    }
    if (caption == "Rate") {
        const auto rate = vb::Currency::parse(u.newValue.toString());
        if (!rate) {
            u.cancel = true;
            return;
        }
        if (*rate > vb::Currency::fromUnits(100) &&
            msgBox("The rate is over $100.00. Is that right?", Buttons::YesNo, Icon::Question, "Excess Rate",
                   1) == Answer::No)
            u.cancel = true;
        return;
    }
    if (caption == "KindCode" && ddcKindCode->row() >= 0) u.newValue = ddcKindCode->columnValue("kindcode");
}

SampleMain::SampleMain(const QString& connectionString) {
    setObjectName("frmMain");
    setWindowTitle("Sample");
    toolbar = named(new Toolbar(this), "tbToolBar");
    toolbar->addButton("Save", "Save");
    toolbar->addButton("Delete", "Delete");
    addToolBar(toolbar);
    connect(toolbar, &Toolbar::buttonClick, this, [this](int, const QString& key) {
        if (key == "Save") callVerbOnActive(area(), "tbSave");
        if (key == "Delete") callVerbOnActive(area(), "tbDelete");
    });
    statusBar = named(new StatusBar(this), "sbStatus");
    statusBar->addPanel("Msg", "Ready");
    statusBar->addPanel("Db", "suite", 2000);
    setStatusBar(statusBar);
    sample = new SampleForm(connectionString);
    addChild(sample, true);
    resize(1000, 620);
}
