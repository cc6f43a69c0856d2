// The configuration folder on a file system that fills up: saves fail with SQLite's own message, and
// what was saved before is intact when the database is opened again.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "sql_service_calls.hpp"
#include "support/temp_dir.hpp"

namespace {

using json = nlohmann::ordered_json;
using tallio::store::SqlCommand;
using tallio::store::SqlService;
using tallio::testing::call;
using tallio::testing::execute;
using tallio::testing::select;

using tallio::testing::kDb;

// A tmpfs of `size` mounted on a folder for the test's duration; mounting needs root (or the
// capability), and a test that cannot mount skips.
class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& folder, const char* size) : folder_(folder) {
        std::filesystem::create_directories(folder_);
        const std::string options = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!mounted_) failure_ = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& failure() const { return failure_; }
    bool grow(const char* size) {
        const std::string options = std::string("size=") + size;
        return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                       options.c_str()) == 0;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string failure_;
};

std::unique_ptr<SqlService> open_service(const std::filesystem::path& folder) {
    auto sql = SqlService::create([folder]() -> tallio::Result<std::filesystem::path> { return folder; },
                                  tallio::store::app_migrations());
    const auto loaded = call(*sql, SqlCommand::load, {{"db", kDb}});
    EXPECT_TRUE(loaded) << loaded.error();
    return sql;
}

// One document with its lines in one write group, as the page saves it; the first failure's message.
std::string save(SqlService& sql, int number) {
    const std::string line(16 * 1024, static_cast<char>('a' + number % 26));
    auto begun = execute(sql, kDb, "BEGIN IMMEDIATE");
    if (!begun) return begun.error();
    auto inserted =
        execute(sql, kDb,
                "INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) "
                "VALUES ('invoice', $1, '2026-01-01', '€', 'IVA', 21)",
                {"F-" + std::to_string(number)});
    std::string failure = inserted ? "" : inserted.error();
    for (int position = 0; failure.empty() && position < 3; ++position) {
        auto item = execute(sql, kDb,
                            "INSERT INTO document_items (document_id, position, concept) VALUES ($1, $2, $3)",
                            {inserted.value()[1], position, line});
        if (!item) failure = item.error();
    }
    if (failure.empty()) {
        auto committed = execute(sql, kDb, "COMMIT");
        if (committed) return "";
        failure = committed.error();
    }
    (void)execute(sql, kDb, "ROLLBACK");
    return failure;
}

TEST(DiskFull, SavesFailWithSqlitesMessageAndEarlierDataSurvives) {
    tallio::testing::TempDir dir;
    const auto folder = dir.path() / "config";
    SmallFileSystem disk(folder, "1m");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << disk.failure();

    int saved = 0;
    std::string failure;
    {
        auto sql = open_service(folder);
        while (saved < 1000 && (failure = save(*sql, saved + 1)).empty()) ++saved;
        EXPECT_EQ(failure, "database or disk is full");
        EXPECT_GT(saved, 3);
        // The service goes on answering.
        EXPECT_EQ(select(*sql, kDb, "SELECT count(*) AS n FROM documents").value(),
                  json::parse("[{\"n\": " + std::to_string(saved) + "}]"));
        sql->close_all();
    }

    // Opened again, still full: every saved document is there with all its lines.
    {
        auto sql = open_service(folder);
        EXPECT_EQ(select(*sql, kDb, "PRAGMA integrity_check").value(),
                  json::parse(R"([{"integrity_check": "ok"}])"));
        EXPECT_EQ(select(*sql, kDb,
                         "SELECT count(*) AS documents, (SELECT count(*) FROM document_items) AS lines, "
                         "(SELECT count(*) FROM documents d WHERE (SELECT count(*) FROM document_items i "
                         "WHERE i.document_id = d.id) <> 3) AS incomplete FROM documents")
                      .value(),
                  json::parse("[{\"documents\": " + std::to_string(saved) +
                              ", \"lines\": " + std::to_string(3 * saved) + ", \"incomplete\": 0}]"));
        sql->close_all();
    }

    // Once there is room again, saving works.
    ASSERT_TRUE(disk.grow("4m"));
    auto sql = open_service(folder);
    EXPECT_EQ(save(*sql, saved + 1), "");
    sql->close_all();
}

}  // namespace
