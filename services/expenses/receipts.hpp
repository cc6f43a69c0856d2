#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "services/host_database.hpp"

namespace tallio::services::expenses {

// The receipts of expenses: PDFs, images and structured invoices kept in the receipts folder beside
// the database, each file named by the SHA-256 of its bytes and the type read from them, so the same
// file attached twice is kept once. Links between expenses and files are the rows of expense_receipts.

// The largest receipt taken, and how the limit is named in its refusal. A backup carries each
// receipt as one value of its own, which must stay under the 16 MB a restore reads.
inline constexpr std::uintmax_t kLargestReceiptBytes = std::uintmax_t{15} << 20;
inline constexpr std::string_view kLargestReceiptText = "15 MB";

// The folder beside the database that holds the receipts' files.
inline constexpr std::string_view kReceiptsFolderName = "receipts";
std::filesystem::path receipts_folder(const std::filesystem::path& database);
Result<std::filesystem::path> receipts_folder(const FolderResolver& folders);

// A kind of file taken as a receipt, read from its first bytes, never from its name.
struct ReceiptType {
    std::string_view content_type;  // "application/pdf", "image/png"…
    std::string_view extension;     // ".pdf", ".png"…
};
std::optional<ReceiptType> receipt_type(std::string_view bytes);

// Whether `name` is a name the receipts folder holds: 64 lower-case hexadecimal digits and the
// extension of a receipt type.
bool is_stored_receipt_name(std::string_view name);

// A file checked as a receipt: its bytes, its type and the name it is stored under.
struct CheckedReceipt {
    std::string original_name;  // the file's name where it was chosen
    std::string bytes;
    ReceiptType type;
    std::string stored_name;  // SHA-256 of the bytes + the type's extension
};

// Reads and checks a file offered as a receipt: a regular file, not empty, at most
// kLargestReceiptBytes, of a receipt type. Each refusal names what is wrong.
Result<CheckedReceipt> check_receipt_file(const std::filesystem::path& source);
// The same check for bytes already read (a file kept by an import).
Result<CheckedReceipt> check_receipt_bytes(std::string original_name, std::string bytes);

// One receipt linked to an expense.
struct Receipt {
    std::int64_t id = 0;
    std::int64_t expense_id = 0;
    std::string original_name;
    std::string content_type;
    std::int64_t size = 0;
    std::string stored_name;
    std::string attached_at;
};

// Stores the checked file in `folder` (written whole under a passing name, then renamed; a file
// already there is the same bytes and stays) and links it to the expense. Refused, naming why, for an
// expense that does not exist or already holds this file.
Result<Receipt> attach_receipt(sqlite3* db, const std::filesystem::path& folder, std::int64_t expense_id,
                               const CheckedReceipt& receipt);

// The receipts of an expense, in the order they were attached.
Result<std::vector<Receipt>> list_receipts(sqlite3* db, std::int64_t expense_id);

// The receipt with this id, or a refusal naming it.
Result<Receipt> find_receipt(sqlite3* db, std::int64_t receipt_id);

// Removes the link; the file goes too when no other expense links to it.
Status detach_receipt(sqlite3* db, const std::filesystem::path& folder, std::int64_t receipt_id);

// The stored name of every file the data links to, once each, in name order.
Result<std::vector<std::string>> linked_receipt_files(sqlite3* db);

}  // namespace tallio::services::expenses
