#include "services/einvoice/einvoice_commands.hpp"

#include "services/command_arguments/arguments.hpp"
#include "services/einvoice/einvoice_model.hpp"
#include "services/einvoice/issued_invoice.hpp"
#include "services/einvoice/ubl_invoice.hpp"
#include "services/page_files/file_writer.hpp"

namespace tallio::services::einvoice {

Reply export_einvoice_command(HostDatabase& database, const nlohmann::json& args) {
    const auto read = command_arguments("export_einvoice", args);
    const auto id = TRY(read.integer("documentId", "an integer document id"));
    const auto format = TRY(read.text("format", "\"ubl\""));
    const auto path = TRY(read.text("path", "a string"));
    if (format != "ubl") return fail("export_einvoice: format must be \"ubl\"");
    auto db = TRY(database.connection());
    const IssuedInvoice invoice = TRY(read_issued_invoice(db, id));
    const EinvoiceModel model = TRY(einvoice_model(invoice));
    const std::string xml = TRY(ubl_xml(model));
    TRY(write_file_bytes(path, xml));
    return json_text(nlohmann::ordered_json{
        {"format", format}, {"path", path}, {"document", model.credit ? "CreditNote" : "Invoice"}});
}

}  // namespace tallio::services::einvoice
