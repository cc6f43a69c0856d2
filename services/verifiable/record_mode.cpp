#include "services/verifiable/record_mode.hpp"

#include "store/statement.hpp"

namespace tallio::services::verifiable {

Result<RecordMode> read_record_mode(sqlite3* db) {
    auto statement = TRY(store::Statement::prepare(
        db, "SELECT mode, environment, first_sent_on FROM record_mode WHERE id = 1"));
    if (!TRY(statement.step())) return fail("the record mode's row is missing");
    RecordMode mode{
        .keeping = statement.column_text(0) == "send" ? RecordKeeping::send : RecordKeeping::local,
        .environment =
            statement.column_text(1) == "test" ? AgencyEnvironment::test : AgencyEnvironment::production,
        .first_sent_on = {}};
    if (sqlite3_column_type(statement.get(), 2) != SQLITE_NULL) mode.first_sent_on = statement.column_text(2);
    return mode;
}

}  // namespace tallio::services::verifiable
