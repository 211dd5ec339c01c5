#pragma once
// The enumerations of the data-access object model, with the values the
// platform gives them, so that numbers stored or compared by callers agree.

#include <QVariant>
#include <memory>

namespace ado {

class Connection;
class Command;
class Parameter;
class Recordset;
using ConnectionPtr = std::shared_ptr<Connection>;
using CommandPtr = std::shared_ptr<Command>;
using ParameterPtr = std::shared_ptr<Parameter>;
using RecordsetPtr = std::shared_ptr<Recordset>;

enum class ObjectState { Closed = 0, Open = 1 };

enum class CursorType { Unspecified = -1, ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };

enum class LockType { Unspecified = -1, ReadOnly = 1, Pessimistic = 2, Optimistic = 3, BatchOptimistic = 4 };

enum class CursorLocation { Server = 2, Client = 3 };

enum class CommandType {
    Unspecified = -1,
    Text = 1,
    Table = 2,
    StoredProc = 4,
    Unknown = 8,
    TableDirect = 512
};

enum class ParameterDirection { Unknown = 0, Input = 1, Output = 2, InputOutput = 3, ReturnValue = 4 };

enum class EditMode { None = 0, InProgress = 1, Add = 2, Delete = 4 };

enum class SearchDirection { Backward = -1, Forward = 1 };

enum class FilterGroup {
    None = 0,
    PendingRecords = 1,
    AffectedRecords = 2,
    FetchedRecords = 3,
    ConflictingRecords = 5
};

enum class Engine { None, PostgreSQL, SQLite };

// Field and parameter types.
enum class DataType {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    BSTR = 8,
    Boolean = 11,
    Variant = 12,
    Decimal = 14,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    BigInt = 20,
    GUID = 72,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

// Field attributes (a bit set).
enum FieldAttribute : long {
    FieldMayDefer = 0x2,
    FieldUpdatable = 0x4,
    FieldUnknownUpdatable = 0x8,
    FieldFixed = 0x10,
    FieldIsNullable = 0x20,
    FieldMayBeNull = 0x40,
    FieldLong = 0x80,
    FieldRowID = 0x100,
    FieldKeyColumn = 0x8000,
};

// Bookmarks of the first and last row, as Find and Move accept them.
enum class BookmarkEnum { Current = 0, First = 1, Last = 2 };

// The platform's own error numbers (Error::Number when the engine reports nothing more specific).
namespace err {
constexpr long ProviderFailed = -2147467259;      // 0x80004005: a general provider failure
constexpr long ErrorsInCommand = -2147217900;     // 0x80040E14: the statement failed
constexpr long IntegrityViolation = -2147217873;  // 0x80040E2F: a key or constraint refused the row
constexpr long LoginFailed = -2147217843;         // 0x80040E4D
constexpr long RowChangedSinceRead = -2147217864; // 0x80040E38: the optimistic check failed
constexpr long RowDeleted = -2147217885;          // 0x80040E23: the current row was deleted
constexpr long ConversionFailed = -2147217913;    // 0x80040E07
constexpr long NoCurrentRecord = 3021;            // either BOF or EOF is True
constexpr long ItemNotFound = 3265;               // no such item in the collection
constexpr long IllegalOperation = 3219;           // not allowed in this context
constexpr long FeatureNotAvailable = 3251;        // the provider does not support it
constexpr long InvalidArgument = 3001;            // wrong type, out of range or in conflict
constexpr long ObjectClosed = 3704;               // not allowed when the object is closed
constexpr long ObjectOpen = 3705;                 // not allowed when the object is open
constexpr long InvalidConnection = 3709;          // no open connection
constexpr long DataConversion = 3421;             // a value of the wrong type
constexpr long NoTransaction = 3203;              // commit or roll back without a transaction
} // namespace err

// SQL Server's native error numbers that callers test for.
namespace native {
constexpr long ServerNotFound = 17;       // server does not exist or access denied
constexpr long CannotOpenDatabase = 4060; // the database named at log-in cannot be opened
constexpr long LoginFailed = 18456;       // login failed for the user
constexpr long DuplicateKey = 2627;       // a primary key or unique constraint refused the row
constexpr long DuplicateIndexKey = 2601;  // a unique index refused the row
constexpr long ConstraintConflict = 547;  // a reference or check constraint refused the change
constexpr long NullNotAllowed = 515;      // Null into a column that does not take it
constexpr long InvalidObject = 208;       // no such table or view
constexpr long InvalidColumn = 207;       // no such column
constexpr long SyntaxError = 102;         // incorrect syntax
constexpr long ProcedureNotFound = 2812;  // no such stored procedure
constexpr long ConversionFailed = 245;    // text that is not a number
constexpr long DateOutOfRange = 242;      // text that is not a date
constexpr long ArithmeticOverflow = 8115; // a number too large for its type
constexpr long DivideByZero = 8134;       // division by zero
constexpr long Deadlock = 1205;           // chosen as the deadlock victim
constexpr long PermissionDenied = 229;    // the login may not do this
constexpr long ObjectExists = 2714;       // there is already an object of that name
constexpr long TransactionDoomed = 3930;  // the transaction cannot commit after a failed statement
constexpr long CommunicationLink = 10054; // the server went away
constexpr long UserError = 50000;         // raised by a procedure
} // namespace native

} // namespace ado
