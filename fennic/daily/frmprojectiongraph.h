#pragma once
// The two graphs of a projection's cost: by date (one line per kind graph group) and in total
// (a pie of the groups). Each chooses its projection itself from every projection in the
// database; both keep their font sizes under their graph's tag and share the graphs' options and
// print dialogs.

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace forms {
class ComboBox;
}

namespace fennic {

class Graph;

class frmProjectionGraph : public QWidget {
    Q_OBJECT
public:
    Graph* grphGraph = nullptr;
    QWidget* picGraph = nullptr;
    QWidget* picForm = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdOptions = nullptr;
    QPushButton* cmdPrint = nullptr;
    forms::ComboBox* cboProjection = nullptr;

    // The chosen projection; 0 until one is chosen.
    qint32 lProjectionID = 0;

    // Font sizes, then the projection list, whose first entry draws its graph. Once, before
    // the window first shows.
    void Load();
    void FillProjectionCombo();
    virtual void Refresh() = 0;
    virtual void GraphClick(int set, int point) = 0;
    void ShowOptions();
    void ShowPrint();

protected:
    frmProjectionGraph(const QString& name, const QString& caption, const QString& graphTag,
                       const QString& titleSuffix, bool pie, QWidget* parent);
    void ProjectionChosen();
    QPushButton* button(const QString& name, const QString& caption);
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool m_loaded = false;

private:
    QString m_titleSuffix;
};

class frmProjectionDailyCost : public frmProjectionGraph {
    Q_OBJECT
public:
    explicit frmProjectionDailyCost(QWidget* parent = nullptr);

    QLabel* lblValue = nullptr;
    QComboBox* cboDate = nullptr;
    QComboBox* cboDate2 = nullptr;

    void Refresh() override;
    void GraphClick(int set, int point) override;

private:
    void DateChosen(bool fromFirst);
};

class frmProjectionTotalCost : public frmProjectionGraph {
    Q_OBJECT
public:
    explicit frmProjectionTotalCost(QWidget* parent = nullptr);

    void Refresh() override;
    void GraphClick(int set, int point) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Registers both windows with the window manager under "ProjectionDailyCost" and
// "ProjectionTotalCost".
void RegisterProjectionGraphWindows();

} // namespace fennic
