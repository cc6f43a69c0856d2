#include "store/schema.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "store/statement.hpp"

namespace tallio::store {
namespace {

TEST(InitialSchema, IsTheCompiledInScriptWithItsHeader) {
    EXPECT_TRUE(tallio::store::kInitialSchema.starts_with("-- TALLIO Local-First — initial schema (v1)\n"));
    EXPECT_NE(tallio::store::kInitialSchema.find("PRAGMA foreign_keys = ON;"), std::string_view::npos);
}

// A fresh in-memory database with the script applied once.
class Schema : public ::testing::Test {
protected:
    void SetUp() override {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        db_.reset(raw);
        ASSERT_EQ(apply(), "");
    }

    // Runs the schema script; returns the engine's message, empty on success.
    std::string apply() { return run(std::string(kInitialSchema)); }

    std::string run(const std::string& sql) {
        char* message = nullptr;
        const int code = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
        std::string text = code == SQLITE_OK ? "" : (message ? message : "failed");
        sqlite3_free(message);
        return text;
    }

    // Every row of a query, columns joined by "|".
    std::vector<std::string> rows(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_.get());
        Statement statement(raw);
        std::vector<std::string> result;
        while (sqlite3_step(raw) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(raw); ++i) {
                if (i > 0) row += "|";
                const auto* text = sqlite3_column_text(raw, i);
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            result.push_back(row);
        }
        return result;
    }

    std::string one(const std::string& sql) {
        const auto all = rows(sql);
        return all.empty() ? "<no row>" : all.front();
    }

    void add_document(int id, const char* type, const char* number, const char* client = "NULL") {
        ASSERT_EQ(
            run("INSERT INTO documents (id, type, number, client_id, issue_date, currency_symbol, tax_name, "
                "tax_rate) VALUES (" +
                std::to_string(id) + ", '" + type + "', '" + number + "', " + client +
                ", '2025-01-01', '€', 'IVA', 21)"),
            "");
    }

    Connection db_;
};

TEST_F(Schema, CreatesTheFiveTablesAndTheSeedRows) {
    EXPECT_EQ(
        rows(
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"),
        (std::vector<std::string>{"app_prefs", "clients", "company_settings", "document_items",
                                  "documents"}));
    EXPECT_EQ(
        rows("SELECT name FROM sqlite_schema WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY name"),
        (std::vector<std::string>{"idx_documents_client", "idx_documents_type_date", "idx_items_document"}));
    EXPECT_EQ(
        rows("SELECT id, company_name, logo_path, tax_name, tax_rate, currency_code, currency_symbol, "
             "tax_id_label, tax_id_value, address, email, phone, default_irpf, invoice_prefix, quote_prefix, "
             "next_invoice_no, next_quote_no, typeof(tax_rate) FROM company_settings"),
        (std::vector<std::string>{"1||NULL|IVA|21.0|EUR|€|NIF||NULL|NULL|NULL|0.0|F-|P-|1|1|real"}));
    EXPECT_EQ(one("SELECT updated_at BETWEEN datetime('now', '-1 minute') AND datetime('now') "
                  "AND updated_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
                  "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' "
                  "FROM company_settings"),
              "1");
    EXPECT_EQ(rows("SELECT key, value FROM app_prefs ORDER BY key"),
              (std::vector<std::string>{"locale|es", "theme|light"}));
    for (const char* table : {"clients", "documents", "document_items"}) {
        EXPECT_EQ(one(std::string("SELECT count(*) FROM ") + table), "0") << table;
    }
}

TEST_F(Schema, ApplyingItAgainChangesNothingAndKeepsEdits) {
    ASSERT_EQ(run("UPDATE company_settings SET company_name = 'Acme', tax_rate = 10;"
                  "UPDATE app_prefs SET value = 'en' WHERE key = 'locale';"
                  "DELETE FROM app_prefs WHERE key = 'theme';"
                  "INSERT INTO clients (name) VALUES ('Client')"),
              "");
    const auto before = rows("SELECT sql FROM sqlite_schema ORDER BY name");

    ASSERT_EQ(apply(), "");
    EXPECT_EQ(rows("SELECT sql FROM sqlite_schema ORDER BY name"), before);
    EXPECT_EQ(rows("SELECT id, company_name, tax_rate FROM company_settings"),
              (std::vector<std::string>{"1|Acme|10.0"}));
    // A deleted seed row comes back: its key was free again.
    EXPECT_EQ(rows("SELECT key, value FROM app_prefs ORDER BY key"),
              (std::vector<std::string>{"locale|en", "theme|light"}));
    EXPECT_EQ(one("SELECT count(*) FROM clients"), "1");
}

TEST_F(Schema, RulesRefuseWhatTheyShould) {
    EXPECT_EQ(run("INSERT INTO company_settings (id) VALUES (2)"), "CHECK constraint failed: id = 1");
    EXPECT_EQ(run("INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) "
                  "VALUES ('receipt', 'R-1', '2025-01-01', '€', 'IVA', 21)"),
              "CHECK constraint failed: type IN ('invoice', 'quote')");
    EXPECT_EQ(run("INSERT INTO clients (name) VALUES (NULL)"), "NOT NULL constraint failed: clients.name");

    add_document(1, "invoice", "F-1");
    add_document(2, "quote", "F-1");
    EXPECT_EQ(run("INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) "
                  "VALUES ('invoice', 'F-1', '2025-01-02', '€', 'IVA', 21)"),
              "UNIQUE constraint failed: documents.type, documents.number");
}

TEST_F(Schema, DocumentsOwnTheirLinesAndClientsCannotVanishUnderThem) {
    ASSERT_EQ(run("INSERT INTO clients (id, name) VALUES (1, 'Client')"), "");
    add_document(1, "invoice", "F-1", "1");
    ASSERT_EQ(
        run("INSERT INTO document_items (document_id, position, concept) VALUES (1, 0, 'a'), (1, 1, 'b')"),
        "");

    EXPECT_EQ(run("DELETE FROM clients WHERE id = 1"), "FOREIGN KEY constraint failed");
    EXPECT_EQ(one("SELECT count(*) FROM clients"), "1");
    EXPECT_EQ(run("UPDATE documents SET client_id = 99 WHERE id = 1"), "FOREIGN KEY constraint failed");
    EXPECT_EQ(run("INSERT INTO document_items (document_id, position, concept) VALUES (42, 0, 'x')"),
              "FOREIGN KEY constraint failed");

    ASSERT_EQ(run("DELETE FROM documents WHERE id = 1"), "");
    EXPECT_EQ(one("SELECT count(*) FROM document_items"), "0");
    EXPECT_EQ(run("DELETE FROM clients WHERE id = 1"), "");
}

TEST_F(Schema, AutoincrementNeverReusesAnId) {
    ASSERT_EQ(run("INSERT INTO clients (name) VALUES ('a'), ('b'), ('c')"), "");
    ASSERT_EQ(run("DELETE FROM clients WHERE id = 3"), "");
    ASSERT_EQ(run("INSERT INTO clients (name) VALUES ('d')"), "");
    EXPECT_EQ(one("SELECT id FROM clients WHERE name = 'd'"), "4");

    add_document(1, "invoice", "F-1");
    ASSERT_EQ(run("INSERT INTO document_items (document_id, position, concept) VALUES (1, 0, 'a')"), "");
    ASSERT_EQ(run("DELETE FROM documents"), "");
    add_document(0, "quote", "P-1");  // an explicit id below the sequence is allowed...
    ASSERT_EQ(run("INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) "
                  "VALUES ('quote', 'P-2', '2025-01-01', '€', 'IVA', 21)"),
              "");
    // ...but a generated one still moves past every id handed out before.
    EXPECT_EQ(one("SELECT id FROM documents WHERE number = 'P-2'"), "2");
    ASSERT_EQ(run("INSERT INTO document_items (document_id, position, concept) VALUES (2, 0, 'b')"), "");
    EXPECT_EQ(one("SELECT id FROM document_items WHERE concept = 'b'"), "2");
}

}  // namespace
}  // namespace tallio::store
