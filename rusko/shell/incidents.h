#pragma once
// The incident boxes: every incident by name, the current one selected.

class QComboBox;

namespace rusko {

// Fills the box from the incidents in name order (item data: the IncidentID), rebuilds every
// incident's start date, selects the current incident (else the first) and raises the box's
// activated signal so its owner's choice handler runs; then sets the current incident's start.
// Passes over every error: an empty incident table leaves the box empty, the current incident
// unchanged; a read the database refuses shows its text. False when the incidents could not be
// read (no database open, or the read failed and said why).
bool FillIncidentCombo(QComboBox* box);

} // namespace rusko
