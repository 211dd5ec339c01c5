#pragma once
// The two template rows (ICS 203 position titles and kind-code lists; ICS 204 operations
// titles, lists and resource designator), their storage and their windows.

#include "rusko/shell/editor.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QToolButton;

namespace forms {
class DataCombo;
class DataControl;
class RichTextBox;
} // namespace forms

namespace rusko {

class Writer;

struct Template203Content {
    std::array<QString, 67> titles;
    std::array<QString, 67> lists;
};

struct Template204Content {
    std::array<QString, 6> lists;
    std::array<QString, 6> titles; // RTF
    QString designator;
};

// The list with the code added after a ";"; nothing when a whole code of the list already is
// the code (ignoring case and blanks) or the code is empty.
std::optional<QString> AddKindCode(const QString& list, const QString& code);

// The row written, lists without blanks; a table without its row gets it (TemplateID 1).
void Save203Template(Writer& w, const Template203Content& content);
void Save204Template(Writer& w, const Template204Content& content);

enum class TemplateRead { Row, NoRow, Failed };
// The stored row into content (Nulls as empty texts); Failed with the reason.
TemplateRead Read203Template(Writer& w, Template203Content& content);
TemplateRead Read204Template(Writer& w, Template204Content& content);

// What the save asks of a template window besides its content.
class TemplateWindow {
public:
    virtual ~TemplateWindow();
    // Stored: nothing is changed any more.
    virtual void markSaved() = 0;
};

// Shared by both windows: activation through the main window, the close prompt.
class TemplateForm : public QWidget, public ShellWindow, public TemplateWindow {
    Q_OBJECT
public:
    explicit TemplateForm(const QString& type);
    QWidget* window() override { return this; }
    QString typeKey() const override { return m_type; }
    bool reload() override { return dbformopen(); }
    bool isChanged() const override { return bFormChanged; }
    bool save() override;
    void markSaved() override { bFormChanged = false; }
    virtual bool dbformopen() = 0;
    // Whether the opening read the stored template: one that could not opens not at all, or its
    // empty boxes, saved, would replace what is stored.
    bool loaded() const { return m_loaded; }
    // The opening size: the child window takes it.
    QSize sizeHint() const override { return m_size; }

    bool bFormChanged = false;
    bool bAfterInitialLoad = false;
    QString sText;
    int intIndex = 0;

protected:
    // The toolbar and menus while the window is in front, and the focus it takes.
    virtual void Form_Activate() = 0;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Every item of the table at the state given.
    static void setItems(std::initializer_list<const char*> names, bool on);
    static void setButtons(std::initializer_list<const char*> keys, bool on);
    // Marks the window changed when the text differs from the one the box had on entry.
    void trackChange(const QString& text);
    // The L_Kind rows for a picker; false after one message.
    bool loadPicker(forms::DataControl* control, forms::DataCombo* picker);
    // The picker's rows, then the stored template by read; Failed after one message.
    template <typename Content>
    TemplateRead readStored(forms::DataControl* control, forms::DataCombo* picker,
                            TemplateRead (*read)(Writer&, Content&), Content& stored);
    bool m_loading = false;
    bool m_loaded = false;
    QSize m_size;

private:
    void activated(QMdiSubWindow* sub);
    QString m_type;
    QString m_prompt;
    bool m_connected = false;
};

class frm203Template : public TemplateForm {
    Q_OBJECT
public:
    frm203Template();
    bool dbformopen() override;
    Template203Content content() const;
    QWidget* canvas() const override { return picInside; }

    QWidget* picInside;
    std::array<QLineEdit*, 67> txtPosition{};
    std::array<QLineEdit*, 67> txtName{};
    std::array<QToolButton*, 67> cmdName{};
    forms::DataCombo* TDBCombo1;
    forms::DataControl* Adodc1;
    QWidget* picPosition;
    QLabel* Label1;
    std::array<QLineEdit*, 5> txtHidden{};

    void cmdName_Click(int p);
    // The picker left: its code added to the open position's list.
    void TDBCombo1_LostFocus();
    void txtHidden_GotFocus(int relay);

protected:
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void gotFocus(QLineEdit* box);
    void hidePicker();
};

class frm204Template : public TemplateForm {
    Q_OBJECT
public:
    frm204Template();
    bool dbformopen() override;
    Template204Content content() const;
    QString designatorText() const;

    QWidget* picInside;
    std::array<forms::RichTextBox*, 6> rtfPosition{};
    std::array<forms::RichTextBox*, 6> rtf204{};
    std::array<QToolButton*, 6> cmdOperations{};
    forms::DataCombo* cboKindCode;
    forms::DataControl* adoKindCode;
    QWidget* picPosition;
    QLabel* Label1;
    forms::RichTextBox* rtfStrike0;
    QPushButton* cmdResName;
    QPushButton* cmdKC;
    QPushButton* cmdReqNum;
    QPushButton* cmdRotate;
    std::array<QLineEdit*, 2> txtHidden{};
    bool blnCombo = false;

    void cmdOperations_Click(int i);
    void cboKindCode_LostFocus();
    // Appends a column name to the designator list, the button then off.
    void addDesignator(QPushButton* button, const QString& column);
    void cmdRotate_Click();
    void txtHidden_GotFocus(int relay);

protected:
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hidePicker();
};

// The windows under their type keys in the shell's registry.
void RegisterTemplateForms();

} // namespace rusko
