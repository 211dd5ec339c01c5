#pragma once
// A small editor of any ICS type for the shell's tests: it keeps the incident name, the op
// date, the period, the page and the Row numbers of its first detail table, loads them by the
// editor contract and counts what the shell asks of it.

#include "rusko/shell/editor.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ruskotest {

class StubEditor : public QWidget, public rusko::IcsFormEditor {
public:
    // Loads itself from the program state as an editor does while it is created.
    explicit StubEditor(const QString& type);

    QWidget* window() override { return this; }
    QString typeKey() const override { return m_type; }
    QString formKey() const override;
    void setFormKey(const QString& key) override;
    bool isFinal() const override { return m_final; }
    void setFinal(bool final) override { m_final = final; }
    bool dbformopen() override;

    forms::RichTextBox* rtfDateP() const override { return m_dateP; }
    forms::RichTextBox* rtfTimeP() const override { return m_timeP; }
    forms::RichTextBox* rtfOpDate() const override { return m_opDate; }
    forms::RichTextBox* rtfPg() const override { return m_page; }
    forms::RichTextBox* rtfNumPg() const override { return m_pages; }
    QLineEdit* txtOpDay() const override { return m_opDay; }
    QComboBox* cboOpPeriod() const override { return m_period; }
    QLabel* lblFinal() const override { return m_finalLabel; }
    QWidget* picOpPeriod() const override { return m_band; }
    QWidget* picInside() const override { return m_canvas; }
    int scrollMargin() const override;
    QList<forms::RichTextBox*> spellCheckFields() const override { return {m_name}; }

    void hidePickers() override { calls << QStringLiteral("hidePickers"); }
    void GetPeople() override { calls << QStringLiteral("GetPeople"); }
    void SetAdoResource() override { calls << QStringLiteral("SetAdoResource"); }
    void mnuDeleteRow_Click() override { calls << QStringLiteral("DeleteRow"); }
    void mnuInsertRow_Click() override { calls << QStringLiteral("InsertRow"); }
    void mnuMoveUp_Click() override { calls << QStringLiteral("MoveUp"); }
    void mnuMoveDown_Click() override { calls << QStringLiteral("MoveDown"); }
    void mnuCutRow_Click() override { calls << QStringLiteral("CutRow"); }
    void mnuPasteRow_Click() override { calls << QStringLiteral("PasteRow"); }

    // The content: the incident name and the detail lines shown.
    QString incidentName() const;
    void typeIncidentName(const QString& text);
    QStringList lines;
    // What the shell called, in order.
    QStringList calls;
    // How many loads ran.
    int loads = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool read(qint32 formID);
    void showCaption();

    QString m_type;
    QString m_key;
    bool m_final = false;
    bool m_loading = false;
    forms::RichTextBox* m_name;
    forms::RichTextBox* m_dateP;
    forms::RichTextBox* m_timeP;
    forms::RichTextBox* m_opDate;
    forms::RichTextBox* m_page;
    forms::RichTextBox* m_pages;
    QLineEdit* m_opDay;
    QComboBox* m_period;
    QLabel* m_finalLabel;
    QWidget* m_band;
    QWidget* m_canvas;
};

// Registers the stub for the six types ("220": page 1 then page 2).
void RegisterStubEditors();
void UnregisterStubEditors();

} // namespace ruskotest
