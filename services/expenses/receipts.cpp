#include "services/expenses/receipts.hpp"

#include <array>

#include "base/file_io.hpp"
#include "base/sha256.hpp"
#include "services/backup/durable_files.hpp"
#include "store/statement.hpp"

namespace tallio::services::expenses {

namespace {

namespace fs = std::filesystem;

constexpr std::array<ReceiptType, 6> kTypes = {{
    {"application/pdf", ".pdf"},
    {"image/png", ".png"},
    {"image/jpeg", ".jpg"},
    {"image/webp", ".webp"},
    {"image/gif", ".gif"},
    {"application/xml", ".xml"},
}};

constexpr std::string_view kColumns =
    "SELECT id, expense_id, original_name, content_type, size, stored_name, attached_at FROM "
    "expense_receipts ";

Receipt read_row(const store::Statement& row) {
    return Receipt{sqlite3_column_int64(row.get(), 0),
                   sqlite3_column_int64(row.get(), 1),
                   row.column_text(2),
                   row.column_text(3),
                   sqlite3_column_int64(row.get(), 4),
                   row.column_text(5),
                   row.column_text(6)};
}

// An XML document: a byte order mark and white space may come before its first "<?xml" or element.
bool looks_like_xml(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const auto first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    bytes.remove_prefix(first);
    return bytes.starts_with("<?xml") ||
           (bytes.size() > 1 && bytes[0] == '<' && std::isalpha(static_cast<unsigned char>(bytes[1])));
}

std::string digest_of(std::string_view bytes) {
    base::Sha256 sha;
    sha.add(bytes);
    auto hex = sha.finish(base::HexLetters::lower);
    return hex ? hex.value() : std::string();
}

Failure refused(std::string_view name, std::string_view why) {
    return fail("the receipt " + std::string(name) + " " + std::string(why));
}

}  // namespace

fs::path receipts_folder(const fs::path& database) { return database.parent_path() / kReceiptsFolderName; }

Result<fs::path> receipts_folder(const FolderResolver& folders) {
    return TRY(app_config_dir(folders)) / kReceiptsFolderName;
}

std::optional<ReceiptType> receipt_type(std::string_view bytes) {
    const auto starts = [&](std::string_view magic) { return bytes.starts_with(magic); };
    if (starts("%PDF-")) return kTypes[0];
    if (starts("\x89PNG\r\n\x1a\n")) return kTypes[1];
    if (starts("\xff\xd8\xff")) return kTypes[2];
    if (starts("RIFF") && bytes.substr(8, 4) == "WEBP") return kTypes[3];
    if (starts("GIF87a") || starts("GIF89a")) return kTypes[4];
    if (looks_like_xml(bytes.substr(0, 1024))) return kTypes[5];
    return std::nullopt;
}

bool is_stored_receipt_name(std::string_view name) {
    if (name.size() < 68) return false;
    for (const char c : name.substr(0, 64)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    for (const auto& type : kTypes) {
        if (name.substr(64) == type.extension) return true;
    }
    return false;
}

Result<CheckedReceipt> check_receipt_bytes(std::string original_name, std::string bytes) {
    if (bytes.empty()) return refused(original_name, "is empty");
    if (bytes.size() > kLargestReceiptBytes)
        return refused(original_name, "is larger than the limit of " + std::string(kLargestReceiptText));
    const auto type = receipt_type(bytes);
    if (!type)
        return refused(original_name, "is not a PDF, a PNG, JPEG, WebP or GIF image, or an XML invoice");
    std::string stored = digest_of(bytes);
    if (stored.size() != 64) return fail("the receipt's digest could not be computed");
    stored += type->extension;
    return CheckedReceipt{std::move(original_name), std::move(bytes), *type, std::move(stored)};
}

Result<CheckedReceipt> check_receipt_file(const fs::path& source) {
    const std::string name = source.filename().string();
    std::error_code error;
    if (!base::check_os_path(source) || !fs::is_regular_file(source, error))
        return refused(source.string(), "is not a file");
    const auto size = fs::file_size(source, error);
    if (error) return refused(name, "cannot be read: " + error.message());
    if (size > kLargestReceiptBytes)
        return refused(name, "is larger than the limit of " + std::string(kLargestReceiptText));
    auto bytes = base::read_whole_file(source);
    if (!bytes) return refused(name, "cannot be read: " + bytes.error());
    return check_receipt_bytes(name, std::move(bytes).value());
}

Result<Receipt> attach_receipt(sqlite3* db, const fs::path& folder, std::int64_t expense_id,
                               const CheckedReceipt& receipt) {
    {
        auto expense = TRY(store::Statement::prepare(db, "SELECT 1 FROM expenses WHERE id = ?1"));
        TRY(expense.bind_integer(1, expense_id));
        if (!TRY(expense.step())) return fail("expense " + std::to_string(expense_id) + " not found");
        auto held = TRY(store::Statement::prepare(
            db, "SELECT 1 FROM expense_receipts WHERE expense_id = ?1 AND stored_name = ?2"));
        TRY(held.bind_integer(1, expense_id));
        TRY(held.bind_text(2, receipt.stored_name));
        if (TRY(held.step())) return refused(receipt.original_name, "is already attached to this expense");
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return fail("receipts folder: " + error.message());
    const fs::path target = folder / receipt.stored_name;
    // A file of this name holds these very bytes (its name is their digest) unless it was cut short.
    if (!fs::exists(target, error) || fs::file_size(target, error) != receipt.bytes.size()) {
        if (auto written = backup::replace_file_durably(target, receipt.bytes); !written)
            return fail("store receipt: " + written.error());
    }
    auto insert = TRY(store::Statement::prepare(
        db,
        "INSERT INTO expense_receipts (expense_id, stored_name, original_name, content_type, size) "
        "VALUES (?1, ?2, ?3, ?4, ?5)"));
    TRY(insert.bind_integer(1, expense_id));
    TRY(insert.bind_text(2, receipt.stored_name));
    TRY(insert.bind_text(3, receipt.original_name));
    TRY(insert.bind_text(4, receipt.type.content_type));
    TRY(insert.bind_integer(5, static_cast<std::int64_t>(receipt.bytes.size())));
    TRY(insert.run());
    return find_receipt(db, sqlite3_last_insert_rowid(db));
}

Result<std::vector<Receipt>> list_receipts(sqlite3* db, std::int64_t expense_id) {
    auto rows =
        TRY(store::Statement::prepare(db, std::string(kColumns) + "WHERE expense_id = ?1 ORDER BY id"));
    TRY(rows.bind_integer(1, expense_id));
    std::vector<Receipt> receipts;
    while (TRY(rows.step())) receipts.push_back(read_row(rows));
    return receipts;
}

Result<Receipt> find_receipt(sqlite3* db, std::int64_t receipt_id) {
    auto row = TRY(store::Statement::prepare(db, std::string(kColumns) + "WHERE id = ?1"));
    TRY(row.bind_integer(1, receipt_id));
    if (!TRY(row.step())) return fail("receipt " + std::to_string(receipt_id) + " not found");
    return read_row(row);
}

Status detach_receipt(sqlite3* db, const fs::path& folder, std::int64_t receipt_id) {
    const auto receipt = TRY(find_receipt(db, receipt_id));
    auto remove = TRY(store::Statement::prepare(db, "DELETE FROM expense_receipts WHERE id = ?1"));
    TRY(remove.bind_integer(1, receipt_id));
    TRY(remove.run());
    auto other = TRY(store::Statement::prepare(db, "SELECT 1 FROM expense_receipts WHERE stored_name = ?1"));
    TRY(other.bind_text(1, receipt.stored_name));
    if (!TRY(other.step())) {
        std::error_code ignored;
        fs::remove(folder / receipt.stored_name, ignored);
    }
    return {};
}

Result<std::vector<std::string>> linked_receipt_files(sqlite3* db) {
    auto rows = TRY(store::Statement::prepare(
        db, "SELECT DISTINCT stored_name FROM expense_receipts ORDER BY stored_name"));
    std::vector<std::string> names;
    while (TRY(rows.step())) names.push_back(rows.column_text(0));
    return names;
}

}  // namespace tallio::services::expenses
