#include "services/verifiable/verifiable_commands.hpp"

#include "services/about/system_identity.hpp"
#include "services/command_arguments/arguments.hpp"
#include "services/verifiable/anomaly_checks.hpp"
#include "services/verifiable/document_rows.hpp"
#include "services/verifiable/event_log.hpp"
#include "services/verifiable/export_records.hpp"
#include "services/verifiable/host_signing.hpp"
#include "services/verifiable/issuing.hpp"
#include "services/verifiable/record_signatures.hpp"
#include "services/verifiable/record_store.hpp"
#include "services/verifiable/verify_records.hpp"

namespace tallio::services::verifiable {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kDocumentId = "an integer document id";

Json optional_record(const std::optional<InvoiceRecord>& record) {
    return record ? record_to_json(*record) : Json(nullptr);
}

// A command that changed a document answers with its record and the document as stored after it, so
// the page shows what the host wrote instead of guessing it.
Reply record_and_document(sqlite3* db, const InvoiceRecord& record) {
    Json reply = record_to_json(record);
    const auto document = TRY(read_document(db, record.document_id));
    reply["document"] = document ? to_json(*document) : Json(nullptr);
    return json_text(reply);
}

}  // namespace

Reply get_verifiable_settings_command(HostDatabase& database, const nlohmann::json&) {
    auto db = TRY(database.connection());
    auto settings = TRY(read_verifiable_settings(db));
    return json_text(settings_to_json(settings));
}

Reply set_verifiable_settings_command(HostDatabase& database, const nlohmann::json& args,
                                      const Clock& clock) {
    auto enabled = TRY(command_arguments("set_verifiable_settings", args).flag("enabled", "a boolean"));
    auto db = TRY(database.connection());
    auto settings = TRY(write_verifiable_enabled(db, enabled, local_timestamp(clock())));
    return json_text(settings_to_json(settings));
}

Reply issue_invoice_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                            const nlohmann::json& args, const Clock& clock) {
    auto id = TRY(command_arguments("issue_invoice", args).integer("documentId", kDocumentId));
    const auto signing = TRY(host_record_signing(database, keeper));
    auto db = TRY(database.connection());
    return record_and_document(db, TRY(issue_invoice(db, id, clock(), signing)));
}

Reply cancel_invoice_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                             const nlohmann::json& args, const Clock& clock) {
    auto id = TRY(command_arguments("cancel_invoice", args).integer("documentId", kDocumentId));
    const auto signing = TRY(host_record_signing(database, keeper));
    auto db = TRY(database.connection());
    return record_and_document(db, TRY(cancel_invoice(db, id, clock(), signing)));
}

Reply get_invoice_records_command(HostDatabase& database, const nlohmann::json& args) {
    auto id = TRY(command_arguments("get_invoice_records", args).integer("documentId", kDocumentId));
    auto db = TRY(database.connection());
    auto alta = TRY(find_record(db, id, RecordKind::Alta));
    auto anulacion = TRY(find_record(db, id, RecordKind::Anulacion));
    return json_text(Json{{"alta", optional_record(alta)}, {"anulacion", optional_record(anulacion)}});
}

Reply verify_invoice_records_command(HostDatabase& database, const nlohmann::json&) {
    auto db = TRY(database.connection());
    return reply_of(verify_invoice_records(db));
}

Reply check_record_signatures_command(HostDatabase& database, const nlohmann::json&) {
    auto db = TRY(database.connection());
    return reply_of(check_record_signatures(db));
}

Reply run_anomaly_checks_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                                 const nlohmann::json&, const Clock& clock) {
    const auto signing = TRY(host_record_signing(database, keeper));
    auto db = TRY(database.connection());
    return reply_of(run_anomaly_checks(db, signing, clock()));
}

Reply export_invoice_records_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                                     const nlohmann::json& args, const Clock& clock) {
    const auto read = command_arguments("export_invoice_records", args);
    auto from = TRY(read.text("from", "a date YYYY-MM-DD"));
    auto to = TRY(read.text("to", "a date YYYY-MM-DD"));
    auto path = TRY(read.text("path", "a string"));
    const auto system = about::system_identity(TRY(about::installation_number(database.folders())));
    auto db = TRY(database.connection());
    auto exported = TRY(export_invoice_records(db, from, to, path, system));
    // The export is an event of the log, once its files are written.
    if (const auto covered = TRY(records_export_of(db, from, to))) {
        const auto signing = TRY(host_record_signing(database, keeper));
        TRY(record_event(db, NewEvent{EventType::records_exported, *covered, {}}, signing, clock()));
    }
    return json_text(Json{{"records", exported.records}, {"files", exported.files}});
}

}  // namespace tallio::services::verifiable
