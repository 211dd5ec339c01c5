#pragma once
// A cell of the forms keeps its size however long its entry. While the cell is not being
// edited it shows the entry from its first line, in smaller type where it runs over, and where
// even the least size cannot hold it the end gives way to an ellipsis and the whole text is
// the cell's tooltip. Editing shows the entry as typed, at its own size.

class QLineEdit;
class QTextDocument;

namespace forms {
class RichTextBox;
}

namespace rusko {

void FitToCell(forms::RichTextBox* box);
// A one-line box shows its text from the start once left, with the whole text as its tooltip
// where the box is too narrow for it.
void FitToCell(QLineEdit* box);

// What the cell shows while not edited: the fitted text, or the box's own document.
const QTextDocument* CellShows(const forms::RichTextBox* box);

} // namespace rusko
