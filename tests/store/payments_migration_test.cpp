#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "migrated_file.hpp"
#include "sql_service_calls.hpp"

namespace {

using tallio::testing::exec;
using tallio::testing::open_plain;
using tallio::testing::scalar;

// A file of the first version holding an invoice marked paid (before paid days and payments were kept)
// and a sent one, brought to the current version.
class PaymentsMigration : public tallio::testing::MigratedFile {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            fill_at(1,
                    "INSERT INTO documents (id, type, number, status, issue_date, currency_symbol, tax_name, "
                    "  tax_rate, total) VALUES"
                    "  (1, 'invoice', 'F-1', 'paid', '2025-01-10', '€', 'IVA', 21, 121),"
                    "  (2, 'invoice', 'F-2', 'sent', '2025-02-01', '€', 'IVA', 21, 100.1);"));
        ASSERT_TRUE(service()->preload(kAddress));
    }

    // The error of a statement that must fail, or "" when it ran.
    std::string refusal(sqlite3* db, const char* sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        std::string message = rc == SQLITE_OK ? "" : (error != nullptr ? error : "failed");
        sqlite3_free(error);
        return message;
    }
};

TEST_F(PaymentsMigration, KeepsAnInvoicePaidWithoutPaymentsAndTakesPaymentsOnTheOthers) {
    auto db = open_plain(file());
    exec(db.get(), "PRAGMA foreign_keys = ON");
    EXPECT_EQ(scalar(db.get(), "SELECT description FROM _tallio_migrations WHERE version = 19"), "payments");
    EXPECT_EQ(scalar(db.get(), "SELECT ifnull(due_days, '-') FROM payment_details"), "-");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM payments"), "0");
    EXPECT_EQ(
        scalar(db.get(), "SELECT group_concat(number || ' ' || status, ', ') FROM documents ORDER BY id"),
        "F-1 paid, F-2 sent");

    // The invoice paid before payments were kept owes nothing: no payment is taken on it.
    EXPECT_NE(
        refusal(db.get(),
                "INSERT INTO payments (document_id, paid_on, amount_cents) VALUES (1, '2025-02-01', 100)")
            .find("nada pendiente"),
        std::string::npos);

    // The sent one is paid in two parts; the second makes it paid on its day.
    exec(db.get(),
         "INSERT INTO payments (document_id, paid_on, amount_cents, method) VALUES (2, '2025-02-03', 10, "
         "'cash')");
    EXPECT_EQ(scalar(db.get(), "SELECT status || ' ' || ifnull(paid_date, '-') FROM documents WHERE id = 2"),
              "sent -");
    EXPECT_NE(
        refusal(db.get(),
                "INSERT INTO payments (document_id, paid_on, amount_cents) VALUES (2, '2025-02-04', 10001)")
            .find("supera lo pendiente"),
        std::string::npos);
    exec(db.get(),
         "INSERT INTO payments (document_id, paid_on, amount_cents) VALUES (2, '2025-02-04', 10000)");
    EXPECT_EQ(scalar(db.get(), "SELECT status || ' ' || paid_date FROM documents WHERE id = 2"),
              "paid 2025-02-04");

    const std::pair<const char*, const char*> refused[] = {
        {"UPDATE payments SET amount_cents = 1", "no se modifica"},
        {"UPDATE payment_details SET due_days = 0", "CHECK constraint failed"},
        {"UPDATE payment_details SET due_days = 'treinta'", "CHECK constraint failed"},
        {"UPDATE payment_details SET due_days = 7.5", "CHECK constraint failed"},
        {"UPDATE payment_details SET due_days = 3651", "CHECK constraint failed"},
    };
    for (const auto& [sql, message] : refused) {
        EXPECT_NE(refusal(db.get(), sql).find(message), std::string::npos) << sql;
    }
    exec(db.get(), "UPDATE payment_details SET due_days = 30");
    EXPECT_EQ(scalar(db.get(), "SELECT due_days FROM payment_details"), "30");
}

}  // namespace
