#pragma once
// The staging tables: emptied and filled from a checked export file, then cleaned up, as one
// transaction on the bulk-load connection.

#include "keystead/import/exportfile.h"
#include "platform/ado/types.h"

namespace keystead::import {

// Both DELETEs, both loads and the four clean-up statements: all take effect or none. False
// with the database's text.
bool StageExport(const ado::ConnectionPtr& bulk, const ExportFile& file, QString* error);

} // namespace keystead::import
