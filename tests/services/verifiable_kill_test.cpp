// A process that issues invoices is killed with SIGKILL at random moments; after every kill each
// invoice is either a draft without a record or issued with its whole record, and the chain holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "services/verifiable/issuing.hpp"
#include "services/verifiable/verify_records.hpp"
#include "store/connection.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

constexpr int kKills = 20;

struct Shared {
    std::atomic<int> issued{0};
};

class IssueKilled : public VerifiableTest {
protected:
    // The child: adds a draft and issues it, again and again, until it is killed.
    [[noreturn]] void issue_until_killed(Shared& shared, int round) const {
        auto db = store::open_connection(database_path(), store::kHostLockWait);
        if (!db) ::_exit(3);
        // Each record is signed and kept beside its record: the kill may fall between the two.
        const auto signing = test_certificate();
        for (int n = 0;; ++n) {
            const std::string number = "F-" + std::to_string(round) + "-" + std::to_string(n);
            const std::string add =
                "BEGIN IMMEDIATE;"
                "INSERT INTO documents (type, number, status, issue_date, currency_symbol, tax_name, "
                "tax_rate, "
                "subtotal, tax_amount, total) VALUES ('invoice', '" +
                number +
                "', 'draft', '2025-03-10', '€', 'IVA', 21, 100, 21, 121);"
                "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) "
                "VALUES (last_insert_rowid(), 0, 'Servicio', 1, 100, 100); COMMIT;";
            if (sqlite3_exec(db->get(), add.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(4);
            sqlite3_stmt* raw = nullptr;
            sqlite3_prepare_v2(db->get(), "SELECT max(id) FROM documents", -1, &raw, nullptr);
            store::Statement last(raw);
            if (sqlite3_step(raw) != SQLITE_ROW) ::_exit(5);
            if (!services::verifiable::issue_invoice(db->get(), sqlite3_column_int64(raw, 0),
                                                     while_certified(), signing))
                ::_exit(6);
            shared.issued.fetch_add(1);
        }
    }
};

TEST_F(IssueKilled, EachInvoiceIsEitherADraftWithoutRecordOrIssuedWithItsRecord) {
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    Shared& shared = *new (memory) Shared();
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay_us(0, 80000);

    int drafts_left = 0;
    for (int round = 1; round <= kKills; ++round) {
        const int before = shared.issued.load();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) issue_until_killed(shared, round);
        // Wait for the first issue of this round, then kill at a random moment of the next ones.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (shared.issued.load() == before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_GT(shared.issued.load(), before) << "round " << round << ": the writer issued nothing in 30 s";
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: " << status;

        // Opening the file rolls back a write group that the kill cut short.
        EXPECT_EQ(query_text("PRAGMA integrity_check"), "ok") << "round " << round;
        EXPECT_EQ(count("documents d WHERE (d.status = 'draft') = EXISTS (SELECT 1 FROM invoice_records r "
                        "WHERE r.document_id = d.id)"),
                  "0")
            << "round " << round << ": an issued draft or a record of a document not issued";
        EXPECT_EQ(count("invoice_records r WHERE NOT EXISTS (SELECT 1 FROM signed_records s "
                        "WHERE s.record_id = r.id AND s.signed = 1)"),
                  "0")
            << "round " << round << ": a record without its signed document";
        EXPECT_EQ(count("signed_records s WHERE NOT EXISTS (SELECT 1 FROM invoice_records r WHERE r.id = "
                        "s.record_id)"),
                  "0")
            << "round " << round << ": a signed document without its record";
        EXPECT_EQ(
            count("documents d WHERE NOT EXISTS (SELECT 1 FROM document_items i WHERE i.document_id = d.id)"),
            "0")
            << "round " << round;
        auto verified = services::verifiable::verify_invoice_records(database_.connection().value());
        ASSERT_TRUE(verified) << verified.error();
        EXPECT_EQ(verified.value()["ok"], true) << "round " << round << ": " << verified.value().dump();
        database_.close();
        drafts_left += std::stoi(count("documents WHERE status = 'draft'"));
        // Drafts a kill left unissued are counted once.
        execute(
            "DELETE FROM document_items WHERE document_id IN (SELECT id FROM documents WHERE status = "
            "'draft');"
            "DELETE FROM documents WHERE status = 'draft'");
    }
    std::printf("%d kills, %d invoices issued, %d drafts left unissued by a kill\n", kKills,
                shared.issued.load(), drafts_left);
    ::munmap(memory, sizeof(Shared));
}

}  // namespace
}  // namespace tallio::testing
