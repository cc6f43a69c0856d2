#include "services/expenses/receipts.hpp"

#include <gtest/gtest.h>

#include "backup_fixture.hpp"
#include "services/backup/backup_archive.hpp"
#include "services/backup/backup_db.hpp"
#include "services/backup/restore_backup.hpp"
#include "store/statement.hpp"

namespace tallio::testing {
namespace {

using namespace services::expenses;
using services::backup::BackupKind;

// Receipts attached to expenses of a live database, kept in the receipts folder beside it.
class ReceiptsTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        execute(
            "INSERT INTO expenses (id, issue_date, registered_date, concept) VALUES "
            "(1, '2026-01-05', '2026-01-05', 'Papel'), (2, '2026-01-06', '2026-01-06', 'Tinta')");
    }

    fs::path folder() const { return config_dir() / "receipts"; }

    // A file offered as a receipt, in a folder of its own.
    fs::path offered(const std::string& name, std::string_view bytes) const {
        const fs::path path = config_dir().parent_path().parent_path() / "chosen" / name;
        write_file(path, bytes);
        return path;
    }

    Result<Receipt> attach(std::int64_t expense, const fs::path& source) {
        auto db = database_.connection();
        if (!db) return db.failure();
        auto checked = TRY(check_receipt_file(source));
        return attach_receipt(db.value(), folder(), expense, checked);
    }

    sqlite3* db() { return database_.connection().value(); }

    static std::string pdf(std::string_view text) { return "%PDF-1.7\n" + std::string(text); }
};

TEST_F(ReceiptsTest, TypesAreReadFromTheContentAndEveryRefusalNamesTheFileAndWhy) {
    const std::string big(kLargestReceiptBytes + 1, 'x');
    const struct {
        const char* name;
        std::string bytes;
        const char* type;  // or the refusal's words
    } cases[] = {
        {"ticket.txt", pdf("a"), "application/pdf"},
        {"foto.pdf", png("b"), "image/png"},
        {"foto", std::string("\xff\xd8\xff\xe0 jpeg", 9), "image/jpeg"},
        {"f.webp", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp"},
        {"f.gif", "GIF89a...", "image/gif"},
        {"factura.xsig", "\xEF\xBB\xBF  <?xml version=\"1.0\"?><fe:Facturae/>", "application/xml"},
        {"virus.pdf", "MZ\x90\x00 not a pdf",
         "is not a PDF, a PNG, JPEG, WebP or GIF image, or an XML invoice"},
        {"empty.pdf", "", "is empty"},
        {"huge.pdf", "%PDF-" + big, "is larger than the limit of 15 MB"},
    };
    for (const auto& each : cases) {
        const auto checked = check_receipt_file(offered(each.name, each.bytes));
        if (checked) {
            EXPECT_EQ(checked->type.content_type, each.type) << each.name;
            EXPECT_EQ(checked->original_name, each.name);
            EXPECT_TRUE(is_stored_receipt_name(checked->stored_name)) << checked->stored_name;
        } else {
            EXPECT_EQ(checked.error(), std::string("the receipt ") + each.name + " " + each.type);
        }
    }
    const auto folder_offered = check_receipt_file(config_dir());
    ASSERT_FALSE(folder_offered);
    EXPECT_EQ(folder_offered.error(), "the receipt " + config_dir().string() + " is not a file");
}

TEST_F(ReceiptsTest, AFileIsStoredOnceByItsDigestAndGoesWithItsLastLink) {
    const auto first = attach(1, offered("ticket.pdf", pdf("one")));
    ASSERT_TRUE(first) << first.error();
    const auto again = attach(2, offered("copia del ticket.pdf", pdf("one")));
    ASSERT_TRUE(again) << again.error();
    const auto other = attach(1, offered("foto.png", png("two")));
    ASSERT_TRUE(other) << other.error();

    EXPECT_EQ(first->stored_name, again->stored_name);
    EXPECT_EQ(first->stored_name.substr(64), ".pdf");
    EXPECT_EQ(files_in(folder()).size(), 2u);
    EXPECT_EQ(read_file(folder() / first->stored_name), pdf("one"));
    EXPECT_EQ(first->size, static_cast<std::int64_t>(pdf("one").size()));

    const auto listed = list_receipts(db(), 1);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ(listed.value()[0].original_name, "ticket.pdf");
    EXPECT_EQ(listed.value()[1].content_type, "image/png");

    // Refusals that change nothing.
    const auto twice = attach(1, offered("otra vez.pdf", pdf("one")));
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error(), "the receipt otra vez.pdf is already attached to this expense");
    const auto missing = attach(9, offered("x.pdf", pdf("nine")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "expense 9 not found");
    EXPECT_EQ(files_in(folder()).size(), 2u);

    // The file shared by two expenses stays until its last link goes.
    ASSERT_TRUE(detach_receipt(db(), folder(), first->id));
    EXPECT_TRUE(fs::exists(folder() / first->stored_name));
    ASSERT_TRUE(detach_receipt(db(), folder(), again->id));
    EXPECT_FALSE(fs::exists(folder() / first->stored_name));
    EXPECT_EQ(detach_receipt(db(), folder(), again->id).error(),
              "receipt " + std::to_string(again->id) + " not found");
}

TEST_F(ReceiptsTest, ReceiptsSurviveABackupAndARestoreByteForByte) {
    // Every byte value, and a file near the limit.
    std::string every = "%PDF-";
    for (int i = 0; i < 256 * 4; ++i) every += static_cast<char>(i % 256);
    const std::string large = pdf(std::string(kLargestReceiptBytes - 20, '\0'));
    const auto a = attach(1, offered("todos.pdf", every));
    const auto b = attach(2, offered("grande.pdf", large));
    const auto c = attach(2, offered("foto.png", png("kept")));
    ASSERT_TRUE(a && b && c);
    auto made = services::backup::create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made) << made.error();

    // Today: one receipt detached (its file goes), one file lost from the folder, a new one added.
    ASSERT_TRUE(detach_receipt(db(), folder(), a->id));
    fs::remove(folder() / b->stored_name);
    ASSERT_TRUE(attach(1, offered("nuevo.pdf", pdf("new"))));
    database_.close();

    auto restored = services::backup::restore_backup(places(), made->path, moment(1),
                                                     [](const auto& replace) { return replace(); });
    ASSERT_TRUE(restored) << restored.error();

    EXPECT_EQ(read_file(folder() / a->stored_name), every);
    EXPECT_EQ(read_file(folder() / b->stored_name), large);
    EXPECT_EQ(read_file(folder() / c->stored_name), png("kept"));
    for (const auto& name : files_in(folder())) EXPECT_TRUE(is_stored_receipt_name(name)) << name;
    EXPECT_EQ(query_text("SELECT group_concat(expense_id || ':' || original_name, ',') FROM "
                         "(SELECT * FROM expense_receipts ORDER BY id)"),
              "1:todos.pdf,2:grande.pdf,2:foto.png");

    // The safety backup made before the restore carried today's receipts: it brings back today's links.
    auto back = services::backup::restore_backup(places(), restored->safety.path, moment(2),
                                                 [](const auto& replace) { return replace(); });
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(query_text("SELECT group_concat(original_name, ',') FROM "
                         "(SELECT * FROM expense_receipts ORDER BY id)"),
              "grande.pdf,foto.png,nuevo.pdf");
}

TEST_F(ReceiptsTest, ABackupWhoseReceiptIsNotTheBytesItsNameSaysOrUnknownIsRefusedAndChangesNothing) {
    const auto a = attach(1, offered("ticket.pdf", pdf("one")));
    ASSERT_TRUE(a);
    auto made = services::backup::create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made);

    const struct {
        const char* change;
        const char* refusal;
    } cases[] = {
        {"UPDATE _tallio_backup_files SET name = 'receipts/../../x.pdf' WHERE name LIKE 'receipts/%'",
         "the backup carries a file this version does not keep: receipts/../../x.pdf"},
        {"UPDATE _tallio_backup_files SET name = 'receipts/' || replace(substr(name, 10, 64), 'a', 'b') || "
         "'.pdf' WHERE name LIKE 'receipts/%'",
         "does not hold the bytes its name says"},
    };
    for (const auto& each : cases) {
        const fs::path changed = made->path.parent_path() / "changed.tallio-backup";
        fs::copy_file(made->path, changed, fs::copy_options::overwrite_existing);
        {
            auto db = services::backup::open_existing(changed, services::backup::OpenMode::read_write);
            ASSERT_TRUE(db);
            ASSERT_TRUE(store::exec(db->get(), each.change));
            // Sealed again, as a forger would: the fingerprint matches the changed files.
            auto files = services::backup::read_stored_files(db->get());
            ASSERT_TRUE(files);
            auto fingerprint = services::backup::data_fingerprint(db->get(), files.value());
            ASSERT_TRUE(fingerprint);
            ASSERT_TRUE(store::exec(db->get(), ("UPDATE _tallio_backup SET value = '" + fingerprint.value() +
                                                "' WHERE key = 'fingerprint'")
                                                   .c_str()));
        }
        database_.close();
        auto refused = services::backup::restore_backup(places(), changed, moment(1),
                                                        [](const auto& replace) { return replace(); });
        ASSERT_FALSE(refused) << each.change;
        EXPECT_NE(refused.error().find(each.refusal), std::string::npos) << refused.error();
        EXPECT_EQ(files_in(folder()), std::vector<std::string>{a->stored_name});
    }
}

}  // namespace
}  // namespace tallio::testing
