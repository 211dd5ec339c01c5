#pragma once
// The check-in settings: read from the defaults table at every connection, written by the
// Options dialog. Ids are compared exactly by the program (the table's own key ignores case).

#include "tovan/frame/globals.h"

#include <QVariant>

#include <utility>
#include <vector>

namespace tovan {

// Fills the settings from (id, value) rows in the order given. Ids other than the check-in
// settings' are passed over; a later row of the same id wins. A Null value, or one that does
// not convert (letters in a number, "2" is true but "yes" is nothing), keeps the field as it was.
void LoadCheckinSettings(CheckinSettings& settings, const std::vector<std::pair<QVariant, QVariant>>& rows);

// Reads "select id, value from defaults" into gCheckinSettings; false with the error's text.
bool ReadCheckinSettings(const ado::ConnectionPtr& connection, QString* error);

// The stored forms of values: a number with a point and a leading blank when not negative
// (" 10", " 8.5", "-0.25"); a boolean "True" or "False".
QString SettingNumberText(float value);
QString SettingBoolText(bool value);

// How the Options dialog writes a row.
enum class SettingWrite {
    Update,           // the row ships with the database; a missing one is inserted all the same
    InsertOrUpdate,   // inserted when missing, else updated
    UpdateUnlessEmpty // inserted when missing (also empty); an existing row only takes a non-empty value
};
// Writes one setting: finds its row ignoring case and stores the exact id with the value.
bool WriteSetting(const ado::ConnectionPtr& connection, const QString& id, const QString& value,
                  SettingWrite how, QString* error = nullptr);

} // namespace tovan
