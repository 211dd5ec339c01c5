#include "rusko/store/templates.h"

#include "platform/forms/controls.h"
#include "platform/forms/datacontrol.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/lists.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/vb/value.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/kindfilters.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/routines.h"
#include "rusko/shell/state.h"
#include "rusko/store/saveform.h"
#include "rusko/store/writer.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace rusko {

namespace {

QString textOf(const QVariant& v) {
    return vb::CStr(vb::Nz(v, QString()));
}

void showReadFailure(const QString& reason) {
    forms::setHourglass(false);
    forms::msgBox(QStringLiteral("The template could not be read.\n") + reason, forms::Buttons::OK,
                  forms::Icon::Exclamation);
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* l = new QLabel(text, parent);
    forms::placeTwips(l, left, top, width, height);
    return l;
}

QToolButton* pickerButton(QWidget* parent, const QString& name, int index) {
    auto* b = forms::named(new QToolButton(parent), name, index);
    b->setText(QStringLiteral("▾"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* appliesTo(QWidget* parent, QLabel*& label1) {
    auto* tag = forms::named(new QWidget(parent), "picPosition");
    tag->setAutoFillBackground(true);
    QPalette p = tag->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    tag->setPalette(p);
    label1 = forms::named(new QLabel(QStringLiteral("Applies To"), tag), "Label1");
    label1->move(2, 0);
    tag->hide();
    return tag;
}

// The default titles of the 67 positions, by section.
const std::array<const char*, 67>& defaultTitles203() {
    static const std::array<const char*, 67> titles = {"Incident Commander",
                                                       "Deputy",
                                                       "Safety Officer",
                                                       "Information Officer",
                                                       "Liason Officer",
                                                       "",
                                                       "",
                                                       "",
                                                       "",
                                                       "",
                                                       "Chief",
                                                       "Deputy",
                                                       "Resources Unit",
                                                       "Situation Unit",
                                                       "Documentation Unit",
                                                       "Demobilization Unit",
                                                       "Technical Specialists",
                                                       "     Human Resources",
                                                       "     Training",
                                                       " ",
                                                       "",
                                                       " ",
                                                       "",
                                                       "Chief",
                                                       "Deputy",
                                                       "Supply Unit",
                                                       "Facilities Unit",
                                                       "Ground Support Unit",
                                                       "Communications Unit",
                                                       "Medical Unit",
                                                       "Security Unit",
                                                       "Food Unit",
                                                       "Chief",
                                                       "Deputy",
                                                       "Branch Director",
                                                       "Deputy",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       " ",
                                                       "Branch Director",
                                                       "Deputy",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Branch Director",
                                                       "Deputy",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Division/Group",
                                                       "Air Operations Branch Director",
                                                       "Helibase Manager",
                                                       "Air Attack Supervisor",
                                                       "Air Support Supervisor",
                                                       "Helicopter Coordinator",
                                                       "Air Tanker Coordinator",
                                                       "Chief",
                                                       "Deputy",
                                                       "Time Unit",
                                                       "Procurement Unit",
                                                       "Compensation/Claims Unit",
                                                       "Cost Unit"};
    return titles;
}

const char* const kTitles204[6] = {" Operations Chief", " Division/Group Supervisor",
                                   " Operations Chief", " Air Attack Supervisor",
                                   " Branch Director",  " Safety Officer"};

QString defaultTitleRtf(const QString& title) {
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs17 ") +
           forms::rtfEscape(title) + QStringLiteral("\\par}");
}

} // namespace

// ---- storage

std::optional<QString> AddKindCode(const QString& list, const QString& code) {
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    for (const QString& have : list.split(QLatin1Char(';')))
        if (have.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return std::nullopt;
    return list.isEmpty() ? wanted : list + QLatin1Char(';') + wanted;
}

namespace {

// A kind list's own opening takes the focus from its box: the kind shown is not picked yet, and
// one picked instead from the list would join it. A box opening over the template, or a press on
// its close box, still adds it: its close question and its save count the kind.
bool listOpening(const QEvent* event) {
    return static_cast<const QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
}

// The row's key, locked for the save; none when the table has no row.
std::optional<qint32> lockTemplate(Writer& w, const QString& table) {
    const QList<qint32> ids =
        w.ints(TemplateRowSelect({QStringLiteral("TemplateID")}, table) + QStringLiteral(" FOR UPDATE"));
    if (ids.isEmpty()) return std::nullopt;
    return ids.first();
}

void writeTemplate(Writer& w, const QString& table, ColumnValues values) {
    if (const std::optional<qint32> id = lockTemplate(w, table)) {
        w.updateRow(table, QStringLiteral("TemplateID"), *id, values);
        return;
    }
    values.prepend(ColumnValue{QStringLiteral("TemplateID"), 1});
    w.insertRow(table, values);
}

} // namespace

void Save203Template(Writer& w, const Template203Content& content) {
    const QStringList columns = w.columnsAt(QStringLiteral("203_Template"), 1, 134);
    ColumnValues values;
    for (int p = 0; p < 67; ++p)
        values << ColumnValue{columns.at(p), TextValue(content.titles.at(p))};
    for (int p = 0; p < 67; ++p)
        values << ColumnValue{columns.at(67 + p), TextValue(RemoveSpaces(content.lists.at(p)))};
    writeTemplate(w, QStringLiteral("203_Template"), values);
}

void Save204Template(Writer& w, const Template204Content& content) {
    const QStringList columns = w.columnsAt(QStringLiteral("204_Template"), 2, 13);
    ColumnValues values;
    for (int i = 0; i < 6; ++i)
        values << ColumnValue{columns.at(i), TextValue(RemoveSpaces(content.lists.at(i)))}
               << ColumnValue{columns.at(6 + i), TextValue(content.titles.at(i))};
    values << ColumnValue{QStringLiteral("ResourceDesignator"), TextValue(content.designator)};
    writeTemplate(w, QStringLiteral("204_Template"), values);
}

TemplateRead Read203Template(Writer& w, Template203Content& content) {
    const QStringList columns = w.columnsAt(QStringLiteral("203_Template"), 1, 134);
    const std::optional<QVariantList> row =
        w.firstRow(TemplateRowSelect(columns, QStringLiteral("203_Template")));
    if (!row) return TemplateRead::NoRow;
    for (int p = 0; p < 67; ++p) {
        content.titles[p] = textOf(row->at(p));
        content.lists[p] = textOf(row->at(67 + p));
    }
    return TemplateRead::Row;
}

TemplateRead Read204Template(Writer& w, Template204Content& content) {
    QStringList columns = w.columnsAt(QStringLiteral("204_Template"), 2, 13);
    columns << QStringLiteral("ResourceDesignator");
    const std::optional<QVariantList> row =
        w.firstRow(TemplateRowSelect(columns, QStringLiteral("204_Template")));
    if (!row) return TemplateRead::NoRow;
    for (int i = 0; i < 6; ++i) {
        content.lists[i] = textOf(row->at(i));
        content.titles[i] = textOf(row->at(6 + i));
    }
    // A list never stored reads as the resource name alone.
    content.designator = vb::IsNull(row->at(12)) ? QStringLiteral("ResourceName") : textOf(row->at(12));
    return TemplateRead::Row;
}

// ---- the windows' common part

TemplateWindow::~TemplateWindow() = default;

TemplateForm::TemplateForm(const QString& type)
    : m_type(type) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_prompt = type == QLatin1String("203Template")
                   ? QStringLiteral("Do you want to save the 203 Template before closing?")
                   : QStringLiteral("Do you want to save the 204 Template before closing?");
}

void TemplateForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    mdiMain* main = MainForm();
    if (m_connected || !main) return;
    m_connected = true;
    // At the top left of the main window's client area, at its opening size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        sub->resize(m_size + QSize(2 * frame, title + frame));
        sub->move(0, 0);
    }
    // After the main window's own activation handler, which was connected first.
    connect(main->area(), &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* sub) { activated(sub); });
    if (main->area()->activeSubWindow() == parentWidget()) activated(main->area()->activeSubWindow());
}

void TemplateForm::activated(QMdiSubWindow* sub) {
    if (!sub || sub != parentWidget() || sub->isHidden()) return;
    ProgramState& s = State();
    s.gFormType = m_type;
    if (mdiMain* main = MainForm()) {
        // No form node stays selected while a template is in front.
        QTreeWidgetItem* current = main->tree()->currentItem();
        s.gCurrentNode = current && current->isSelected() ? main->tree()->keyOf(current) : QString();
        main->tree()->clearSelection();
    }
    Form_Activate();
    s.gFormFinal = false;
}

void TemplateForm::setItems(std::initializer_list<const char*> names, bool on) {
    if (mdiMain* main = MainForm())
        for (const char* name : names)
            if (QAction* a = main->menuItem(QLatin1String(name))) a->setEnabled(on);
}

void TemplateForm::setButtons(std::initializer_list<const char*> keys, bool on) {
    if (mdiMain* main = MainForm())
        for (const char* key : keys)
            if (QAction* a = main->toolbar()->button(QLatin1String(key))) a->setEnabled(on);
}

void TemplateForm::trackChange(const QString& text) {
    if (m_loading || !bAfterInitialLoad) return;
    if (text != sText) bFormChanged = true;
}

bool TemplateForm::loadPicker(forms::DataControl* control, forms::DataCombo* picker) {
    const ado::ConnectionPtr db = State().gDbConnection;
    control->setConnection(db);
    control->setCursorLocation(ado::CursorLocation::Client);
    control->setRecordSource(QStringLiteral("SELECT KindCode, KindDesc FROM L_Kind ORDER BY KindCode"));
    if (!db || !control->refresh()) return false;
    if (picker->list()->columnCount() == 0) {
        picker->list()->addColumn(QStringLiteral("Kind Code"), QStringLiteral("KindCode"));
        picker->list()->addColumn(QStringLiteral("Description"), QStringLiteral("KindDesc"));
    }
    picker->setRowSource(control->rows());
    picker->setListField(QStringLiteral("KindCode"));
    picker->setShownColumns({QStringLiteral("KindCode"), QStringLiteral("KindDesc")});
    return true;
}

template <typename Content>
TemplateRead TemplateForm::readStored(forms::DataControl* control, forms::DataCombo* picker,
                                      TemplateRead (*read)(Writer&, Content&), Content& stored) {
    TemplateRead result = TemplateRead::Failed;
    QString reason;
    // A lost link is said once, by the template's own box with the reason.
    const ado::ConnectionPtr db = State().gDbConnection;
    forms::HeldBoxes hold([&db] { return db && db->LinkLost(); });
    try {
        Writer w(State().gDbConnection);
        if (!loadPicker(control, picker)) throw StoreError(w.connection()->Errors().Description());
        result = read(w, stored);
    } catch (const StoreError& e) {
        reason = e.reason();
    }
    if (result == TemplateRead::Failed) {
        const forms::HeldBoxes shown([] { return false; });
        showReadFailure(reason);
    }
    return result;
}

bool TemplateForm::save() {
    return SaveTemplate(*this);
}

void TemplateForm::wheelEvent(QWheelEvent* event) {
    if (mdiMain* main = MainForm()) main->WheelOverCanvas(event);
}

void TemplateForm::closeEvent(QCloseEvent* event) {
    // Escape keeps the window with its typing, as a failed save does.
    if (bFormChanged && !forms::mayCloseAsking(
                            m_prompt, forms::Icon::None, {}, [this] { return SaveTemplate(*this); }, this)) {
        event->ignore();
        return;
    }
    // The node selected before the template came to the front is selected again.
    const QString node = State().gCurrentNode;
    if (mdiMain* main = MainForm(); main && !node.isEmpty()) {
        QPointer<mdiMain> guard(main);
        QTimer::singleShot(0, main, [guard, node] {
            if (guard && !guard->tree()->selectNode(node)) guard->tree()->clearSelection();
        });
    }
    event->accept();
}

// ---- ICS 203 template

namespace {

struct Section {
    int first, last;
    const char* caption;
};
// Left half then right half of the page.
const Section kSections203[] = {{0, 4, "5. Incident Commander and Staff"},
                                {5, 9, "6. Agency Representative"},
                                {10, 22, "7. PLANNING SECTION"},
                                {23, 31, "8. LOGISTICS SECTION"},
                                {32, 33, "9. OPERATIONS SECTION"},
                                {34, 40, "a. Branch I - Division/Groups"},
                                {41, 47, "b. Branch II - Division/Groups"},
                                {48, 54, "c. Branch III - Division/Groups"},
                                {55, 60, "d. Air Operations Branch"},
                                {61, 66, "10. FINANCE SECTION"}};

constexpr int kLine = 360;
constexpr int kCaption = 240;
constexpr int kTitleWidth = 2450;
constexpr int kListWidth = 2530;
constexpr int kButton = 240;

} // namespace

frm203Template::frm203Template()
    : TemplateForm(QStringLiteral("203Template")) {
    setObjectName(QStringLiteral("frm203Template"));
    setWindowTitle(QStringLiteral("ICS203 Template"));
    picInside = forms::named(new QWidget(this), "picInside");
    picInside->setAutoFillBackground(true);
    QPalette white = picInside->palette();
    white.setColor(QPalette::Window, Qt::white);
    picInside->setPalette(white);
    forms::placeTwips(picInside, 0, 0, 10980, 15615);
    forms::markScrolledCanvas(picInside);

    auto* heading = forms::named(
        new QLineEdit(QStringLiteral("ORGANIZATION ASSIGNMENT LIST - ICS203 Template"), picInside), "Text1");
    heading->setReadOnly(true);
    heading->setAlignment(Qt::AlignCenter);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    QPalette yellow = heading->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 128));
    heading->setPalette(yellow);
    heading->setFocusPolicy(Qt::NoFocus);
    forms::placeTwips(heading, 60, 60, 10860, 330);

    const struct {
        const char* name;
        const char* caption;
        int left, width;
    } header[] = {{"txtIncidentName", "1. Incident Name", 60, 3600},
                  {"txtDate", "2. Date", 3720, 1500},
                  {"txtTime", "3. Time", 5280, 1500},
                  {"txtOperationalPeriod", "4. Operational Period", 6840, 4080}};
    for (const auto& h : header) {
        label(picInside, QLatin1String(h.caption), h.left, 450, h.width, 240);
        auto* box = forms::named(new QLineEdit(picInside), h.name);
        box->setEnabled(false);
        box->setFrame(false);
        forms::placeTwips(box, h.left, 690, h.width, 285);
    }
    for (int half = 0; half < 2; ++half) {
        const int left = half == 0 ? 60 : 5520;
        label(picInside, QStringLiteral("Position"), left, 1010, kTitleWidth, 240);
        label(picInside, QStringLiteral("Name"), left + kTitleWidth, 1010, kListWidth, 240);
    }

    QFont narrow(QStringLiteral("Arial Narrow"));
    narrow.setPointSizeF(9.75);
    int y[2] = {1250, 1250};
    for (const Section& section : kSections203) {
        const int half = section.first < 32 ? 0 : 1;
        const int left = half == 0 ? 60 : 5520;
        auto* caption = label(picInside, QLatin1String(section.caption), left, y[half],
                              kTitleWidth + kListWidth + kButton, kCaption);
        caption->setAutoFillBackground(true);
        QPalette grey = caption->palette();
        grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        caption->setPalette(grey);
        if (section.first == 5) caption->setText(caption->text() + QStringLiteral("      Agency"));
        y[half] += kCaption;
        for (int p = section.first; p <= section.last; ++p) {
            txtPosition[p] = forms::named(new QLineEdit(QLatin1String(defaultTitles203().at(p)), picInside),
                                          "txtPosition", p);
            forms::placeTwips(txtPosition[p], left, y[half], kTitleWidth, kLine);
            txtName[p] = forms::named(new QLineEdit(picInside), "txtName", p);
            txtName[p]->setFont(narrow);
            forms::placeTwips(txtName[p], left + kTitleWidth, y[half], kListWidth - kButton, kLine);
            cmdName[p] = pickerButton(picInside, QStringLiteral("cmdName"), p);
            forms::placeTwips(cmdName[p], left + kTitleWidth + kListWidth - kButton, y[half], kButton, kLine);
            y[half] += kLine;
            for (QLineEdit* box : {txtPosition[p], txtName[p]})
                box->installEventFilter(this);
            connect(txtPosition[p], &QLineEdit::textChanged, this,
                    [this](const QString& text) { trackChange(text); });
            connect(txtName[p], &QLineEdit::textChanged, this, [this](const QString& text) {
                TDBCombo1->setText(text);
                trackChange(text);
            });
            connect(cmdName[p], &QToolButton::clicked, this, [this, p] { cmdName_Click(p); });
        }
    }
    label(picInside, QStringLiteral("Prepared by (Resource Unit Leader)"), 60, y[0] + 120, 3000, 240);
    auto* preparedBy = forms::named(new QLineEdit(picInside), "txtPreparedBy");
    preparedBy->setEnabled(false);
    preparedBy->setFrame(false);
    forms::placeTwips(preparedBy, 3060, y[0] + 90, 2000, 285);

    Adodc1 = forms::named(new forms::DataControl(this), "Adodc1");
    Adodc1->hide();
    TDBCombo1 = forms::named(new forms::DataCombo(picInside), "TDBCombo1");
    TDBCombo1->setLimitToList(false);
    TDBCombo1->setDropDownWidth(4000);
    TDBCombo1->hide();
    TDBCombo1->installEventFilter(this);
    picPosition = appliesTo(picInside, Label1);
    for (int i = 0; i < 5; ++i) {
        txtHidden[i] =
            forms::named(new QLineEdit(picInside), QStringLiteral("txtHidden") + QString::number(i + 1));
        txtHidden[i]->setFrame(false);
        forms::placeTwips(txtHidden[i], 10900, 15500 - i * 15, 15, 15);
        txtHidden[i]->installEventFilter(this);
    }
    // As tall as the screen less the main window's own bars, within its client area.
    const QScreen* screen = QGuiApplication::primaryScreen();
    int height = (screen ? forms::pixelsToTwipsY(screen->availableGeometry().height(), this) : 12000) - 1220;
    if (State().gViewHeight > 0) height = std::min(height, State().gViewHeight);
    m_size = QSize(forms::twipsToPixelsX(11050, this), forms::twipsToPixelsY(std::max(3000, height), this));
    resize(m_size);
    if (mdiMain* main = MainForm()) main->vsbVertical()->setValue(0);
    m_loaded = dbformopen();
    bAfterInitialLoad = true;
}

bool frm203Template::dbformopen() {
    forms::Hourglass wait;
    Template203Content stored;
    const TemplateRead read = readStored(Adodc1, TDBCombo1, Read203Template, stored);
    if (read == TemplateRead::Failed) return false;
    if (read == TemplateRead::NoRow) return true;
    // What is stored replaces what is shown; nothing counts as changed.
    m_loading = true;
    for (int p = 0; p < 67; ++p)
        txtPosition[p]->setText(stored.titles[p]);
    Load203KindFilters();
    for (int p = 0; p < 67; ++p)
        txtName[p]->setText(stored.lists[p]);
    m_loading = false;
    bFormChanged = false;
    return true;
}

Template203Content frm203Template::content() const {
    Template203Content c;
    for (int p = 0; p < 67; ++p) {
        c.titles[p] = txtPosition[p]->text();
        c.lists[p] = txtName[p]->text();
    }
    return c;
}

void frm203Template::Form_Activate() {
    const ProgramState& s = State();
    if (mdiMain* main = MainForm()) {
        main->vsbVertical()->setEnabled(true);
        main->hsbScroll()->setEnabled(true);
        main->vsbVertical()->setMaximum(
            std::max(0, forms::pixelsToTwipsY(picInside->height(), this) - s.gViewHeight + 540));
    }
    setButtons({"save", "spell"}, true);
    setButtons(
        {"print", "printpreview", "copy", "copylast", "delete", "final", "bold", "italic", "underline"},
        false);
    setItems({"mnuClose", "mnuSave", "mnuCut", "mnuCpy", "mnuPaste", "mnuSpell", "mnuWindowCloseAllForms",
              "mnu204Template"},
             true);
    setItems({"mnuPrint", "mnuPrintPreview", "mnuPDFExport", "mnuDelete", "mnuFormat", "mnuCopy",
              "mnuCopyLast", "mnuFinal", "mnu203Template"},
             false);
    txtName[0]->setFocus();
}

void frm203Template::hidePicker() {
    picPosition->hide();
    TDBCombo1->hide();
}

void frm203Template::gotFocus(QLineEdit* box) {
    // The main window's bar moves the canvas; the box comes into view through it.
    if (mdiMain* main = MainForm()) main->ScrollIntoView(box, true);
    sText = box->text();
    hidePicker();
}

void frm203Template::cmdName_Click(int p) {
    if (p != intIndex || picPosition->isHidden()) {
        TDBCombo1->show();
        TDBCombo1->raise();
        TDBCombo1->setGeometry(txtName[p]->x(), txtName[p]->y() + txtName[p]->height(),
                               txtName[p]->width() + cmdName[p]->width(), txtName[p]->height());
        {
            const QSignalBlocker quiet(TDBCombo1);
            TDBCombo1->setText(QString());
        }
        TDBCombo1->setFocus();
        picPosition->raise();
        picPosition->setGeometry(txtPosition[p]->x(), TDBCombo1->y(), txtPosition[p]->width(),
                                 TDBCombo1->height());
        picPosition->show();
    } else {
        hidePicker();
    }
    intIndex = p;
}

void frm203Template::TDBCombo1_LostFocus() {
    if (TDBCombo1->text().isEmpty()) return;
    const QString code = TDBCombo1->selectedRow() >= 0
                             ? textOf(TDBCombo1->columnValue(QStringLiteral("KindCode")))
                             : QString();
    QLineEdit* list = txtName[intIndex];
    if (const std::optional<QString> added = AddKindCode(list->text(), code)) {
        sText = list->text();
        list->setText(*added);
    }
}

void frm203Template::txtHidden_GotFocus(int relay) {
    switch (relay) {
    case 1:
        txtName[0]->setFocus();
        break;
    case 2:
        txtPosition[66]->setFocus();
        break;
    case 3:
        txtPosition[0]->setFocus();
        break;
    case 4:
        txtName[intIndex == 0 ? 66 : intIndex - 1]->setFocus();
        break;
    case 5:
        txtName[intIndex == 66 ? 0 : intIndex + 1]->setFocus();
        break;
    default:
        break;
    }
}

bool frm203Template::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < 5; ++i)
            if (watched == txtHidden[i]) {
                txtHidden_GotFocus(i + 1);
                return false;
            }
        if (auto* box = qobject_cast<QLineEdit*>(watched)) gotFocus(box);
    } else if (event->type() == QEvent::FocusOut && watched == TDBCombo1 && !listOpening(event)) {
        TDBCombo1_LostFocus();
    }
    return TemplateForm::eventFilter(watched, event);
}

// ---- ICS 204 template

frm204Template::frm204Template()
    : TemplateForm(QStringLiteral("204Template")) {
    setObjectName(QStringLiteral("frm204Template"));
    setWindowTitle(QStringLiteral("ICS204 Template"));
    picInside = forms::named(new QWidget(this), "picInside");
    forms::placeTwips(picInside, 0, 0, 11460, 3580);

    auto* heading =
        label(picInside, QStringLiteral("Division Assignment List - ICS204 Template"), 60, 40, 5400, 300);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    label(picInside, QStringLiteral("ICS 204 Template"), 9400, 40, 2000, 300);
    label(picInside, QStringLiteral(" 1.  Branch"), 60, 360, 2700, 240);
    label(picInside, QStringLiteral(" 2.  Division/Group"), 2820, 360, 2700, 240);
    label(picInside, QStringLiteral(" 3.  Incident Name"), 5580, 360, 2700, 240);
    label(picInside, QStringLiteral(" 4.  Operational Period"), 8340, 360, 3060, 240);
    auto* block5 = label(picInside, QStringLiteral(" 5.  Operations Personnel"), 60, 660, 11340, 240);
    block5->setFont(bold);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.5);
    for (int i = 0; i < 6; ++i) {
        const int left = i % 2 == 0 ? 60 : 5760;
        const int top = 930 + (i / 2) * 330;
        rtfPosition[i] = forms::named(new forms::RichTextBox(picInside), "rtfPosition", i);
        rtfPosition[i]->setTextRTF(defaultTitleRtf(QLatin1String(kTitles204[i])));
        forms::placeTwips(rtfPosition[i], left, top, 2640, 315);
        rtf204[i] = forms::named(new forms::RichTextBox(picInside), "rtf204", i);
        forms::placeTwips(rtf204[i], left + 2640, top, 2760, 315);
        cmdOperations[i] = pickerButton(picInside, QStringLiteral("cmdOperations"), i);
        forms::placeTwips(cmdOperations[i], left + 5400, top, 240, 315);
        for (QWidget* box : {static_cast<QWidget*>(rtfPosition[i]), static_cast<QWidget*>(rtf204[i])}) {
            box->installEventFilter(this);
            box->setContextMenuPolicy(Qt::NoContextMenu);
        }
        for (forms::RichTextBox* box : {rtfPosition[i], rtf204[i]}) {
            // One line each: no bars.
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            for (QWidget* w : {static_cast<QWidget*>(box), box->viewport()})
                w->installEventFilter(this);
        }
        connect(rtfPosition[i], &forms::RichTextBox::Change, this,
                [this, i] { trackChange(rtfPosition[i]->text()); });
        connect(rtf204[i], &forms::RichTextBox::Change, this, [this, i] { trackChange(rtf204[i]->text()); });
        connect(cmdOperations[i], &QToolButton::clicked, this, [this, i] { cmdOperations_Click(i); });
    }
    auto* block6 =
        label(picInside, QStringLiteral(" 6.  Resources Assigned this Period"), 60, 1950, 11340, 240);
    block6->setFont(bold);
    label(picInside, QStringLiteral("Strike Team/Task Force/ Resource Designator"), 60, 2220, 3200, 420)
        ->setWordWrap(true);
    rtfStrike0 = forms::named(new forms::RichTextBox(picInside), "rtfStrike", 0);
    rtfStrike0->setText(QStringLiteral("ResourceName"));
    // Only the buttons change the list.
    rtfStrike0->setLocked(true);
    rtfStrike0->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    forms::placeTwips(rtfStrike0, 60, 2660, 3200, 330);
    auto* strike1 = forms::named(new forms::RichTextBox(picInside), "rtfStrike", 1);
    strike1->setLocked(true);
    strike1->setFocusPolicy(Qt::NoFocus);
    forms::placeTwips(strike1, 3420, 2220, 7980, 1260);
    auto* resource = pickerButton(picInside, QStringLiteral("cmdResource"), 0);
    forms::placeTwips(resource, 3270, 2660, 240, 330);
    auto* label2 = forms::named(
        new QLabel(
            QStringLiteral(
                "  Select the data and the order that will be displayed in the resource designator box."),
            picInside),
        "Label2");
    forms::placeTwips(label2, 3600, 2280, 7700, 300);
    cmdResName = forms::named(new QPushButton(QStringLiteral("Add Resource Name"), picInside), "cmdResName");
    cmdKC = forms::named(new QPushButton(QStringLiteral("Add Kind Code"), picInside), "cmdKC");
    cmdReqNum = forms::named(new QPushButton(QStringLiteral("Add Request Number"), picInside), "cmdReqNum");
    cmdRotate = forms::named(new QPushButton(QStringLiteral("Clear"), picInside), "cmdRotate");
    int left = 3600;
    for (QPushButton* b : {cmdResName, cmdKC, cmdReqNum, cmdRotate}) {
        const int width = b == cmdRotate ? 1100 : 2100;
        forms::placeTwips(b, left, 2700, width, 360);
        left += width + 120;
    }
    cmdResName->setEnabled(false);
    connect(cmdResName, &QPushButton::clicked, this,
            [this] { addDesignator(cmdResName, QStringLiteral("ResourceName")); });
    connect(cmdKC, &QPushButton::clicked, this, [this] { addDesignator(cmdKC, QStringLiteral("KindCode")); });
    connect(cmdReqNum, &QPushButton::clicked, this,
            [this] { addDesignator(cmdReqNum, QStringLiteral("RequestNumber")); });
    connect(cmdRotate, &QPushButton::clicked, this, [this] { cmdRotate_Click(); });

    adoKindCode = forms::named(new forms::DataControl(this), "adoKindCode");
    adoKindCode->hide();
    cboKindCode = forms::named(new forms::DataCombo(picInside), "cboKindCode");
    cboKindCode->setLimitToList(false);
    cboKindCode->setDropDownWidth(4000);
    cboKindCode->hide();
    cboKindCode->installEventFilter(this);
    picPosition = appliesTo(picInside, Label1);
    for (int i = 0; i < 2; ++i) {
        txtHidden[i] =
            forms::named(new QLineEdit(picInside), QStringLiteral("txtHidden") + QString::number(i + 1));
        txtHidden[i]->setFrame(false);
        forms::placeTwips(txtHidden[i], 11440 - i * 15, 3560, 15, 15);
        txtHidden[i]->installEventFilter(this);
    }
    m_size = QSize(forms::twipsToPixelsX(11460 + 120, this), forms::twipsToPixelsY(3580 + 500, this));
    resize(m_size);
    m_loaded = dbformopen();
    bAfterInitialLoad = true;
}

bool frm204Template::dbformopen() {
    forms::Hourglass wait;
    Template204Content stored;
    const TemplateRead read = readStored(adoKindCode, cboKindCode, Read204Template, stored);
    if (read == TemplateRead::Failed) return false;
    Load204KindFilters();
    if (read == TemplateRead::NoRow) return true;
    m_loading = true;
    for (int i = 0; i < 6; ++i) {
        rtf204[i]->setText(stored.lists[i]);
        rtfPosition[i]->setTextRTF(stored.titles[i]);
    }
    rtfStrike0->setText(stored.designator);
    // A reload after another user's change may have dropped a name: its button comes back.
    const QStringList names = stored.designator.split(QLatin1Char(';'));
    cmdResName->setEnabled(!names.contains(QStringLiteral("ResourceName")));
    cmdKC->setEnabled(!names.contains(QStringLiteral("KindCode")));
    cmdReqNum->setEnabled(!names.contains(QStringLiteral("RequestNumber")));
    m_loading = false;
    bFormChanged = false;
    return true;
}

Template204Content frm204Template::content() const {
    Template204Content c;
    for (int i = 0; i < 6; ++i) {
        c.lists[i] = rtf204[i]->text();
        c.titles[i] = rtfPosition[i]->textRTF();
    }
    c.designator = designatorText();
    return c;
}

QString frm204Template::designatorText() const {
    return rtfStrike0->text();
}

void frm204Template::Form_Activate() {
    setButtons({"save", "spell", "bold", "italic", "underline"}, true);
    setButtons({"print", "printpreview", "copy", "copylast", "delete", "final"}, false);
    setItems({"mnuClose", "mnuSave", "mnuCut", "mnuCpy", "mnuPaste", "mnuFormat", "mnuSpell",
              "mnuWindowCloseAllForms", "mnu203Template"},
             true);
    setItems({"mnuPrint", "mnuPrintPreview", "mnuPDFExport", "mnuDelete", "mnuCopy", "mnuCopyLast",
              "mnuFinal", "mnu204Template"},
             false);
    rtf204[0]->setFocus();
}

void frm204Template::hidePicker() {
    picPosition->hide();
    cboKindCode->hide();
}

void frm204Template::cmdOperations_Click(int i) {
    if (i == intIndex && blnCombo) {
        if (!picPosition->isHidden()) hidePicker();
        blnCombo = false;
    } else {
        cboKindCode->show();
        cboKindCode->raise();
        cboKindCode->setGeometry(rtf204[i]->x(), rtf204[i]->y() + rtf204[i]->height(), rtf204[i]->width(),
                                 rtf204[i]->height());
        {
            const QSignalBlocker quiet(cboKindCode);
            cboKindCode->setText(QString());
        }
        cboKindCode->setFocus();
        picPosition->raise();
        picPosition->setGeometry(rtfPosition[i]->x(), cboKindCode->y(), rtfPosition[i]->width(),
                                 cboKindCode->height());
        picPosition->show();
        blnCombo = true;
    }
    intIndex = i;
}

void frm204Template::cboKindCode_LostFocus() {
    if (cboKindCode->text().isEmpty()) return;
    const QString code = cboKindCode->selectedRow() >= 0
                             ? textOf(cboKindCode->columnValue(QStringLiteral("KindCode")))
                             : QString();
    forms::RichTextBox* list = rtf204[intIndex];
    if (const std::optional<QString> added = AddKindCode(list->text(), code)) {
        sText = list->text();
        list->setText(*added);
    }
}

void frm204Template::addDesignator(QPushButton* button, const QString& column) {
    const QString list = rtfStrike0->text();
    rtfStrike0->setText(list.isEmpty() ? column : list + QLatin1Char(';') + column);
    button->setEnabled(false);
    bFormChanged = true;
}

void frm204Template::cmdRotate_Click() {
    rtfStrike0->setText(QString());
    for (QPushButton* b : {cmdResName, cmdKC, cmdReqNum})
        b->setEnabled(true);
}

void frm204Template::txtHidden_GotFocus(int relay) {
    if (relay == 1)
        rtf204[intIndex == 5 ? 0 : intIndex + 1]->setFocus();
    else if (relay == 2)
        rtf204[intIndex == 0 ? 5 : intIndex - 1]->setFocus();
}

bool frm204Template::eventFilter(QObject* watched, QEvent* event) {
    const auto boxOf = [&](const std::array<forms::RichTextBox*, 6>& boxes) {
        for (int i = 0; i < 6; ++i)
            if (watched == boxes[i] || watched == boxes[i]->viewport()) return i;
        return -1;
    };
    const int list = boxOf(rtf204);
    const int title = boxOf(rtfPosition);
    switch (event->type()) {
    case QEvent::FocusIn:
        for (int i = 0; i < 2; ++i)
            if (watched == txtHidden[i]) {
                txtHidden_GotFocus(i + 1);
                return false;
            }
        if (list >= 0) {
            sText = rtf204[list]->text();
            hidePicker();
            intIndex = list;
        } else if (title >= 0) {
            sText = rtfPosition[title]->text();
        }
        break;
    case QEvent::FocusOut:
        if (watched == cboKindCode && !listOpening(event)) cboKindCode_LostFocus();
        break;
    case QEvent::MouseButtonPress:
        if (title >= 0) {
            hidePicker();
            intIndex = title;
        }
        break;
    case QEvent::MouseButtonRelease:
        if ((list >= 0 || title >= 0) && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            if (mdiMain* main = MainForm())
                if (QAction* popup = main->menuItem(QStringLiteral("mnuPopup")); popup && popup->menu())
                    popup->menu()->popup(QCursor::pos());
        break;
    default:
        break;
    }
    return TemplateForm::eventFilter(watched, event);
}

namespace {

template <typename Window> QWidget* openedRead() {
    auto* w = new Window;
    if (w->loaded()) return w;
    delete w;
    return nullptr;
}

} // namespace

void RegisterTemplateForms() {
    RegisterForm(QStringLiteral("203Template"), [] { return openedRead<frm203Template>(); });
    RegisterForm(QStringLiteral("204Template"), [] { return openedRead<frm204Template>(); });
}

} // namespace rusko
