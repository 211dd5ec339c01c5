#pragma once
// Admin > Daily: the daily run over all incidents, its progress on the Resources window's
// hidden progress bar.

namespace fennic {

struct AutoDailyFeedback;

// Installs the run behind the main window's Admin > Daily.
void RegisterAutoDaily();
// The progress bar of the Resources window, which is opened for it when it is not open.
AutoDailyFeedback ResourceWindowFeedback();

} // namespace fennic
