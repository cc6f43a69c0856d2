#include "services/backup/automatic_backup.hpp"

#include <gtest/gtest.h>

#include "backup_fixture.hpp"
#include "services/backup/backup_list.hpp"

namespace tallio::testing {
namespace {

using namespace services::backup;

class AutomaticBackupTest : public BackupTest {
protected:
    std::size_t count(BackupKind kind) {
        std::size_t found = 0;
        for (const auto& backup : list_backups(backups_dir())) found += backup.kind == kind ? 1 : 0;
        return found;
    }
};

TEST_F(AutomaticBackupTest, AFirstRunWithNoClientsAndNoDocumentsMakesNone) {
    auto made = run_automatic_backup(places(), moment());
    ASSERT_TRUE(made) << made.error();
    EXPECT_FALSE(made.value());
    EXPECT_TRUE(files_in(backups_dir()).empty());
}

TEST_F(AutomaticBackupTest, OneIsMadeOnlyWhenADayHasPassedAndTheDataChanged) {
    add_client("Ana");
    auto first = run_automatic_backup(places(), moment(0));
    ASSERT_TRUE(first && first.value());
    EXPECT_EQ(first.value()->kind, BackupKind::automatic);

    add_client("Luis");
    auto too_soon = run_automatic_backup(places(), moment(23));
    ASSERT_TRUE(too_soon);
    EXPECT_FALSE(too_soon.value()) << "less than a day after the last one";

    auto due = run_automatic_backup(places(), moment(25));
    ASSERT_TRUE(due && due.value());
    EXPECT_EQ(due.value()->clients, 2);

    auto unchanged = run_automatic_backup(places(), moment(50));
    ASSERT_TRUE(unchanged);
    EXPECT_FALSE(unchanged.value()) << "the data is what the last backup holds";
    EXPECT_EQ(files_in(backups_dir()).size(), 2u) << "nothing is left of the copy that was turned down";

    write_file(logo_path(), "a new logo");
    auto logo_changed = run_automatic_backup(places(), moment(75));
    ASSERT_TRUE(logo_changed);
    EXPECT_TRUE(logo_changed.value()) << "the logo is part of the data";
}

TEST_F(AutomaticBackupTest, AManualBackupOfTheSameDataMakesAnAutomaticOneUnnecessary) {
    add_client("Ana");
    ASSERT_TRUE(create_backup(places(), BackupKind::manual, moment(0)));
    auto made = run_automatic_backup(places(), moment(1));
    ASSERT_TRUE(made);
    EXPECT_FALSE(made.value());
}

TEST_F(AutomaticBackupTest, TheNewestTenAutomaticOnesAreKeptAndManualOnesNeverRemoved) {
    add_client("Ana");
    ASSERT_TRUE(create_backup(places(), BackupKind::manual, moment(0)));
    for (int day = 1; day <= 13; ++day) {
        add_client("Client " + std::to_string(day));
        auto made = run_automatic_backup(places(), moment(day * 25));
        ASSERT_TRUE(made && made.value()) << day;
    }
    ASSERT_TRUE(create_backup(places(), BackupKind::safety, moment(14 * 25)));

    EXPECT_EQ(count(BackupKind::automatic), 10u);
    EXPECT_EQ(count(BackupKind::manual), 1u);
    EXPECT_EQ(count(BackupKind::safety), 1u);
    // The oldest automatic ones went: the oldest left holds the data of day 4.
    std::int64_t fewest = 1000;
    for (const auto& backup : list_backups(backups_dir())) {
        if (backup.kind == BackupKind::automatic) fewest = std::min(fewest, backup.clients);
    }
    EXPECT_EQ(fewest, 5);
}

}  // namespace
}  // namespace tallio::testing
