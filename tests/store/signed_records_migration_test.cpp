#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "migrated_file.hpp"
#include "sql_service_calls.hpp"

namespace {

using tallio::testing::exec;
using tallio::testing::open_plain;
using tallio::testing::scalar;

using SignedRecordsMigration = tallio::testing::InvoiceFile;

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
    tallio::testing::expect_refused(db.get(), refused);
    EXPECT_EQ(
        scalar(db.get(),
               "SELECT group_concat(record_id || signed || ifnull(signer, '-'), ' ') FROM signed_records"),
        "11PRUEBA USUARIO 20-");
}

}  // namespace
