#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "migrated_file.hpp"
#include "sql_service_calls.hpp"

namespace {

using tallio::testing::exec;
using tallio::testing::open_plain;
using tallio::testing::scalar;

// A file of the first version holding clients, brought to the current version.
class ClientPublicAdministrationMigration : public tallio::testing::MigratedFile {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(fill_at(1,
                                        "INSERT INTO clients (id, name, tax_id) VALUES (1, 'Ayuntamiento de "
                                        "Madrid', 'P2807900B'), (2, 'Ana García', '12345678Z');"));
        ASSERT_TRUE(service()->preload(kAddress));
    }
};

TEST_F(ClientPublicAdministrationMigration, KeepsTheClientsAndHoldsOnlyDir3CodesOfExistingClients) {
    auto db = open_plain(file());
    exec(db.get(), "PRAGMA foreign_keys = ON");
    EXPECT_EQ(scalar(db.get(), "SELECT description FROM _tallio_migrations WHERE version = 17"),
              "client_public_administration");
    EXPECT_EQ(scalar(db.get(), "SELECT group_concat(name, '|') FROM (SELECT name FROM clients ORDER BY id)"),
              "Ayuntamiento de Madrid|Ana García");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM client_public_administration"), "0");

    exec(db.get(),
         "INSERT INTO client_public_administration VALUES (1, 'L01280796', 'L01280796', 'LA0001234')");
    const std::pair<const char*, const char*> refused[] = {
        {"INSERT INTO client_public_administration VALUES (2, 'l01280796', 'L01280796', 'L01280796')",
         "CHECK constraint failed"},
        {"INSERT INTO client_public_administration VALUES (2, 'L0128079', 'L01280796', 'L01280796')",
         "CHECK constraint failed"},
        {"INSERT INTO client_public_administration VALUES (2, '101280796', 'L01280796', 'L01280796')",
         "CHECK constraint failed"},
        {"INSERT INTO client_public_administration VALUES (2, 'L01280796', 'L0128-796', 'L01280796')",
         "CHECK constraint failed"},
        {"INSERT INTO client_public_administration VALUES (2, 'L01280796', 'L01280796', NULL)",
         "NOT NULL constraint failed"},
        {"INSERT INTO client_public_administration VALUES (9, 'L01280796', 'L01280796', 'L01280796')",
         "FOREIGN KEY constraint failed"},
    };
    for (const auto& [sql, message] : refused) {
        char* error = nullptr;
        EXPECT_NE(sqlite3_exec(db.get(), sql, nullptr, nullptr, &error), SQLITE_OK) << sql;
        EXPECT_NE(std::string(error ? error : "").find(message), std::string::npos) << sql << ": " << error;
        sqlite3_free(error);
    }
    exec(db.get(), "DELETE FROM clients WHERE id = 1");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM client_public_administration"), "0");
}

}  // namespace
