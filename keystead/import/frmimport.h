#pragma once
// The resource-order import window: loads an export file of the outside ordering system into
// the staging tables and leads through the steps that match or add its incident and orders
// to the database the console has selected, saving each step on Next.

#include "platform/ado/types.h"
#include "platform/forms/rowsource.h"

#include <QDialog>

#include <array>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class Grid;
class StatusBar;
struct ColumnUpdate;
} // namespace forms

namespace keystead {

class frmMain;

class frmImport : public QDialog {
    Q_OBJECT
public:
    // Works on the database named (the console's selection when the window loads).
    explicit frmImport(const QString& database, QWidget* parent = nullptr);
    ~frmImport() override;

    // "I&mport Data": the window shown modally over the console, on its selected database.
    static void Show(frmMain* main);
    // Sizes the window for the resource steps' columns within the screen and centres it.
    void openSize();
    // False when the window could not open its connection (it has said why).
    bool isConnected() const { return static_cast<bool>(ImportConnection); }

    // Window state.
    QString ImportDatabase;
    ado::ConnectionPtr ImportConnection;
    QString ImportStep;
    qint32 TargetIncidentID = 0;
    qint64 SendraIncID = 0;
    forms::XArray outside, local, outsideCopy, localCopy;

    // Controls.
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblImportDate = nullptr;
    QPushButton* cmdLoad = nullptr;
    std::array<QLabel*, 6> lblSteps{};
    std::array<QLabel*, 5> imgCheck{};
    QLabel* lblInstructions = nullptr;
    std::array<QLabel*, 5> lblSendraIncident{}; // 1 to 4 used
    std::array<QLabel*, 5> lblCorvaneIncident{};
    QLabel* lblSendraGrid = nullptr;
    QLabel* lblCorvaneGrid = nullptr;
    forms::Grid* grdSendra = nullptr;
    forms::Grid* grdCorvane = nullptr;
    QPushButton* cmdAddAll = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdMatch = nullptr;
    QPushButton* cmdUnmatch = nullptr;
    QPushButton* cmdRestart = nullptr;
    QPushButton* cmdNext = nullptr;
    forms::StatusBar* StatusBar = nullptr;

    // Window operations.
    void ShowStep();
    void UpdateNextButton();
    void ResetSteps();
    void ChooseResourceStep();
    void FinishImport();
    void cmdNext_Click();
    void cmdRestart_Click();
    void cmdBrowse_Click();
    void cmdLoad_Click();
    // Writes the step's added and edited rows in one transaction; false (said) when it failed.
    bool SaveStep();

    void LoadOutsideIncident();
    void LoadIncidentStep();
    void LoadAddResourcesStep();
    void LoadPreviousMatchesStep();
    void LoadValidateMatches1Step();
    void LoadValidateMatches2Step();
    void LoadManualMatchStep();

    // Grids.
    void BuildOutsideResourceGrid();
    void BuildLocalResourceGrid();
    void CopyStepStartArrays();
    void EmptyLocalGrid();
    void EmptyOutsideGrid();
    void UnmarkOutsideRow(const QString& id);
    // The shorter value typed, upper-cased; nothing when the user cancelled.
    std::optional<QString> AskShorterValue(const QString& value, int limit, const QString& caption,
                                           const QString& row);
    void ValidateLocalCell(forms::ColumnUpdate& update);
    void HeadClick(forms::Grid* grid, int column);

    // Buttons between the grids.
    void cmdAdd_Click();
    void cmdAddAll_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdMatch_Click();
    void cmdUnmatch_Click();

    bool isIncidentStep() const { return ImportStep.contains(QLatin1String("Incident")); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildWindow();
    bool openConnection();
    // Runs a query into an array; false after showing the database's error.
    bool fetch(const QString& sql, const QVariantList& params, forms::XArray& into);
    bool scalar(const QString& sql, const QVariantList& params, QVariant* value);
    void failed(const QString& error);
    void redisplay(forms::Grid* grid);
    void layOutIncidentGrid();
    bool loadResourceStep(const QString& step, const QString& outsideWhere, const QString& localSql,
                          bool flagEdited, const QString& nothing, void (frmImport::*next)());
    void setDone(int index);
    // Rows of a grid's selection, in grid order.
    QList<int> selectedRows(forms::Grid* grid) const;
    int localKeyColumn() const { return local.columnCount() - 3; }
    int rowNumberColumn() const { return local.columnCount() - 2; }
    int flagColumn() const { return local.columnCount() - 1; }
    // Outside rows: append to the outside array, rebuilt from the step-start copy.
    void appendOutsideFromCopy(const QList<int>& copyRows, bool withMatched);
    int outsideCopyRowOf(const QVariant& id) const;
    int localCopyRowOf(const QVariant& key) const;
    void deleteById(forms::XArray& array, int idColumn, const QList<QVariant>& ids);
    bool isDuplicate(const QVariant& id) const;
    // Moves the marked outside rows to the local grid (">" and ">>").
    void moveToLocal(const QList<int>& rows, bool all);
    // "<" and "&Unmatch" on the selected local rows: an added row goes back to the outside
    // grid, an edited one gets its step-start values (unmatched: all but its flag, and the
    // Sendra ID 0), an untouched one is unmatched or, from "<", named in the list returned.
    QStringList takeBackLocalRows(bool unmatch);
    // A local row flagged "A" back to the outside grid.
    QVariant prepareMoveBack(int localRow, QList<int>* copyRows);
    void settleLater();
    // Widens the window (never narrows it), within the screen, until the grids have the
    // pixels given side by side, and shares the row between them.
    void fitGrids(int sendra, int corvane);

    forms::ArrayRowSource* m_outsideSource = nullptr;
    forms::ArrayRowSource* m_localSource = nullptr;
    QHBoxLayout* m_gridRow = nullptr;
    bool m_pairing = false;
};

} // namespace keystead
