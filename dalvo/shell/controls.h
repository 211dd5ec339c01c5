#pragma once
// Routines over the controls of the time-recording windows: masked boxes, control arrays,
// grid columns and their value lists, list selections, and the control dump.

#include "platform/ado/types.h"

#include <QList>
#include <QString>
#include <QVariant>

class QIODevice;
class QComboBox;
class QWidget;

namespace forms {
class DataCombo;
class DataControl;
class Grid;
class GridColumn;
class MaskedEdit;
} // namespace forms

namespace dalvo {

// Puts the text into the box as its mask needs it: dates of 8 or 9 characters completed to
// mm/dd/yyyy, a "99:99" box through MaskToDateValue in time mode, an SSN under
// "###-##-####", prompt characters removed for other masks; the empty text empties the box
// and keeps its mask; a box without a mask takes the text as it is.
void SetMaskedText(forms::MaskedEdit* box, const QString& text);
// Gives each box the mask and format and the starting text, and shows it; a failing step is
// passed over.
void SetupMaskedArray(const QString& mask, const QString& format, const QString& text,
                      const QList<forms::MaskedEdit*>& boxes);
// Empties every box of the member's array (masks kept) with Working set, then gives the member
// the focus.
void ClearMaskedArray(forms::MaskedEdit* member);

// Shows, hides or raises each control in order; a missing control ends the walk.
void ShowControlArray(const QList<QWidget*>& controls);
void HideControlArray(const QList<QWidget*>& controls);
void ZOrderControlArray(const QList<QWidget*>& controls);
// Gives the labels of the member's array, from start on, the "|"-separated captions: count of
// them, or to the last label when count is 0 or less. Missing labels and captions are skipped.
void SetLabelArrayCaptions(QWidget* member, const QString& captions, int start, int count);

// Column display kinds of SetColumnFormat.
enum ColumnFormatKind { cfTime = 1, cfSSN = 2, cfDate = 7 };
// Time: edit mask "##:##", display "HH:mm"; date: "##/##/####", "MM/DD/YYYY"; social security
// number: "###-##-####" for both.
void SetColumnFormat(int kind, forms::Grid* grid, const QString& columnName);

// Where the bookmark stands among the grid's selected bookmarks (from 0); -1 when not selected.
int IsBookmarkSelected(const forms::Grid* grid, const QVariant& bookmark);
// The data-control errors the windows keep quiet about: 3639, 16389, 3604 and 3661.
bool IgnoreAdodcError(long errorNumber);
// Every column of every grid, list and combo of the window: a button header, no sizing.
void SetupGridHeaders(QWidget* window);
// The grid's current cell highlighted while it has the focus, its current row when not.
void SetGridMarquee(forms::Grid* grid, bool lostFocus);

// Value lists from statements on the program's connection (first field the stored value,
// second the text shown), translation on.
// LoadValueItems: also no sizing of the column, when there was a row.
void LoadValueItems(const QString& statement, forms::Grid* grid, const QString& columnName);
// The statuses offered for time recording, by code; read only shows descriptions only.
void LoadStatusValueItems(forms::Grid* grid, const QString& columnName, bool readOnly);
// With the empty entry: an empty item too, offered as a list of at most 8 rows; without it
// the column only shows the descriptions.
void LoadColumnValueList(const QString& statement, forms::Grid* grid, const QString& columnName,
                         bool withEmptyEntry);

// The special codes of L_Premium in code order and one empty entry (first in a sorted
// forms::ComboBox, last in any other list); "HP" only when the posting window shows its crew
// page, or its personnel page for a person whose FedCode does not begin with "AD".
void FillPremiumCombo(QComboBox* combo);

// Data controls. Every data control of the window runs on the program's connection: those on
// another connection (all of them while gRefreshing is set) are given it and refreshed; the
// first that fails ends the walk.
void SetAdodcConnections(QWidget* window);
// The control's statement back to its tag, ordered by the sort fields when given, re-run when
// asked, and its rows narrowed by the filter; False, without a message, when a step fails.
bool FilterAdodc(forms::DataControl* control, const QString& filter, const QString& sortFields = {},
                 bool ascending = true, bool requery = true);
// The control has an open recordset, and with rows required one that is not at its end.
bool AdodcHasRecords(const forms::DataControl* control, bool rowsRequired);
// The control's rows ordered by the field of the combo's column, the combo rebound keeping its
// value.
void SortComboList(forms::DataControl* control, forms::DataCombo* combo, int columnIndex);
// The recordset opened again ordered by the field of the grid's column; the grid rebound.
void SortGridByColumn(forms::Grid* grid, int columnIndex, ado::RecordsetPtr& recordset);

// One line per control of the window, to the open file.
void DumpControls(const QWidget* window, QIODevice* file);

} // namespace dalvo
