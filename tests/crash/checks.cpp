#include "checks.hpp"

#include <sqlite3.h>

#include "store/sql_service.hpp"
#include "store/sqlite_handle.hpp"
#include "store/statement.hpp"
#include "store/text_fold.hpp"

namespace tallio::crash {
namespace {

// The first column of every row, as text.
std::vector<std::string> column(sqlite3* db, const char* sql) {
    std::vector<std::string> values;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        return {std::string("cannot run ") + sql + ": " + sqlite3_errmsg(db)};
    }
    store::Statement statement(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        values.emplace_back(text != nullptr ? text : "NULL");
    }
    if (rc != SQLITE_DONE) values.push_back(std::string("failed: ") + sqlite3_errmsg(db));
    return values;
}

// Documents numbered "<prefix><k>" while the type's counter is still at k or below.
constexpr const char* kCountersBehind = R"sql(
SELECT d.type || ' ' || d.number || ' with counter ' ||
       CASE d.type WHEN 'invoice' THEN s.next_invoice_no ELSE s.next_quote_no END
FROM documents d JOIN company_settings s ON s.id = 1
WHERE (d.type = 'invoice' AND d.number GLOB s.invoice_prefix || '[0-9]*'
       AND CAST(substr(d.number, length(s.invoice_prefix) + 1) AS INTEGER) >= s.next_invoice_no)
   OR (d.type = 'quote' AND d.number GLOB s.quote_prefix || '[0-9]*'
       AND CAST(substr(d.number, length(s.quote_prefix) + 1) AS INTEGER) >= s.next_quote_no))sql";

}  // namespace

std::vector<std::string> check_database(const std::filesystem::path& file, std::int64_t last_committed_id) {
    if (!std::filesystem::exists(file)) return {};  // killed before the database was created
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    store::Connection db(raw);
    if (rc != SQLITE_OK) return {std::string("cannot open: ") + sqlite3_errstr(rc)};
    if (!store::register_text_functions(db.get())) return {"cannot register fold_text"};

    std::vector<std::string> faults;
    const auto expect_none = [&](const char* what, const char* sql) {
        for (const auto& row : column(db.get(), sql)) faults.push_back(std::string(what) + ": " + row);
    };
    const auto integrity = column(db.get(), "PRAGMA integrity_check");
    if (integrity != std::vector<std::string>{"ok"}) {
        for (const auto& row : integrity) faults.push_back("integrity: " + row);
        return faults;
    }
    // Killed before the first migration committed: nothing else to look at.
    if (column(db.get(), "SELECT name FROM sqlite_schema WHERE name = 'documents'").empty()) return faults;
    expect_none("document without lines",
                "SELECT id FROM documents d WHERE NOT EXISTS (SELECT 1 FROM document_items i WHERE "
                "i.document_id = d.id)");
    expect_none("line without document",
                "SELECT id FROM document_items i WHERE NOT EXISTS (SELECT 1 FROM documents d WHERE d.id = "
                "i.document_id)");
    expect_none("foreign key", "SELECT \"table\" || ' ' || rowid FROM pragma_foreign_key_check");
    expect_none("counter behind", kCountersBehind);
    // The search keys, once their migration step committed, match the texts they were folded from.
    if (!column(db.get(), "SELECT name FROM pragma_table_info('documents') WHERE name = 'number_key'")
             .empty()) {
        expect_none("number's search key out of date",
                    "SELECT id FROM documents WHERE number_key IS NOT fold_text(number)");
        expect_none("name's search key out of date",
                    "SELECT id FROM clients WHERE name_key IS NOT fold_text(name)");
    }
    // A series' occurrences, once their step committed, are made once each and in order: 0, 1, 2 …
    if (!column(db.get(), "SELECT name FROM sqlite_schema WHERE name = 'recurring_occurrences'").empty()) {
        expect_none("occurrence doubled or skipped",
                    "SELECT series_id || ': ' || count(*) || ' occurrences up to ' || max(occurrence) "
                    "FROM recurring_occurrences GROUP BY series_id HAVING count(*) <> max(occurrence) + 1");
    }
    const auto sequence = column(db.get(), "SELECT seq FROM sqlite_sequence WHERE name = 'documents'");
    const std::int64_t highest = sequence.empty() ? 0 : std::stoll(sequence.front());
    if (highest < last_committed_id) {
        faults.push_back("committed document lost: " + std::to_string(last_committed_id) + " (highest id " +
                         std::to_string(highest) + ")");
    }
    return faults;
}

std::string describe_durability(const std::filesystem::path& folder) {
    auto sql = store::SqlService::create([folder]() -> Result<std::filesystem::path> { return folder; },
                                         store::app_migrations());
    const char* db = "sqlite:app_data.db";
    if (!store::handle_and_wait(*sql, store::SqlCommand::load, {{"db", db}})) return "database not loaded";
    std::string description;
    for (const char* pragma : {"journal_mode", "synchronous"}) {
        auto rows = store::handle_and_wait(*sql, store::SqlCommand::select,
                                           {{"db", db}, {"query", std::string("PRAGMA ") + pragma}});
        const auto parsed = rows ? nlohmann::json::parse(rows.value().text) : nlohmann::json::array();
        description += std::string(description.empty() ? "" : ", ") + pragma + " " +
                       (parsed.empty() ? std::string("unknown") : parsed[0].begin()->dump());
    }
    return description;
}

}  // namespace tallio::crash
