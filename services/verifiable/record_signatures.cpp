#include "services/verifiable/record_signatures.hpp"

#include <map>

#include "services/signing/xades.hpp"
#include "services/verifiable/record_store.hpp"
#include "services/verifiable/signed_records.hpp"

namespace tallio::services::verifiable {
namespace {

using Json = nlohmann::ordered_json;

std::string kind_text(RecordKind kind) { return kind == RecordKind::Anulacion ? "anulacion" : "alta"; }

Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// The document's own fingerprint, as the agency's record structure writes it last.
bool names_fingerprint(const std::string& xml, const std::string& hash) {
    return xml.find("<sf:TipoHuella>01</sf:TipoHuella><sf:Huella>" + hash + "</sf:Huella>") !=
           std::string::npos;
}

}  // namespace

Result<Json> check_record_signatures(sqlite3* db) {
    std::map<std::int64_t, StoredRecordDocument> documents;
    for (auto& document : TRY(all_record_documents(db)))
        documents.emplace(document.record_id, std::move(document));

    Json rows = Json::array();
    Json first_invalid = nullptr;
    std::size_t signed_count = 0;
    std::size_t unsigned_count = 0;
    for (const InvoiceRecord& record : TRY(all_records(db))) {
        const ChainRecord& c = record.chain;
        Json row = {{"id", c.id},           {"number", c.number}, {"kind", kind_text(c.kind)},
                    {"state", "none"},      {"signer", nullptr},  {"signer_tax_id", nullptr},
                    {"signed_at", nullptr}, {"problem", nullptr}};
        const auto found = documents.find(c.id);
        if (found != documents.end()) {
            const StoredRecordDocument& document = found->second;
            std::string problem;
            if (!names_fingerprint(document.xml, c.hash)) {
                problem = "el documento guardado no es el de este registro";
            } else if (document.is_signed) {
                auto verified = signing::verify_enveloped(document.xml);
                if (verified) {
                    row["signer"] = verified->signer.holder;
                    row["signer_tax_id"] = verified->signer.tax_id;
                    row["signed_at"] = verified->signing_time;
                } else {
                    problem = verified.error();
                    row["signer"] = text_or_null(document.signer);
                    row["signer_tax_id"] = text_or_null(document.signer_tax_id);
                }
            }
            if (!problem.empty()) {
                row["state"] = "invalid";
                row["problem"] = "El registro " + c.number + " (" + kind_text(c.kind) + "): " + problem;
                if (first_invalid.is_null()) {
                    first_invalid = {{"id", c.id}, {"number", c.number}, {"problem", row["problem"]}};
                }
            } else if (document.is_signed) {
                row["state"] = "valid";
                ++signed_count;
            } else {
                row["state"] = "unsigned";
                ++unsigned_count;
            }
        }
        rows.push_back(std::move(row));
    }
    return Json{{"ok", first_invalid.is_null()}, {"checked", documents.size()},
                {"signed", signed_count},        {"unsigned", unsigned_count},
                {"records", std::move(rows)},    {"first_invalid", std::move(first_invalid)}};
}

}  // namespace tallio::services::verifiable
