#include "services/backup/carried_receipts.hpp"

#include <algorithm>
#include <string>

#include "base/file_io.hpp"
#include "base/sha256.hpp"
#include "services/backup/durable_files.hpp"
#include "services/expenses/receipts.hpp"
#include "store/statement.hpp"

namespace tallio::services::backup {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEntryPrefix = "receipts/";
constexpr std::string_view kStagedSuffix = ".restoring";
constexpr std::string_view kJournalKey = "receipts";

fs::path folder_of(const BackupPlaces& places) { return expenses::receipts_folder(places.database); }

fs::path staged(const fs::path& target) { return fs::path(target).concat(kStagedSuffix); }

}  // namespace

std::optional<std::string_view> receipt_of_entry(std::string_view entry) {
    if (!entry.starts_with(kEntryPrefix)) return std::nullopt;
    const auto name = entry.substr(kEntryPrefix.size());
    if (!expenses::is_stored_receipt_name(name)) return std::nullopt;
    return name;
}

Status add_receipt_files(const BackupPlaces& places, sqlite3* copy, std::vector<StoredFile>& files) {
    // A database made by fewer of the program's steps (in tests) has no receipts.
    auto has =
        TRY(store::Statement::prepare(copy, "SELECT 1 FROM sqlite_schema WHERE name = 'expense_receipts'"));
    if (!TRY(has.step())) return {};
    for (const auto& name : TRY(expenses::linked_receipt_files(copy))) {
        const fs::path path = folder_of(places) / name;
        std::error_code error;
        if (!fs::exists(path, error)) continue;
        auto bytes = base::read_whole_file(path);
        if (!bytes) return fail("read receipt " + name + ": " + bytes.error());
        files.push_back({std::string(kEntryPrefix) + name, std::move(bytes).value()});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return {};
}

Status stage_receipts(const BackupPlaces& places, const std::vector<StoredFile>& files,
                      nlohmann::json& journal) {
    nlohmann::json staged_names = nlohmann::json::array();
    for (const auto& file : files) {
        const auto name = receipt_of_entry(file.name);
        if (!name) continue;
        base::Sha256 sha;
        sha.add(file.bytes);
        const auto digest = TRY(sha.finish(base::HexLetters::lower));
        if (name->substr(0, digest.size()) != digest)
            return fail("the backup's " + file.name + " does not hold the bytes its name says");
        std::error_code error;
        fs::create_directories(folder_of(places), error);
        if (error) return fail("receipts folder: " + error.message());
        const fs::path target = folder_of(places) / std::string(*name);
        TRY(base::write_whole_file(staged(target), file.bytes));
        TRY(sync_path(staged(target)));
        staged_names.push_back(std::string(*name));
    }
    journal[kJournalKey] = std::move(staged_names);
    return {};
}

Status apply_receipts(const BackupPlaces& places, const nlohmann::json& journal) {
    const auto found = journal.find(kJournalKey);
    if (found == journal.end() || !found->is_array()) return {};
    for (const auto& name : *found) {
        if (!name.is_string() || !expenses::is_stored_receipt_name(name.get<std::string>())) continue;
        const fs::path target = folder_of(places) / name.get<std::string>();
        std::error_code error;
        if (!fs::exists(staged(target), error)) continue;
        TRY(rename_durably(staged(target), target));
    }
    return {};
}

void remove_staged_receipts(const BackupPlaces& places) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_of(places), error)) {
        if (entry.path().filename().string().ends_with(kStagedSuffix)) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

}  // namespace tallio::services::backup
