#include "services/expenses/einvoice_commands.hpp"

#include "base/file_io.hpp"
#include "base/text.hpp"
#include "services/command_arguments/arguments.hpp"
#include "services/expenses/einvoice_reader.hpp"
#include "services/expenses/receipts.hpp"
#include "store/statement.hpp"

namespace tallio::services::expenses {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The supplier whose tax id is the seller's, written with or without spaces, dashes or "ES".
Result<Json> matching_supplier(sqlite3* db, const std::string& tax_id) {
    auto row = TRY(store::Statement::prepare(
        db,
        "SELECT id FROM suppliers WHERE upper(replace(replace(replace(tax_id, ' ', ''), '-', ''), '.', '')) "
        "IN (?1, 'ES' || ?1) ORDER BY id LIMIT 1"));
    TRY(row.bind_text(1, tax_id));
    if (!TRY(row.step())) return Json(nullptr);
    return Json(sqlite3_column_int64(row.get(), 0));
}

}  // namespace

Reply read_einvoice_command(HostDatabase& database, const nlohmann::json& args) {
    const auto source_text =
        TRY(command_arguments("read_einvoice", args).text("sourcePath", base::kTextArgument));
    const fs::path source(base::trim_white_space(source_text));
    std::error_code error;
    if (!base::check_os_path(source) || !fs::is_regular_file(source, error))
        return fail("the file " + source.string() + " is not a file");
    if (fs::file_size(source, error) > kLargestReceiptBytes)
        return fail("the file " + source.filename().string() + " is larger than the limit of " +
                    std::string(kLargestReceiptText));
    const auto bytes = base::read_whole_file(source);
    if (!bytes) return fail("the file " + source.filename().string() + " cannot be read: " + bytes.error());
    auto invoice = read_einvoice(bytes.value());
    if (!invoice) return fail(source.filename().string() + ": " + invoice.error());
    if (!invoice->currency.empty() && invoice->currency != "EUR")
        return fail(source.filename().string() + ": the invoice is in " + invoice->currency +
                    "; expenses are kept in euros");

    auto db = TRY(database.connection());
    Json taxes = Json::array();
    for (const auto& tax : invoice->taxes)
        taxes.push_back(
            Json{{"base_cents", tax.base_cents}, {"rate", tax.rate}, {"vat_cents", tax.vat_cents}});
    const bool facturae = invoice->format == EinvoiceFormat::facturae;
    return json_text(Json{
        {"format", facturae ? "facturae" : "ubl"},
        {"number", invoice->number},
        {"issue_date", invoice->issue_date},
        {"seller", Json{{"name", invoice->seller.name},
                        {"tax_id", invoice->seller.tax_id},
                        {"address", invoice->seller.address},
                        {"email", invoice->seller.email}}},
        {"supplier_id", TRY(matching_supplier(db, invoice->seller.tax_id))},
        {"taxes", taxes},
        {"withholding_rate", invoice->withholding_rate},
        {"withholding_cents", invoice->withholding_cents},
        {"total_cents", invoice->total_cents},
        // A Facturae file is the invoice itself: it is kept as the expense's receipt.
        {"keep_as_receipt", facturae},
    });
}

}  // namespace tallio::services::expenses
