#pragma once
// The windows that collect the one choice their report needs, then preview it: Form3
// (summary of hours), Form4 (payment summary of equipment usage), Form9 (commissary
// authorization), Form10 (contractor debits), Form12 (crew roster).

#include "scrivo/guard.h"

#include <QWidget>

class QPushButton;
class QRadioButton;

namespace forms {
class DataCombo;
class DataControl;
} // namespace forms

namespace scrivo {

class Form3 : public QWidget {
    Q_OBJECT
public:
    Form3();
    forms::DataCombo* dbcPerson;
    forms::DataControl* adoPerson;
    QRadioButton* AllOption;
    QRadioButton* PersonnelOption;
    QPushButton* RunButton;

private:
    WindowGuard m_guard{this};
};

class Form4 : public QWidget {
    Q_OBJECT
public:
    Form4();
    forms::DataCombo* dbcContractor;
    forms::DataControl* adoContractor;
    QRadioButton* AllOption;
    QRadioButton* ContractorOption;
    QPushButton* RunButton;

private:
    WindowGuard m_guard{this};
};

class Form9 : public QWidget {
    Q_OBJECT
public:
    Form9();
    forms::DataCombo* dbcRequestNum;
    forms::DataCombo* dbcCrewName;
    forms::DataCombo* dbcPerson;
    forms::DataControl* AdoRequestNum;
    forms::DataControl* AdoCrewName;
    forms::DataControl* AdoPerson;
    QRadioButton* ReqNumOption;
    QRadioButton* CrewOption;
    QRadioButton* PersonnelOption;
    QPushButton* RunButton;

private:
    void chosen(forms::DataCombo* list, QRadioButton* option);
    WindowGuard m_guard{this};
};

class Form10 : public QWidget {
    Q_OBJECT
public:
    Form10();
    forms::DataCombo* dbcContractors;
    forms::DataControl* adoContractors;
    QPushButton* RunButton;

private:
    WindowGuard m_guard{this};
};

class Form12 : public QWidget {
    Q_OBJECT
public:
    Form12();
    forms::DataCombo* dbcReqNum[2]; // 0 request number, 1 crew name
    forms::DataControl* adoCrews[2];
    QPushButton* cmdPrint;

private:
    void chosen(int index);
    WindowGuard m_guard{this};
};

void RegisterParameterForms();

} // namespace scrivo
