#pragma once
// What every ICS form editor shares: the window at its place and size, the canvas picInside
// with the header, the operational-period band and the footer, the new and the stored form,
// change tracking, the field-handler families and the save question on closing. Each editor
// adds its body, its new-form values and how it reads and shows its stored columns.
//
// A stored form is read whole first; only a read that succeeded replaces what the editor shows
// (fields, lines and ticks without a stored value emptied, the stored period selected), and a
// load never marks the form changed. A failed read keeps what is shown and says which form. A
// form never saved keeps its content and period on a reload.

#include "rusko/editors/frequency.h"
#include "rusko/shell/editor.h"

#include <QMap>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QComboBox;

namespace forms {
class DataCombo;
class Line;
class RichTextBox;
} // namespace forms

class QAbstractButton;

namespace rusko {

// Aligns every paragraph of the box; the caret stays where it was.
void AlignWhole(forms::RichTextBox* box, Qt::Alignment alignment);

// "?, ?, ?" for n bound values; "NULL" for none, which an IN list then excludes nothing with.
QString SqlPlaceholders(qsizetype n);

// The values that differ from editor to editor.
struct EditorValues {
    QString type;        // "202"
    int windowWidth;     // twips
    int scrollAllowance; // twips the vertical bar's range adds
    int canvasWidth, canvasHeight;
    // Stored header columns that differ between the forms.
    QString datePreparedColumn = QStringLiteral("DatePrepared");
    QString timePreparedColumn = QStringLiteral("TimePrepared");
    QString pageColumn = QStringLiteral("pageNumber");
    // The page boxes' text on a new form.
    QString newPage = QStringLiteral("1");
};

// One stored row as read: its values by position and by name (any case).
struct StoredRow {
    QStringList names;
    QVariantList values;
    bool found = false;
    QVariant at(int position) const {
        return position >= 0 && position < values.size() ? values.at(position) : QVariant();
    }
    QVariant value(const QString& name) const;
    // The rich text, or where none was stored (a row another program wrote) its plain twin:
    // the save writes both from the box, and would empty the plain one unseen.
    QVariant richOr(const QString& rich, const QString& plain) const;
};

// A drop-down list that the rows of a block open under their cell, one row at a time: the
// combo takes the cell's place and text, the yellow marker stands beside it and the row's
// button hides until the pick ends.
// A picker hidden while it has the keyboard gives it back to the cell it was opened for; else the
// keyboard goes on to the form's first field, often out of sight, and the next letters land there.
void KeysBackToCell(QWidget* picker, QWidget* cell);

class RowList {
public:
    void setUp(forms::DataCombo* combo, QWidget* marker, QList<QWidget*> buttons);
    // The row the open list serves, else the fallback.
    int rowOr(int fallback) const { return m_row >= 0 ? m_row : fallback; }
    // Opens the list for the row (the combo of comboSize pixels, the marker markerWidth wide),
    // focused and dropped down; a pick left open on another row ends first.
    void open(int row, forms::RichTextBox* cell, QSize comboSize, int markerWidth);
    // Hides list and marker; the row's button shows again.
    void end(int row);
    // Whether a close picks for the row: the user chose a list row, the text is not blank and
    // the row is one of the block's.
    bool picks(bool chosen, int row) const;

private:
    forms::DataCombo* m_combo = nullptr;
    QWidget* m_marker = nullptr;
    QList<QWidget*> m_buttons;
    QPointer<QWidget> m_cell;
    int m_row = -1;
};

class FormEditor : public QWidget, public IcsFormEditor {
public:
    ~FormEditor() override;

    QWidget* window() override { return this; }
    QString typeKey() const override { return m_values.type; }
    QString formKey() const override;
    void setFormKey(const QString& key) override;
    bool isFinal() const override { return m_final; }
    void setFinal(bool final) override { m_final = final; }
    bool dbformopen() override;

    forms::RichTextBox* rtfDateP() const override { return m_rtfDateP; }
    forms::RichTextBox* rtfTimeP() const override { return m_rtfTimeP; }
    forms::RichTextBox* rtfOpDate() const override { return m_rtfOpDate; }
    forms::RichTextBox* rtfPg() const override { return m_rtfPg; }
    forms::RichTextBox* rtfNumPg() const override { return m_rtfNumPg; }
    QLineEdit* txtOpDay() const override { return m_txtOpDay; }
    QComboBox* cboOpPeriod() const override { return m_cboOpPeriod; }
    QLabel* lblFinal() const override { return m_lblFinal; }
    QWidget* picOpPeriod() const override { return m_picOpPeriod; }
    QWidget* picInside() const override { return m_picInside; }
    int scrollMargin() const override { return m_values.scrollAllowance; }
    forms::RichTextBox* rtfIncidentName() const { return m_rtfIncidentName; }
    forms::RichTextBox* rtfPreparedBy() const { return m_rtfPreparedBy; }
    QLineEdit* txtHidden1() const { return m_txtHidden1; }

    // A control of the window by name, whatever its case ("LinAboveOpPeriod").
    QWidget* control(const QString& name) const;
    // The line of that name, or null.
    forms::Line* line(const QString& name) const;

    // False when the first load failed: the window is not to be shown.
    bool loaded() const { return m_loaded; }

protected:
    explicit FormEditor(const EditorValues& values);

    // Runs the opening: a new form prepared or the stored one read, the period list, the
    // caption and the final state. Called at the end of each editor's constructor.
    void formLoad();

    // The body of a new form (after the frame's header).
    virtual void addNewForm() = 0;
    // Reads what the body needs beyond the header row (detail lines); false with the
    // database's text.
    virtual bool readDetails(qint32 formID, QString* error);
    // Shows the stored body; runs only after every read succeeded. Without a stored row the
    // header keeps what it shows.
    virtual void showBody(const StoredRow& row) = 0;
    // A reload of a form never saved: its content and period stay; what the form offers from
    // the database (template titles, person lists) may be read again.
    virtual void reloadUnsaved() {}

    // Controls on the canvas, at their twip places.
    forms::RichTextBox* richBox(const QString& name, int left, int top, int width, int height,
                                QWidget* parent = nullptr, int index = -1);
    QLabel* label(const QString& name, const QString& caption, int left, int top, int width, int height,
                  double points = 8.25, bool bold = false, QWidget* parent = nullptr);
    forms::Line* addLine(const QString& name, int x1, int y1, int x2, int y2);

    // The header, band and footer controls common to all (the footer's places per editor).
    void buildHeader(int incidentLeft, int incidentTop, int incidentWidth, int incidentHeight);
    // Where the operational-period band and its controls stand, in twips: the band on the
    // canvas, the rest inside the band. The weekday and the period list take Arial of points.
    struct PeriodBand {
        QRect band;
        QString caption;
        QRect captionAt, opDate, opDay, period;
        double points;
    };
    void buildPeriodBand(const PeriodBand& b);
    // The stored date and time prepared in their patterns (rich text unchanged) and the two page
    // boxes from their columns, all four centred.
    void showStamp(const StoredRow& row, const QString& pageColumn, const QString& pagesColumn);
    // The op date as the queries take it: a date, Null when the text is none (no stored form
    // matches it).
    QVariant opDateValue() const;
    // The channels of the form's period on the stored ICS 205s against a frequency typed on one
    // side of a row, compared whole with each channel's frequency part: whether a channel has
    // it, and the key of the channel matching the other side too (lowest master id), -1 when
    // none does. Nothing, with the database's message, when they cannot be read.
    std::optional<TypedMatch> matchPeriodChannel(FrequencySide side, const QString& typed,
                                                 const QString& other, QString* error) const;

    // The radio rows the frequency checks count, (receive, transmit) as shown, row by row; none
    // on an editor without them.
    virtual QList<FrequencyPair> channelRows() const { return {}; }
    // The receive and transmit of the stored rows of the form's type in a period, taking the
    // shift, incident and op date; the check adds the forms open on screen to leave out.
    virtual QString storedChannelsQuery() const { return {}; }
    // The open editors of the form's type on the same op date and period (its ShiftID: two
    // periods may share a name), this one first.
    QList<const FormEditor*> samePeriodForms() const;
    // The period's rows using rx or tx (an empty part is never a use): on the open forms, the
    // row being filled left out, and on the stored forms not open. Nothing, with the database's
    // message, when the stored rows cannot be read.
    std::optional<int> periodUses(const QString& rx, const QString& tx, int row, QString* error) const;
    // A channel picked for a row: Unchanged when the row shows the pair already, Refused when it
    // is in use this period and the user cancelled the question, Failed when the uses cannot be
    // read (the user was told).
    enum class ChannelPick { Accepted, Unchanged, Refused, Failed };
    ChannelPick checkPickedChannel(int row, const QString& rx, const QString& tx);
    // A frequency typed on one side of a row, as the field is left: the row's key takes the
    // period's ICS 205 channel it matches (-1 for none); notOnPlan asks when no channel has it,
    // then the in-use question when another row of the period uses it. Cancelling either
    // empties the field (and gives it the focus again when refocus is set).
    void checkTypedChannel(int row, FrequencySide side, forms::RichTextBox* typed, forms::RichTextBox* other,
                           QLabel* key, const QString& notOnPlan, bool refocus);
    // The database's message for a read that failed ("no connection" for none given).
    static void showDbError(const QString& message);

    // Field-handler families.
    void changeFamily(forms::RichTextBox* box, bool centred = false);
    void focusFamily(forms::RichTextBox* box, bool multiLine = false);
    void enterMovesTo(forms::RichTextBox* box, std::function<QWidget*()> next);
    // Alt+Down or F4 in the cell presses its list's arrow, as the mouse does: the arrows take
    // no Tab.
    void listOpensFrom(forms::RichTextBox* cell, QAbstractButton* arrow);
    // The main window's edit menu on a right click over the box.
    void popupFamily(forms::RichTextBox* box);
    // The same on every rich-text field of the editor except the incident name, which has no handlers.
    void popupFamilyOnFields();
    void markChanged();
    // True while code fills the form: no handler marks it changed.
    bool filling() const { return m_filling > 0; }
    // The field text a stored column gives: rich text unchanged, plain text as it stands.
    static void showStored(forms::RichTextBox* box, const QVariant& value);
    // A stored date or time column passed through the format: a date shows in the pattern,
    // rich text and other text unchanged.
    static void showFormatted(forms::RichTextBox* box, const QVariant& value, const QString& pattern);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    QWidget* m_picInside = nullptr;
    QLineEdit* m_txtHidden1 = nullptr;
    forms::RichTextBox* m_rtfIncidentName = nullptr;
    forms::RichTextBox* m_rtfDateP = nullptr;
    forms::RichTextBox* m_rtfTimeP = nullptr;
    QWidget* m_picOpPeriod = nullptr;
    forms::RichTextBox* m_rtfOpDate = nullptr;
    QLineEdit* m_txtOpDay = nullptr;
    QComboBox* m_cboOpPeriod = nullptr;
    forms::RichTextBox* m_rtfPreparedBy = nullptr;
    forms::RichTextBox* m_rtfPg = nullptr;
    forms::RichTextBox* m_rtfNumPg = nullptr;
    QLabel* m_lblFinal = nullptr;
    // The rich text of the field that last got the focus.
    QString sText;
    // The form's own keys, never another window's.
    qint32 m_incidentID = 0;

private:
    bool read(qint32 formID);
    void showHeader(const StoredRow& row);
    void fillPeriods(qint32 formID);
    void showCaption();
    void opDateChanged();
    void periodChosen(int index);

    EditorValues m_values;
    bool m_final = false;
    bool m_loaded = true;
    bool m_placed = false;
    QSize m_openSize;
    int m_filling = 0;
};

} // namespace rusko
