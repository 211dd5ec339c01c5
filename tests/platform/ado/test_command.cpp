/*
 * Tests how commands run against a live PostgreSQL database: values bound to placeholders,
 * procedures called with input, output and return parameters, and transactions ended by a guard
 * object. The fixture gives each test a one-row table and four SQL functions, so most expected
 * numbers follow from the starting value 41. A test builds a command, hands it the connection,
 * appends parameters in order and executes it. Results come back through the recordset or the
 * command's own parameters, while errors are read from the connection.
 */
#include "adotest.h"

#include "platform/vb/currency.h"

using namespace ado;
using adotest::errorsOf;

namespace {

class CommandTest : public adotest::Db {
protected:
    void SetUp() override {
        adotest::Db::SetUp();
        // The citext key compares without regard to letter case, which the tests rely on: a lookup
        // of 'persons' finds 'Persons'.
        exec("CREATE TABLE numbers (tablename citext PRIMARY KEY, nextnumber int NOT NULL)");
        exec("INSERT INTO numbers VALUES ('Persons', 41)");
        // Procedures as the suite database writes them: functions, parameters named without "@".
        exec("CREATE FUNCTION usp_takenumber(tablename citext, fieldname citext, OUT nextnum int) AS $$\n"
             "#variable_conflict use_column\n"
             "BEGIN UPDATE numbers SET nextnumber = nextnumber + 1 WHERE numbers.tablename = $1 "
             "RETURNING nextnumber INTO nextnum; END $$ LANGUAGE plpgsql");
        // With amount 1.2345 and factor 3, scaled becomes 3.7035, factor comes back as 4 and
        // return_value as 0. The product is taken before factor is raised.
        exec("CREATE FUNCTION usp_scale(amount numeric(19,4), INOUT factor int, OUT return_value int, "
             "OUT scaled numeric(19,4)) AS $$ BEGIN scaled := amount * factor; factor := factor + 1; "
             "return_value := 0; END $$ LANGUAGE plpgsql");
        // minimum has no default, so a call without it cannot be resolved.
        exec("CREATE FUNCTION usp_list(minimum int) RETURNS TABLE(tablename citext, nextnumber int) AS $$ "
             "SELECT tablename, nextnumber FROM numbers WHERE nextnumber >= minimum ORDER BY 1 $$ LANGUAGE "
             "sql");
        exec("CREATE FUNCTION usp_count() RETURNS int AS $$ SELECT count(*)::int FROM numbers $$ LANGUAGE "
             "sql");
    }
};

} // namespace

TEST_F(CommandTest, BindsTextParameters) {
    auto cmd = Command::create();
    cmd->SetActiveConnection(conn);
    cmd->SetCommandText("INSERT INTO numbers (tablename, nextnumber) VALUES (?, ?)");
    cmd->SetCommandType(CommandType::Text);
    // Both parameters are left without a value here; the list given to Execute fills them in
    // order.
    cmd->Parameters().Append(cmd->CreateParameter("name", DataType::VarWChar, ParameterDirection::Input, 40));
    cmd->Parameters().Append(cmd->CreateParameter("n", DataType::Integer));
    long affected = 0;
    // User text arrives as a value, quotes and all.
    const QString hostile = "x'); DROP TABLE numbers; --";
    ASSERT_TRUE(cmd->Execute(&affected, {hostile, 5})) << errorsOf(*conn);
    EXPECT_EQ(affected, 1);
    // The doubled quote stands for one quote inside the SQL literal. The different letter case
    // still matches through citext, and getting a row at all shows that the table was not dropped.
    EXPECT_EQ(db.scalar("SELECT nextnumber FROM numbers WHERE tablename = 'X''); drop TABLE numbers; --'"),
              "5");
    // The binding form that later code uses everywhere.
    RecordsetPtr rs = conn->Execute("SELECT nextnumber FROM numbers WHERE tablename = ? AND nextnumber > ?",
                                    QVariantList{"persons", 0});
    ASSERT_TRUE(rs) << errorsOf(*conn);
    EXPECT_EQ(rs->Value(0).toInt(), 41);
    // Every kind of value binds.
    struct Case {
        QVariant value;
        const char* cast;
        const char* text;
    };
    // The raw currency value counts ten-thousandths, so -5 reads -0.0005. The byte array gets its
    // length explicitly, and 9000000000 does not fit in 32 bits, so it must travel as a 64-bit
    // value.
    const Case cases[] = {
        {QVariant(), "int", ""},
        {true, "smallint", "1"},
        {false, "boolean", "false"},
        {QVariant::fromValue(vb::Currency::fromRaw(-5)), "numeric(19,4)", "-0.0005"},
        {0.1, "float8", "0.1"},
        {QDateTime(QDate(2024, 3, 1), QTime(8, 30, 15, 250)), "timestamp", "2024-03-01 08:30:15.25"},
        {QDate(2024, 3, 1), "date", "2024-03-01"},
        {QString("Ünïcode"), "citext", "Ünïcode"},
        {QByteArray("\x01\x02", 2), "bytea", "\\x0102"},
        {qint64(9000000000), "bigint", "9000000000"},
    };
    for (const auto& c : cases) {
        // The server turns the value into text itself, so the comparison shows what arrived there
        // rather than what the client would print.
        RecordsetPtr r = conn->Execute(QStringLiteral("SELECT CAST(?::%1 AS text)").arg(c.cast), {c.value});
        ASSERT_TRUE(r) << c.cast << errorsOf(*conn);
        EXPECT_EQ(r->Value(0).toString().toStdString(), c.text) << c.cast;
    }
    EXPECT_FALSE(conn->Execute("SELECT ?, ?", QVariantList{1}));
    EXPECT_EQ(conn->Errors().Number(), err::InvalidArgument);
}

TEST_F(CommandTest, CallsStoredProcedures) {
    // Named input parameters and an output parameter, as the programs call the next-number procedure.
    auto cmd = Command::create();
    cmd->SetActiveConnection(conn);
    cmd->SetCommandText("usp_TakeNumber");
    cmd->SetCommandType(CommandType::StoredProc);
    cmd->Parameters().Append(
        cmd->CreateParameter("@TableName", DataType::VarChar, ParameterDirection::Input, 40, "Persons"));
    cmd->Parameters().Append(
        cmd->CreateParameter("@FieldName", DataType::VarChar, ParameterDirection::Input, 40, ""));
    cmd->Parameters().Append(cmd->CreateParameter("@NextNum", DataType::Integer, ParameterDirection::Output));
    RecordsetPtr rs = cmd->Execute();
    ASSERT_TRUE(rs) << errorsOf(*conn);
    // Only an output parameter came back, no rows, so the recordset is closed though not null.
    EXPECT_EQ(rs->State(), ObjectState::Closed);
    EXPECT_EQ(cmd->Parameters().value("@NextNum"), QVariant(42));
    // The same command runs again with its stored inputs and takes the next number, 43. The lookup
    // then finds the output without "@" and in lower case.
    ASSERT_TRUE(cmd->Execute());
    EXPECT_EQ(cmd->Parameters().value("nextnum").toInt(), 43);

    // The suite's own next-number procedure, its output bound by position under another name.
    auto next = Command::create();
    next->SetActiveConnection(conn);
    next->SetCommandText("usp_getNextNumber");
    next->SetCommandType(CommandType::StoredProc);
    next->Parameters().Append(
        Parameter::create("@TableName", DataType::VarChar, ParameterDirection::Input, 40, "Persons"));
    next->Parameters().Append(
        Parameter::create("@FieldName", DataType::VarChar, ParameterDirection::Input, 40, ""));
    next->Parameters().Append(Parameter::create("@NextNum", DataType::Integer, ParameterDirection::Output));
    ASSERT_TRUE(next->Execute()) << errorsOf(*conn);
    // The starting number of this procedure is not set up here, so the test reads the first one
    // and expects the second to be one higher.
    const int first = next->Parameters().value(2).toInt();
    ASSERT_TRUE(next->Execute()) << errorsOf(*conn);
    EXPECT_EQ(next->Parameters().value(2).userType(), QMetaType::Int);
    EXPECT_EQ(next->Parameters().value(2).toInt(), first + 1);

    // Positional, with in-and-out and the return value.
    auto scale = Command::create();
    scale->SetActiveConnection(conn);
    scale->SetCommandText("dbo.usp_scale");
    scale->SetCommandType(CommandType::StoredProc);
    // Unnamed parameters are matched by order: the return value comes first, then amount, then
    // factor. Nothing is bound to scaled, and the call still succeeds.
    scale->Parameters().Append(Parameter::create({}, DataType::Integer, ParameterDirection::ReturnValue));
    scale->Parameters().Append(Parameter::create({}, DataType::Currency, ParameterDirection::Input, 0,
                                                 QVariant::fromValue(vb::Currency::fromRaw(12345))));
    scale->Parameters().Append(
        Parameter::create({}, DataType::Integer, ParameterDirection::InputOutput, 0, 3));
    ASSERT_TRUE(scale->Execute()) << errorsOf(*conn);
    EXPECT_EQ(scale->Parameters().value(0), QVariant(0));
    EXPECT_EQ(scale->Parameters().value(2), QVariant(4));

    // A procedure that returns rows answers them as a recordset.
    RecordsetPtr list = conn->Execute("usp_list", nullptr, CommandType::StoredProc);
    EXPECT_FALSE(list) << "a missing argument fails";
    auto listCmd = Command::create();
    listCmd->SetActiveConnection(conn);
    listCmd->SetCommandText("usp_list");
    listCmd->SetCommandType(CommandType::StoredProc);
    listCmd->Parameters().Append(
        Parameter::create("@minimum", DataType::Integer, ParameterDirection::Input, 0, 1));
    list = listCmd->Execute();
    ASSERT_TRUE(list) << errorsOf(*conn);
    ASSERT_EQ(list->State(), ObjectState::Open);
    EXPECT_EQ(list->Value("TableName").toString(), "Persons");
    // 43 is left from the two usp_TakeNumber calls above, so this check depends on them having
    // run.
    EXPECT_EQ(list->Value("NextNumber").toInt(), 43);

    // A function of one value fills the return value.
    auto count = Command::create();
    count->SetActiveConnection(conn);
    count->SetCommandText("usp_count");
    count->SetCommandType(CommandType::StoredProc);
    count->Parameters().Append(
        Parameter::create("RETURN_VALUE", DataType::Integer, ParameterDirection::ReturnValue));
    ASSERT_TRUE(count->Execute()) << errorsOf(*conn);
    EXPECT_EQ(count->Parameters().value(0), QVariant(1));

    // A missing procedure reports 2812; a value of the wrong type is refused before it is sent.
    auto missing = Command::create();
    missing->SetActiveConnection(conn);
    missing->SetCommandText("usp_nothere");
    missing->SetCommandType(CommandType::StoredProc);
    EXPECT_FALSE(missing->Execute());
    EXPECT_EQ(conn->Errors().NativeError(), native::ProcedureNotFound);
    listCmd->Parameters().Item(0)->SetValue("many");
    EXPECT_FALSE(listCmd->Execute());
    EXPECT_EQ(conn->Errors().Number(), err::DataConversion);
    // An unknown name yields a null pointer, so callers must check before using the result.
    EXPECT_EQ(listCmd->Parameters().Item("nope"), nullptr);
}

TEST_F(CommandTest, TransactionGuardRollsBackUnlessCommitted) {
    {
        // Leaving the block without commit() runs the guard's destructor, which undoes the update
        // and leaves 41.
        Transaction t(conn);
        ASSERT_TRUE(t.ok());
        exec("UPDATE numbers SET nextnumber = 1");
    }
    EXPECT_EQ(db.scalar("SELECT nextnumber FROM numbers"), "41");
    {
        Transaction t(conn);
        exec("UPDATE numbers SET nextnumber = 2");
        {
            // An inner level is a savepoint: rolling it back keeps the outer work.
            Transaction inner(conn);
            exec("UPDATE numbers SET nextnumber = 3");
            // In PostgreSQL an error blocks further statements until a rollback, at least to a
            // savepoint. When inner ends, its rollback takes back the 3 and clears that state, so
            // the outer commit can store 2.
            EXPECT_FALSE(conn->Execute("SELECT * FROM nowhere"));
        }
        EXPECT_EQ(conn->TransactionLevel(), 1);
        EXPECT_TRUE(t.commit()) << errorsOf(*conn);
    }
    EXPECT_EQ(db.scalar("SELECT nextnumber FROM numbers"), "2");
    {
        // The guard keeps the errors of the failure that made it roll back.
        Transaction t(conn);
        exec("UPDATE numbers SET nextnumber = 4");
        // 'Persons' is already a key, so this insert fails; the rollback at the end of the block
        // must not replace that error.
        EXPECT_FALSE(conn->Execute("INSERT INTO numbers VALUES ('Persons', 1)"));
    }
    EXPECT_EQ(conn->Errors().NativeError(), native::DuplicateKey);
    {
        // A failed statement dooms the transaction: the commit says so rather than losing the work silently.
        Transaction t(conn);
        exec("UPDATE numbers SET nextnumber = 4");
        EXPECT_FALSE(conn->Execute("INSERT INTO numbers VALUES ('Persons', 1)"));
        // A valid statement is refused as well, since the transaction has already failed.
        EXPECT_FALSE(conn->Execute("SELECT 1"));
        EXPECT_FALSE(t.commit());
        EXPECT_EQ(conn->Errors().NativeError(), native::TransactionDoomed);
    }
    EXPECT_EQ(db.scalar("SELECT nextnumber FROM numbers"), "2");
    // After the refused commit and the guard's end no level is left open, which is why both calls
    // below are refused.
    EXPECT_EQ(conn->TransactionLevel(), 0);
    EXPECT_FALSE(conn->CommitTrans());
    EXPECT_EQ(conn->Errors().Number(), err::NoTransaction);
    EXPECT_FALSE(conn->RollbackTrans());
    // Work done through a recordset belongs to the transaction too.
    {
        Transaction t(conn);
        auto rs = Recordset::create();
        ASSERT_TRUE(rs->Open("SELECT * FROM numbers", conn, CursorType::Keyset, LockType::Optimistic));
        ASSERT_TRUE(rs->AddNew({"tablename", "nextnumber"}, {"Crews", 1})) << errorsOf(*conn);
    }
    // Crews was added through the recordset and went with the rollback; only Persons remains.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM numbers"), "1");
}
