// The lock of issued invoices and the insert-only records, as the database itself enforces them
// (whatever program writes, and whether registration is switched on or off).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "services/verifiable/issuing.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

class IssuedLock : public VerifiableTest {
protected:
    void SetUp() override {
        VerifiableTest::SetUp();
        const auto client = add_client("Ana", "12345678Z");
        issued_ = add_invoice("F-1", client);
        draft_ = add_invoice("F-2", client);
        ASSERT_TRUE(services::verifiable::issue_invoice(database_.connection().value(), issued_, at(12, 0),
                                                        tallio::testing::no_certificate()));
        // Turning the switch off keeps every lock.
        execute("UPDATE verifiable_settings SET enabled = 0");
    }

    // The engine's message for a refused statement, or "" when it ran.
    std::string refusal(const std::string& sql) const {
        auto db = connect();
        sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        char* message = nullptr;
        const int code = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &message);
        std::string text = code == SQLITE_OK ? "" : (message ? message : "refused");
        sqlite3_free(message);
        return text;
    }

    std::string id(std::int64_t value) const { return std::to_string(value); }

    std::int64_t issued_ = 0;
    std::int64_t draft_ = 0;
};

TEST_F(IssuedLock, RecordsAreNeverChangedOrRemoved) {
    EXPECT_EQ(refusal("UPDATE invoice_records SET grand_total = '1.00'"),
              "Los registros de facturación no se pueden modificar.");
    EXPECT_EQ(refusal("UPDATE invoice_records SET snapshot = snapshot"),
              "Los registros de facturación no se pueden modificar.");
    EXPECT_EQ(refusal("DELETE FROM invoice_records"), "Los registros de facturación no se pueden borrar.");
    EXPECT_EQ(count("invoice_records"), "1");
}

TEST_F(IssuedLock, AnIssuedInvoiceAndItsLinesAreLockedButItsStatusAndPaymentStayFree) {
    const std::string locked = "Una factura emitida no se puede modificar; se puede anular o rectificar.";
    const std::string lines = "Las líneas de una factura emitida no se pueden modificar.";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"UPDATE documents SET number = 'F-9' WHERE id = " + id(issued_), locked},
        {"UPDATE documents SET total = 1 WHERE id = " + id(issued_), locked},
        {"UPDATE documents SET notes = 'x' WHERE id = " + id(issued_), locked},
        {"UPDATE documents SET client_id = NULL WHERE id = " + id(issued_), locked},
        {"UPDATE documents SET issue_date = '2025-03-01' WHERE id = " + id(issued_), locked},
        {"UPDATE documents SET type = 'quote' WHERE id = " + id(issued_), locked},
        {"DELETE FROM documents WHERE id = " + id(issued_),
         "Una factura emitida no se puede borrar; se puede anular o rectificar."},
        {"UPDATE document_items SET qty = 2 WHERE document_id = " + id(issued_), lines},
        {"DELETE FROM document_items WHERE document_id = " + id(issued_), lines},
        {"INSERT INTO document_items (document_id, position, concept) VALUES (" + id(issued_) +
             ", 1, 'Extra')",
         lines},
        {"UPDATE document_items SET document_id = " + id(issued_) + " WHERE document_id = " + id(draft_),
         lines},
        {"INSERT INTO invoice_rectifications VALUES (" + id(issued_) + ", " + id(draft_) + ")", locked},
        // Free: what happens to an invoice after it is issued.
        {"UPDATE documents SET status = 'paid', paid_date = '2025-03-12', updated_at = datetime('now') WHERE "
         "id = " +
             id(issued_),
         ""},
        {"UPDATE documents SET status = 'sent', paid_date = NULL WHERE id = " + id(issued_), ""},
        // A draft is as free as ever.
        {"UPDATE documents SET notes = 'x', total = 5 WHERE id = " + id(draft_), ""},
        {"DELETE FROM document_items WHERE document_id = " + id(draft_), ""},
        {"DELETE FROM documents WHERE id = " + id(draft_), ""},
    };
    for (const auto& [sql, expected] : cases) EXPECT_EQ(refusal(sql), expected) << sql;
    EXPECT_EQ(query_text("SELECT number || status || total FROM documents WHERE id = " + id(issued_)),
              "F-1sent106.0");
    EXPECT_EQ(count("document_items WHERE document_id = " + id(issued_)), "1");
}

TEST_F(IssuedLock, DeletingAQuoteStillClearsTheSourceOfAnIssuedInvoice) {
    const auto quote = add_invoice("P-1", 0, 100, "2025-03-01", "quote");
    ASSERT_EQ(
        refusal("UPDATE documents SET source_document_id = " + id(quote) + " WHERE id = " + id(issued_)), "");
    EXPECT_EQ(refusal("DELETE FROM documents WHERE id = " + id(quote)), "");
    EXPECT_EQ(
        query_text("SELECT ifnull(source_document_id, 'none') FROM documents WHERE id = " + id(issued_)),
        "none");
}

}  // namespace
}  // namespace tallio::testing
