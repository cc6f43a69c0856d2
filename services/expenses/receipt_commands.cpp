#include "services/expenses/receipt_commands.hpp"

#include "base/text.hpp"
#include "services/command_arguments/arguments.hpp"
#include "services/expenses/receipts.hpp"

namespace tallio::services::expenses {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr std::string_view kExpenseId = "an integer expense id";
constexpr std::string_view kReceiptId = "an integer receipt id";

Json to_json(const Receipt& receipt) {
    return Json{{"id", receipt.id},
                {"expense_id", receipt.expense_id},
                {"name", receipt.original_name},
                {"content_type", receipt.content_type},
                {"size", receipt.size},
                {"attached_at", receipt.attached_at}};
}

Result<CheckedReceipt> checked_source(std::string_view command, const nlohmann::json& args) {
    const auto source = TRY(command_arguments(command, args).text("sourcePath", base::kTextArgument));
    return check_receipt_file(fs::path(base::trim_white_space(source)));
}

}  // namespace

Reply check_receipt_command(HostDatabase&, const nlohmann::json& args) {
    const auto receipt = TRY(checked_source("check_receipt", args));
    return json_text(Json{{"name", receipt.original_name},
                          {"content_type", receipt.type.content_type},
                          {"size", receipt.bytes.size()}});
}

Reply attach_receipt_command(HostDatabase& database, const nlohmann::json& args) {
    const auto expense_id = TRY(command_arguments("attach_receipt", args).integer("expenseId", kExpenseId));
    const auto receipt = TRY(checked_source("attach_receipt", args));
    auto db = TRY(database.connection());
    auto folder = TRY(receipts_folder(database.folders()));
    return json_text(to_json(TRY(attach_receipt(db, folder, expense_id, receipt))));
}

Reply list_receipts_command(HostDatabase& database, const nlohmann::json& args) {
    const auto expense_id = TRY(command_arguments("list_receipts", args).integer("expenseId", kExpenseId));
    auto db = TRY(database.connection());
    Json list = Json::array();
    for (const auto& receipt : TRY(list_receipts(db, expense_id))) list.push_back(to_json(receipt));
    return json_text(list);
}

Reply detach_receipt_command(HostDatabase& database, const nlohmann::json& args) {
    const auto receipt_id = TRY(command_arguments("detach_receipt", args).integer("receiptId", kReceiptId));
    auto db = TRY(database.connection());
    auto folder = TRY(receipts_folder(database.folders()));
    TRY(detach_receipt(db, folder, receipt_id));
    return json_text(Json(nullptr));
}

Reply open_receipt_command(HostDatabase& database, const nlohmann::json& args) {
    const auto receipt_id = TRY(command_arguments("open_receipt", args).integer("receiptId", kReceiptId));
    auto db = TRY(database.connection());
    const auto receipt = TRY(find_receipt(db, receipt_id));
    const fs::path path = TRY(receipts_folder(database.folders())) / receipt.stored_name;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return fail("the file of the receipt " + receipt.original_name + " is missing from " +
                    path.parent_path().string());
    return json_text(Json{{"path", path.string()}});
}

}  // namespace tallio::services::expenses
