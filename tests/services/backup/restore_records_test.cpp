#include <gtest/gtest.h>

#include <chrono>

#include "backup_fixture.hpp"
#include "services/backup/restore_backup.hpp"
#include "services/verifiable/issuing.hpp"
#include "services/verifiable/verify_records.hpp"
#include "store/connection.hpp"
#include "support/record_signing.hpp"

namespace tallio::testing {
namespace {

using namespace services::backup;
using services::verifiable::LocalTime;

// A restore never loses an invoice record: records made after the backup come along with their
// invoices, and a backup whose records are not the first of today's is refused.
class RestoreRecordsTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        execute(
            "UPDATE company_settings SET company_name = 'Acme Estudio S.L.', tax_id_value = 'B12345674', "
            "next_invoice_no = 5 WHERE id = 1; UPDATE verifiable_settings SET enabled = 1 WHERE id = 1;");
    }

    static Status replace_now(const std::function<Status()>& replace) { return replace(); }

    static LocalTime at(int minute) {
        using namespace std::chrono;
        return {sys_days{year{2025} / 3 / 4} + hours{11} + minutes{minute}, minutes{60}};
    }

    std::int64_t invoice(const std::string& number, const std::string& client = "Ana") {
        execute("INSERT INTO clients (name, tax_id) VALUES ('" + client + "', '12345678Z')");
        execute(
            "INSERT INTO documents (type, number, client_id, issue_date, currency_symbol, tax_name, "
            "tax_rate, "
            "subtotal, tax_amount, total) VALUES ('invoice', '" +
            number + "', (SELECT max(id) FROM clients), '2025-03-04', '€', 'IVA', 21, 100, 21, 121)");
        const auto id = std::stoll(query_text("SELECT max(id) FROM documents").value());
        execute(
            "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) VALUES "
            "(" +
            std::to_string(id) + ", 0, 'Diseño', 1, 100, 100)");
        return id;
    }

    void issue(std::int64_t id, int minute) {
        auto db = store::open_connection(database_path(), store::kHostLockWait);
        ASSERT_TRUE(db);
        auto issued =
            services::verifiable::issue_invoice(db->get(), id, at(minute), tallio::testing::no_certificate());
        ASSERT_TRUE(issued) << issued.error();
    }

    std::string verified() {
        auto db = store::open_connection(database_path(), store::kHostLockWait);
        return services::verifiable::verify_invoice_records(db->get()).value().dump();
    }
};

TEST_F(RestoreRecordsTest, RecordsMadeAfterTheBackupComeAlongWithTheirInvoicesAndTheChainGoesOn) {
    const auto first = invoice("F-1");
    issue(first, 0);
    const auto drafted = invoice("F-2");  // a draft in the backup, issued afterwards
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made) << made.error();

    issue(drafted, 1);
    const auto third = invoice("F-3", "Luis");  // with a client the backup lacks
    issue(third, 2);
    const auto fourth = invoice("F-4");
    issue(fourth, 3);
    {
        auto db = store::open_connection(database_path(), store::kHostLockWait);
        ASSERT_TRUE(
            services::verifiable::cancel_invoice(db->get(), first, at(4), tallio::testing::no_certificate()));
    }
    execute("UPDATE company_settings SET next_invoice_no = 9 WHERE id = 1");
    const auto records_today = query_text("SELECT group_concat(id || ':' || hash, ',') FROM invoice_records");
    // Each record's kept document: the backup's and the ones carried, byte for byte.
    const std::string documents =
        "SELECT count(*) || ' ' || group_concat(record_id || ':' || xml, ',') FROM signed_records";
    const auto documents_today = query_text(documents);

    auto restored = restore_backup(places(), made->path, moment(1), replace_now);
    ASSERT_TRUE(restored) << restored.error();

    EXPECT_EQ(query_text("SELECT group_concat(id || ':' || hash, ',') FROM invoice_records"), records_today);
    EXPECT_EQ(query_text(documents), documents_today);
    EXPECT_EQ(documents_today->substr(0, 2), "5 ");
    EXPECT_EQ(query_text("SELECT group_concat(number || ' ' || status || ' ' || "
                         "(SELECT count(*) FROM document_items WHERE document_id = documents.id) || ' ' || "
                         "(SELECT name FROM clients WHERE id = client_id), ', ') FROM documents ORDER BY id"),
              "F-1 cancelled 1 Ana, F-2 sent 1 Ana, F-3 sent 1 Luis, F-4 sent 1 Ana");
    EXPECT_EQ(query_text("SELECT next_invoice_no FROM company_settings"), "9");
    // The chain's anchor, a row of the backup's data, follows the records carried.
    EXPECT_EQ(query_text("SELECT group_concat(issuer_tax_id || ' ' || record_id || ' ' || records) "
                         "FROM chain_anchor"),
              "B12345674 5 5");
    EXPECT_EQ(verified(), R"({"ok":true,"checked":5,"broken":null})");

    // The next invoice chains after the last record carried.
    const auto fifth = invoice("F-5");
    issue(fifth, 5);
    EXPECT_EQ(
        query_text("SELECT previous_hash FROM invoice_records WHERE document_id = " + std::to_string(fifth)),
        query_text("SELECT hash FROM invoice_records WHERE id = 5"));
    EXPECT_EQ(query_text("SELECT record_id || ' ' || records FROM chain_anchor"), "6 6");
    EXPECT_EQ(verified(), R"({"ok":true,"checked":6,"broken":null})");
}

TEST_F(RestoreRecordsTest, WhatWasSentToTheAgencyAndItsAnswersAreTodaysAfterARestore) {
    execute("UPDATE record_mode SET mode = 'send' WHERE id = 1");
    issue(invoice("F-1"), 0);
    issue(invoice("F-2"), 1);
    execute(
        "INSERT INTO send_answers (received_at, csv, status, wait_seconds, xml) "
        "VALUES ('2025-03-10T11:00:00Z', 'A-1', 'Correcto', 60, '<a/>');"
        "UPDATE send_queue SET state = 'accepted', answer_id = 1, record_state = 'Correcto' WHERE record_id "
        "= 1");
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made) << made.error();

    // Since the backup: record 2 sent and rejected, record 3 made and waiting late.
    execute(
        "INSERT INTO send_answers (received_at, status, wait_seconds, xml) "
        "VALUES ('2025-03-10T11:05:00Z', 'Incorrecto', 60, '<b/>');"
        "UPDATE send_queue SET state = 'rejected', answer_id = 2, record_state = 'Incorrecto', error_code = "
        "4109 "
        "WHERE record_id = 2");
    issue(invoice("F-3"), 2);
    execute("UPDATE send_queue SET late = 1, attempts = 2 WHERE record_id = 3");
    const auto queue_today = query_text(
        "SELECT group_concat(record_id || state || late || attempts || ifnull(answer_id, '-') || "
        "ifnull(error_code, '-'), ' ') FROM send_queue");
    const auto answers_today = query_text("SELECT group_concat(id || xml, ' ') FROM send_answers");

    auto restored = restore_backup(places(), made->path, moment(1), replace_now);
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(
        query_text("SELECT group_concat(record_id || state || late || attempts || ifnull(answer_id, '-') || "
                   "ifnull(error_code, '-'), ' ') FROM send_queue"),
        queue_today);
    EXPECT_EQ(queue_today, "1accepted001- 2rejected0024109 3pending12--");
    EXPECT_EQ(query_text("SELECT group_concat(id || xml, ' ') FROM send_answers"), answers_today);
}

TEST_F(RestoreRecordsTest, TermsAndExemptionCausesTravelWithTheBackupAndWithInvoicesIssuedAfterIt) {
    const auto untaxed = invoice("F-1");
    execute("UPDATE documents SET tax_rate = 0, tax_amount = 0, total = 100 WHERE id = " +
            std::to_string(untaxed) + "; INSERT INTO invoice_exemptions VALUES (" + std::to_string(untaxed) +
            ", 'E1')");
    issue(untaxed, 0);
    const auto rectifying = invoice("R-1");
    execute("INSERT INTO invoice_rectifications VALUES (" + std::to_string(rectifying) + ", " +
            std::to_string(untaxed) + "); INSERT INTO invoice_rectification_terms VALUES (" +
            std::to_string(rectifying) + ", 'R1', 'I', 'Borrador', NULL, NULL)");
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made) << made.error();

    // The draft in the backup is changed and issued afterwards: its record brings its terms as issued.
    execute(
        "UPDATE invoice_rectification_terms SET rectification_type = 'R4', method = 'S', "
        "reason = 'Precio mal', rectified_base = 100, rectified_tax = 0");
    issue(rectifying, 1);

    auto restored = restore_backup(places(), made->path, moment(1), replace_now);
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(query_text("SELECT group_concat(document_id || ' ' || cause) FROM invoice_exemptions"),
              std::to_string(untaxed) + " E1");
    EXPECT_EQ(
        query_text(
            "SELECT group_concat(document_id || ' ' || rectification_type || ' ' || method || ' ' || "
            "reason || ' ' || rectified_base || ' ' || rectified_tax) FROM invoice_rectification_terms"),
        std::to_string(rectifying) + " R4 S Precio mal 100.0 0.0");
    EXPECT_EQ(verified(), R"({"ok":true,"checked":2,"broken":null})");
}

TEST_F(RestoreRecordsTest, ABackupWhoseRecordsForkFromTodaysIsRefusedAndNothingChanges) {
    const auto first = invoice("F-1");
    issue(first, 0);
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made) << made.error();
    // Today's data holds another history: the same invoice recorded at another time (its chain and
    // anchor started again).
    execute("DROP TRIGGER invoice_records_no_delete; DELETE FROM invoice_records; DELETE FROM chain_anchor;");
    issue(first, 30);
    issue(invoice("F-2"), 31);
    const std::string database_before = read_file(database_path());
    const auto backups_before = files_in(backups_dir());

    auto refused = restore_backup(places(), made->path, moment(1), replace_now);
    ASSERT_FALSE(refused);
    EXPECT_EQ(
        refused.error(),
        "restore backup: the backup's invoice records differ from today's from record F-1 on (another "
        "chain, another issuer or records missing in between): restoring it would lose today's records");
    EXPECT_EQ(read_file(database_path()), database_before);
    EXPECT_EQ(files_in(backups_dir()), backups_before);
    EXPECT_FALSE(fs::exists(fs::path(database_path()).concat(".restoring")));
    EXPECT_FALSE(fs::exists(fs::path(database_path()).concat(".offered")));
}

}  // namespace
}  // namespace tallio::testing
