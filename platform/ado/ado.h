#pragma once
// The data-access object model the programs use: Connection, Command with
// Parameters, Recordset with Fields, Errors, and the Transaction guard.

#include "platform/ado/command.h"
#include "platform/ado/connection.h"
#include "platform/ado/errors.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/ado/types.h"
