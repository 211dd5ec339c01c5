#pragma once
// The commands of the data-entry and report libraries, set by their registration functions
// that main() calls. The main window leaves a menu item or button whose hook is unset disabled.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QWidget;

namespace tovan {

// A red-card record read from the scanner, as the entry window takes it.
struct ScannedRecord {
    // Entry-window control name to value, for the filled positions 3 to 62 (empty values left out).
    std::vector<std::pair<QString, QString>> controls;
    // Kind code and trainee flag of each qualification pair whose kind code is not empty.
    std::vector<std::pair<QString, QString>> qualifications;
    // Position 19; private.
    QString ssn;
};

struct FrameHooks {
    // Data entry.
    std::function<void(qint32 resourceId)> EditResource;
    std::function<void(int flag)> AddResource; // shows the entry window (restored) first
    std::function<void()> DemobResource;
    std::function<void()> DeleteRecords;
    std::function<void()> ShowIncidents;      // modeless
    std::function<void()> ShowIncidentsModal; // when the database holds no incident
    std::function<void()> ShowGroups;
    std::function<void()> ShowIndexLists;
    std::function<void()> SelectEntryForm;  // gEntryForm by the mode setting
    std::function<bool()> UnloadEntryForms; // Close Database, Open Database; false: kept
    std::function<bool()> EntryFormVisible; // the table view's selection follows into it
    std::function<void()> SetDefaultAccountingCode;
    // A scanned record of type 2: shows the entry window, prepared for adding, and fills it.
    std::function<void(const ScannedRecord& record)> FillFormFromScan;
    // Reports.
    std::function<void()> PrintTableView;
    std::function<void()> PrintCheckoutForm;
    std::function<void()> ShowRunReports;
    std::function<void()> ShowDesignReports;
    std::function<void()> ShowCheckoutForm; // the Options dialog's "Customize Checkout Form"
};

FrameHooks& Hooks();

} // namespace tovan
