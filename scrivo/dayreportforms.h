#pragma once
// The two windows that compute day records before their report: Form1, work/rest ratio
// (report 1), and Form5, shifts in excess of standard hours (report 5). Both choose a request
// number prefix, a person or everybody, a period and a sort; a run writes the run's rows,
// previews the report over them and deletes them.

#include "scrivo/dayrecords.h"
#include "scrivo/guard.h"

#include <QWidget>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class DataCombo;
class DataControl;
class DatePicker;
} // namespace forms

namespace scrivo {

class DayReportForm : public QWidget {
    Q_OBJECT
public:
    forms::DataCombo* dbcRequestNum;
    forms::DataCombo* dbcPerson;
    forms::DataControl* adoRequestNum;
    forms::DataControl* adoPerson;
    QRadioButton* ReqNumOption;
    QRadioButton* PersonnelOption;
    QRadioButton* AllOption;
    forms::DatePicker* StartDay;
    forms::DatePicker* EndDate;
    QRadioButton* ReqNumSort;
    QRadioButton* PersonSort;
    QRadioButton* TotalSort;
    QPushButton* RunButton;

    // The selection as the window stands.
    PersonSelection Selection() const;
    // "R", "P" or "T" from the "Sort by:" options.
    QString SortCode() const;

protected:
    DayReportForm(const QString& name, const QString& caption, const QString& heading,
                  const QString& requestCaption);
    // The window's own rows; false when there is nothing to report (the user has been told).
    virtual bool computeRows(std::vector<DayRecord>& rows) = 0;
    virtual void nobody() = 0;
    // Room for a window's own boxes, below the choices.
    QGridLayout* extraRows() const { return m_extra; }
    void showEvent(QShowEvent* event) override;

private:
    void loadLists();
    void requestChosen();
    void personChosen();
    void allChosen();
    void run();

    QString m_requestFilter;
    QGridLayout* m_extra;
    WindowGuard m_guard;
};

class Form1 : public DayReportForm {
    Q_OBJECT
public:
    Form1();

protected:
    bool computeRows(std::vector<DayRecord>& rows) override;
    void nobody() override;
};

class Form5 : public DayReportForm {
    Q_OBJECT
public:
    Form5();
    QLineEdit* ExcessHrs;

protected:
    bool computeRows(std::vector<DayRecord>& rows) override;
    void nobody() override;

private:
    void standardEdited(const QString& text);
};

// Registers both windows for their report numbers.
void RegisterDayReportForms();

} // namespace scrivo
