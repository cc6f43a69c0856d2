#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "migrated_file.hpp"
#include "sql_service_calls.hpp"

namespace {

using tallio::testing::exec;
using tallio::testing::open_plain;
using tallio::testing::scalar;

// A file of the first version holding an invoice, brought to the current version.
class SignedRecordsMigration : public tallio::testing::MigratedFile {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(fill_at(
            1,
            "INSERT INTO clients (id, name, tax_id) VALUES (1, 'Ana García', '12345678Z');"
            "INSERT INTO documents (id, type, number, status, client_id, issue_date, currency_symbol, "
            "  tax_name, tax_rate, total) VALUES (1, 'invoice', 'F-1', 'sent', 1, '2025-01-10', '€', 'IVA', "
            "  21, 121);"));
        ASSERT_TRUE(service()->preload(kAddress));
    }
};

TEST_F(SignedRecordsMigration, KeepsEachDocumentAsMadeSignedOrNotAndNeverChangesIt) {
    auto db = open_plain(file());
    EXPECT_EQ(scalar(db.get(), "SELECT description FROM _tallio_migrations WHERE version = 18"),
              "signed_records_and_event_log");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM signed_records"), "0");
    EXPECT_EQ(scalar(db.get(), "SELECT number || '|' || total FROM documents"), "F-1|121.0");

    exec(db.get(),
         "PRAGMA foreign_keys = OFF;"
         "INSERT INTO signed_records (record_id, xml, signed, signer, signer_tax_id, made_at) VALUES "
         "  (1, '<sf:RegistroAlta/>', 1, 'PRUEBA USUARIO', '99999910G', '2026-12-18T10:00:00+01:00'),"
         "  (2, '<sf:RegistroAlta/>', 0, NULL, NULL, '2026-12-18T10:01:00+01:00');");
    const std::pair<const char*, const char*> refused[] = {
        {"INSERT INTO signed_records (record_id, xml, signed, made_at) VALUES (3, '<a/>', 1, 'x')",
         "CHECK constraint failed"},
        {"INSERT INTO signed_records (record_id, xml, signed, signer, made_at) VALUES (3, '<a/>', 0, 'A', "
         "'x')",
         "CHECK constraint failed"},
        {"INSERT INTO signed_records (record_id, xml, signed, made_at) VALUES (3, '', 0, 'x')",
         "CHECK constraint failed"},
        {"INSERT INTO signed_records (record_id, xml, signed, made_at) VALUES (3, '<a/>', 2, 'x')",
         "CHECK constraint failed"},
        {"UPDATE signed_records SET signed = 0, signer = NULL WHERE record_id = 1", "no se pueden modificar"},
        {"DELETE FROM signed_records WHERE record_id = 2", "no se pueden borrar"},
    };
    for (const auto& [sql, message] : refused) {
        char* error = nullptr;
        EXPECT_NE(sqlite3_exec(db.get(), sql, nullptr, nullptr, &error), SQLITE_OK) << sql;
        EXPECT_NE(std::string(error ? error : "").find(message), std::string::npos) << sql << ": " << error;
        sqlite3_free(error);
    }
    EXPECT_EQ(
        scalar(db.get(),
               "SELECT group_concat(record_id || signed || ifnull(signer, '-'), ' ') FROM signed_records"),
        "11PRUEBA USUARIO 20-");
}

}  // namespace
