#include "services/backup/carry_records.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/backup/row_copy.hpp"
#include "store/statement.hpp"

namespace tallio::services::backup {

namespace {

struct Record {
    std::int64_t id = 0;
    std::int64_t document_id = 0;
    std::string number;
    std::string hash;
    std::string whole;  // every column, to compare
};

Result<std::vector<Record>> records(sqlite3* db) {
    const auto columns = TRY(column_names(db, "invoice_records"));
    std::string whole = "json_array(";
    for (std::size_t i = 0; i < columns.size(); ++i) whole += (i > 0 ? ", " : "") + quoted_name(columns[i]);
    whole += ")";
    auto rows = TRY(store::Statement::prepare(
        db, "SELECT id, document_id, number, hash, " + whole + " FROM invoice_records ORDER BY id"));
    std::vector<Record> found;
    while (TRY(rows.step())) {
        found.push_back({sqlite3_column_int64(rows.get(), 0), sqlite3_column_int64(rows.get(), 1),
                         rows.column_text(2), rows.column_text(3), rows.column_text(4)});
    }
    return found;
}

Result<bool> exists(sqlite3* db, const std::string& sql, std::int64_t key) {
    auto statement = TRY(store::Statement::prepare(db, sql));
    TRY(statement.bind_integer(1, key));
    return statement.step();
}

Result<std::int64_t> client_of(sqlite3* db, std::int64_t document) {
    auto statement =
        TRY(store::Statement::prepare(db, "SELECT coalesce(client_id, 0) FROM documents WHERE id = ?1"));
    TRY(statement.bind_integer(1, document));
    if (!TRY(statement.step())) return fail("today's data lacks the invoice of a record");
    return static_cast<std::int64_t>(sqlite3_column_int64(statement.get(), 0));
}

Status run_with_key(sqlite3* db, const char* sql, std::int64_t key) {
    auto statement = TRY(store::Statement::prepare(db, sql));
    TRY(statement.bind_integer(1, key));
    return statement.run();
}

// An invoice issued since the backup replaces whatever the restored data holds under its id (the
// draft it was at the time of the backup).
Status carry_invoice(sqlite3* restored, sqlite3* today, std::int64_t document) {
    TRY(run_with_key(restored, "DELETE FROM document_items WHERE document_id = ?1", document));
    TRY(run_with_key(restored, "DELETE FROM invoice_rectifications WHERE document_id = ?1", document));
    TRY(run_with_key(restored, "DELETE FROM invoice_rectification_terms WHERE document_id = ?1", document));
    TRY(run_with_key(restored, "DELETE FROM invoice_exemptions WHERE document_id = ?1", document));
    TRY(run_with_key(restored, "DELETE FROM documents WHERE id = ?1", document));
    const std::int64_t client = TRY(client_of(today, document));
    if (client != 0 && !TRY(exists(restored, "SELECT 1 FROM clients WHERE id = ?1", client)))
        TRY(copy_rows(today, restored, "clients", "id = ?1", client));
    TRY(copy_rows(today, restored, "documents", "id = ?1", document));
    TRY(copy_rows(today, restored, "document_items", "document_id = ?1", document));
    TRY(copy_rows(today, restored, "invoice_rectifications", "document_id = ?1", document));
    TRY(copy_rows(today, restored, "invoice_rectification_terms", "document_id = ?1", document));
    TRY(copy_rows(today, restored, "invoice_exemptions", "document_id = ?1", document));
    return {};
}

// The columns an issued invoice may still change (store/verifiable_invoices.sql).
Status carry_state(sqlite3* restored, sqlite3* today, std::int64_t document) {
    auto read = TRY(store::Statement::prepare(
        today, "SELECT status, paid_date, updated_at FROM documents WHERE id = ?1"));
    TRY(read.bind_integer(1, document));
    if (!TRY(read.step())) return fail("today's data lacks the invoice of a record");
    auto write = TRY(store::Statement::prepare(
        restored, "UPDATE documents SET status = ?1, paid_date = ?2, updated_at = ?3 WHERE id = ?4"));
    for (int i = 0; i < 3; ++i) sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
    TRY(write.bind_integer(4, document));
    return write.run();
}

// Numbers handed out since the backup are never handed out again.
Status raise_counters(sqlite3* restored, sqlite3* today) {
    using Counter = std::pair<const char*, const char*>;
    for (const auto& [table, column] : {Counter{"company_settings", "next_invoice_no"},
                                        Counter{"verifiable_settings", "rectifying_next"}}) {
        const std::string read = std::string("SELECT ") + column + " FROM " + table + " WHERE id = 1";
        auto value = TRY(store::Statement::prepare(today, read));
        if (!TRY(value.step())) continue;
        auto raise =
            TRY(store::Statement::prepare(restored, std::string("UPDATE ") + table + " SET " + column +
                                                        " = max(" + column + ", ?1) WHERE id = 1"));
        TRY(raise.bind_integer(1, sqlite3_column_int64(value.get(), 0)));
        TRY(raise.run());
    }
    return {};
}

Status carry(sqlite3* restored, sqlite3* today) {
    const auto theirs = TRY(records(restored));
    const auto ours = TRY(records(today));
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        if (i >= ours.size()) return {};  // today's records are the backup's first: nothing to carry
        if (theirs[i].whole != ours[i].whole) {
            return fail(
                "the backup's invoice records differ from today's from record " + theirs[i].number +
                " on (another chain, another issuer or records missing in between): restoring it would "
                "lose today's records");
        }
    }
    std::set<std::int64_t> carried;
    for (std::size_t i = theirs.size(); i < ours.size(); ++i) {
        const std::int64_t document = ours[i].document_id;
        if (!carried.contains(document)) {
            const bool issued_before =
                TRY(exists(restored, "SELECT 1 FROM invoice_records WHERE document_id = ?1 AND kind = 'alta'",
                           document));
            if (auto moved = issued_before ? carry_state(restored, today, document)
                                           : carry_invoice(restored, today, document);
                !moved) {
                return fail("today's invoice " + ours[i].number +
                            " could not be carried into the backup's data: " + moved.error());
            }
            carried.insert(document);
        }
        TRY(copy_rows(today, restored, "invoice_records", "id = ?1", ours[i].id));
        TRY(copy_rows(today, restored, "signed_records", "record_id = ?1", ours[i].id));
    }
    if (ours.size() == theirs.size()) return {};
    // The chains now end where today's do, and so do their anchors.
    TRY(store::exec(restored, "DELETE FROM chain_anchor"));
    TRY(copy_rows(today, restored, "chain_anchor"));
    return raise_counters(restored, today);
}

// What was sent to the tax agency and what it answered happened after any backup: today's queue rows
// and answers replace the restored ones with the same keys (records today's data lacks keep theirs).
Status carry_sending(sqlite3* restored, sqlite3* today) {
    using Table = std::pair<const char*, const char*>;
    for (const auto& [table, key] : {Table{"send_answers", "id"}, Table{"send_queue", "record_id"}}) {
        const std::string where = std::string(key) + " = ?1";
        auto keys = TRY(store::Statement::prepare(today, std::string("SELECT ") + key + " FROM " + table));
        auto drop =
            TRY(store::Statement::prepare(restored, std::string("DELETE FROM ") + table + " WHERE " + where));
        while (TRY(keys.step())) {
            const std::int64_t value = sqlite3_column_int64(keys.get(), 0);
            TRY(drop.bind_integer(1, value));
            TRY(drop.run());
            sqlite3_reset(drop.get());
            TRY(copy_rows(today, restored, table, where, value));
        }
    }
    return {};
}

Status links_hold(sqlite3* restored) {
    auto broken = TRY(store::Statement::prepare(restored, "SELECT \"table\" FROM pragma_foreign_key_check"));
    if (TRY(broken.step())) return fail("carrying today's invoices broke a link in " + broken.column_text(0));
    return {};
}

}  // namespace

Status carry_newer_records(sqlite3* restored, sqlite3* today) {
    // Rows go in as today's data holds them: the program's triggers would refuse an issued invoice
    // written before its record.
    TRY(set_triggers(restored, false));
    TRY(store::exec(restored, "PRAGMA foreign_keys = OFF; BEGIN IMMEDIATE"));
    TRY(store::exec(today, "BEGIN"));
    Status carried = carry(restored, today);
    if (carried) carried = carry_sending(restored, today);
    (void)store::exec(today, "COMMIT");
    if (carried) carried = links_hold(restored);
    if (!carried) {
        (void)store::exec(restored, "ROLLBACK; PRAGMA foreign_keys = ON");
        (void)set_triggers(restored, true);
        return carried;
    }
    TRY(store::exec(restored, "COMMIT; PRAGMA foreign_keys = ON"));
    return set_triggers(restored, true);
}

}  // namespace tallio::services::backup
