#include "services/verifiable/export_records.hpp"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "services/page_files/file_writer.hpp"
#include "services/verifiable/agency_xml.hpp"
#include "services/verifiable/chain_anchor.hpp"
#include "services/verifiable/document_rows.hpp"
#include "services/verifiable/record_store.hpp"
#include "services/verifiable/record_values.hpp"

namespace tallio::services::verifiable {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kMessageNamespace =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/"
    "ws/"
    "SuministroLR.xsd";
constexpr const char* kRecordNamespace =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/"
    "ws/"
    "SuministroInformacion.xsd";

std::string text_at(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void write_chaining(AgencyXmlWriter& w, const ChainedRecord& item) {
    w.start("sf", "Encadenamiento");
    if (!item.previous) {
        w.field("PrimerRegistro", "S");
    } else {
        w.start("sf", "RegistroAnterior");
        w.field("IDEmisorFactura", item.previous->chain.issuer_tax_id);
        w.field("NumSerieFactura", item.previous->chain.number);
        w.field("FechaExpedicionFactura", item.previous->chain.issue_date);
        w.field("Huella", item.record.chain.previous_hash);
        w.end();
    }
    w.end();
}

void write_tail(AgencyXmlWriter& w, const about::SystemIdentity& system, const ChainedRecord& item) {
    write_chaining(w, item);
    write_system_identity(w, system);
    w.field("FechaHoraHusoGenRegistro", item.record.chain.generated_at);
    w.field("TipoHuella", "01");
    w.field("Huella", item.record.chain.hash);
}

// Opens a record's element; a record written as its own document declares its namespace.
enum class Placement { in_message, own_document };

void open_record(AgencyXmlWriter& w, const char* name, Placement placement) {
    w.start("sf", name);
    if (placement == Placement::own_document) w.namespace_declaration("sf", kRecordNamespace);
}

void write_alta(AgencyXmlWriter& w, const MessageIssuer& issuer, const about::SystemIdentity& system,
                const ChainedRecord& item, Placement placement) {
    const ChainRecord& c = item.record.chain;
    const Json snapshot = Json::parse(item.record.snapshot, nullptr, false);
    const Json empty = Json::object();
    const Json& breakdown =
        snapshot.is_object() && snapshot.contains("breakdown") ? snapshot["breakdown"] : empty;
    const Json& rectified =
        snapshot.is_object() && snapshot.contains("rectified") ? snapshot["rectified"] : empty;
    const Json& recipient =
        snapshot.is_object() && snapshot.contains("recipient") ? snapshot["recipient"] : empty;
    const Json issuer_of_record =
        snapshot.is_object() && snapshot.contains("issuer") ? snapshot["issuer"] : empty;

    open_record(w, "RegistroAlta", placement);
    w.field("IDVersion", "1.0");
    w.start("sf", "IDFactura");
    w.field("IDEmisorFactura", c.issuer_tax_id);
    w.field("NumSerieFactura", c.number);
    w.field("FechaExpedicionFactura", c.issue_date);
    w.end();
    const std::string name = text_at(issuer_of_record, "name");
    w.field("NombreRazonEmisor", name.empty() ? issuer.name : name);
    w.field("TipoFactura", c.invoice_type);
    if (rectified.is_object() && !rectified.empty()) {
        // Records made before the method was kept rectified by differences.
        const std::string method = text_at(rectified, "method");
        w.field("TipoRectificativa", method.empty() ? "I" : method);
        w.start("sf", "FacturasRectificadas");
        w.start("sf", "IDFacturaRectificada");
        w.field("IDEmisorFactura", text_at(rectified, "issuer_tax_id"));
        w.field("NumSerieFactura", text_at(rectified, "number"));
        w.field("FechaExpedicionFactura", text_at(rectified, "issue_date"));
        w.end();
        w.end();
        if (method == "S") {
            w.start("sf", "ImporteRectificacion");
            w.field("BaseRectificada", text_at(rectified, "base"));
            w.field("CuotaRectificada", text_at(rectified, "tax"));
            w.end();
        }
    }
    const std::string description = snapshot.is_object() ? text_at(snapshot, "description") : std::string();
    w.field("DescripcionOperacion", description.empty() ? "Factura" : description);
    if (recipient.is_object() && !recipient.empty()) {
        w.start("sf", "Destinatarios");
        w.start("sf", "IDDestinatario");
        w.field("NombreRazon", text_at(recipient, "name"));
        if (recipient.contains("nif")) {
            w.field("NIF", text_at(recipient, "nif"));
        } else {
            w.start("sf", "IDOtro");
            w.field("IDType", "02");
            w.field("ID", text_at(recipient, "other_id"));
            w.end();
        }
        w.end();
        w.end();
    }
    w.start("sf", "Desglose");
    w.start("sf", "DetalleDesglose");
    const std::string tax = text_at(breakdown, "tax");
    w.field("Impuesto", tax.empty() ? "01" : tax);
    const std::string rate = text_at(breakdown, "rate");
    const bool taxed = !rate.empty() && rate != "0.00";
    // Why an untaxed invoice bears no VAT; records made before the cause was kept say N1.
    std::string exemption = text_at(breakdown, "exemption");
    if (!taxed && exemption.empty()) exemption = "N1";
    // Exports (arts. 21 and 22 LIVA) are declared under the export regime: the agency refuses E2 and E3
    // under the general one (1199).
    w.field("ClaveRegimen", exemption == "E2" || exemption == "E3" ? "02" : "01");
    if (taxed) {
        w.field("CalificacionOperacion", "S1");
    } else if (exemption.starts_with('E')) {
        w.field("OperacionExenta", exemption);
    } else {
        w.field("CalificacionOperacion", exemption);
    }
    if (taxed) w.field("TipoImpositivo", rate);
    const std::string base = text_at(breakdown, "base");
    w.field("BaseImponibleOimporteNoSujeto", base.empty() ? c.grand_total : base);
    if (taxed) w.field("CuotaRepercutida", c.tax_total);
    w.end();
    w.end();
    w.field("CuotaTotal", c.tax_total);
    w.field("ImporteTotal", c.grand_total);
    write_tail(w, system, item);
    w.end();
}

void write_anulacion(AgencyXmlWriter& w, const about::SystemIdentity& system, const ChainedRecord& item,
                     Placement placement) {
    const ChainRecord& c = item.record.chain;
    open_record(w, "RegistroAnulacion", placement);
    w.field("IDVersion", "1.0");
    w.start("sf", "IDFactura");
    w.field("IDEmisorFacturaAnulada", c.issuer_tax_id);
    w.field("NumSerieFacturaAnulada", c.number);
    w.field("FechaExpedicionFacturaAnulada", c.issue_date);
    w.end();
    write_tail(w, system, item);
    w.end();
}

// The file of the n-th message (from 0): the chosen path, then NAME-2.EXT, NAME-3.EXT…
std::string file_of(std::string_view path, std::size_t n) {
    if (n == 0) return std::string(path);
    const std::filesystem::path chosen(path);
    std::filesystem::path file = chosen.parent_path() / chosen.stem();
    file += '-';
    file += std::to_string(n + 1);
    file += chosen.extension();
    return file.string();
}

// The issuer's name as its newest alta in the group recorded it, or the company's name now.
Result<std::string> issuer_name(sqlite3* db, const std::vector<ChainedRecord>& group) {
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
        const auto snapshot = nlohmann::json::parse(it->record.snapshot, nullptr, false);
        if (snapshot.is_object() && snapshot.contains("issuer") && snapshot["issuer"].is_object() &&
            snapshot["issuer"].contains("name") && snapshot["issuer"]["name"].is_string()) {
            return snapshot["issuer"]["name"].get<std::string>();
        }
    }
    const auto company = TRY(read_issuer(db));
    return company ? company->company_name : std::string();
}

// The summary beside the messages: NAME-cadena.json for NAME.xml.
std::string chain_ends_file(std::string_view path) {
    const std::filesystem::path chosen(path);
    std::filesystem::path file = chosen.parent_path() / chosen.stem();
    file += "-cadena.json";
    return file.string();
}

// Where each exported issuer's chain ends when the export is made, as its anchor names it (the chain's
// newest record when it has no anchor): whoever holds the export sees records later deleted from the end.
Result<Json> chain_ends_json(sqlite3* db, const std::vector<std::vector<ChainedRecord>>& groups) {
    Json chains = Json::array();
    for (const auto& group : groups) {
        const std::string& issuer = group.front().record.chain.issuer_tax_id;
        Json end = Json::object();
        if (const auto anchor = TRY(find_anchor(db, issuer))) {
            end = {{"records", anchor->records}, {"number", anchor->number}, {"hash", anchor->hash}};
        } else if (const auto last = TRY(last_record(db, issuer))) {
            end = {{"records", nullptr}, {"number", last->chain.number}, {"hash", last->chain.hash}};
        }
        chains.push_back({{"issuer_tax_id", issuer}, {"last_record", end}});
    }
    return Json{{"chains", chains}};
}

}  // namespace

Result<std::string> records_xml(const MessageIssuer& issuer, const about::SystemIdentity& system,
                                const std::vector<ChainedRecord>& records) {
    if (records.empty() || records.size() > kMaxRecordsPerMessage) {
        return fail("export_invoice_records: a message holds from 1 to 1000 records");
    }
    AgencyXmlWriter w;
    w.document_start();
    w.start("sfLR", "RegFactuSistemaFacturacion");
    w.namespace_declaration("sfLR", kMessageNamespace);
    w.namespace_declaration("sf", kRecordNamespace);
    w.start("sfLR", "Cabecera");
    w.start("sf", "ObligadoEmision");
    w.field("NombreRazon", issuer.name);
    w.field("NIF", issuer.tax_id);
    w.end();
    w.end();
    for (const ChainedRecord& item : records) {
        w.start("sfLR", "RegistroFactura");
        if (item.record.chain.kind == RecordKind::Anulacion) {
            write_anulacion(w, system, item, Placement::in_message);
        } else {
            write_alta(w, issuer, system, item, Placement::in_message);
        }
        w.end();
    }
    w.end();
    return w.finish();
}

Result<std::string> record_document_xml(const MessageIssuer& issuer, const about::SystemIdentity& system,
                                        const ChainedRecord& item) {
    AgencyXmlWriter w;
    w.document_start();
    if (item.record.chain.kind == RecordKind::Anulacion) {
        write_anulacion(w, system, item, Placement::own_document);
    } else {
        write_alta(w, issuer, system, item, Placement::own_document);
    }
    return w.finish();
}

Result<ExportedFiles> export_invoice_records(sqlite3* db, std::string_view from, std::string_view to,
                                             std::string_view path, const about::SystemIdentity& system) {
    if (auto day = agency_date(from); !day)
        return fail("La fecha inicial del periodo no es válida: " + day.error());
    if (auto day = agency_date(to); !day)
        return fail("La fecha final del periodo no es válida: " + day.error());
    if (from > to) return fail("La fecha inicial del periodo es posterior a la final.");
    if (path.empty()) return fail("Elige dónde guardar el archivo.");

    auto records = TRY(records_of_period(db, from, to));

    // Groups by issuer in the order they first appear, each in the order its records were made.
    std::vector<std::vector<ChainedRecord>> groups;
    for (auto& record : records) {
        auto previous = TRY(previous_record(db, record));
        auto group = groups.begin();
        while (group != groups.end() &&
               group->front().record.chain.issuer_tax_id != record.chain.issuer_tax_id) {
            ++group;
        }
        if (group == groups.end()) group = groups.insert(groups.end(), std::vector<ChainedRecord>());
        group->push_back({std::move(record), std::move(previous)});
    }

    ExportedFiles exported;
    for (const auto& group : groups) {
        const MessageIssuer issuer{TRY(issuer_name(db, group)), group.front().record.chain.issuer_tax_id};
        for (std::size_t start = 0; start < group.size(); start += kMaxRecordsPerMessage) {
            const auto end = std::min(group.size(), start + kMaxRecordsPerMessage);
            const std::vector<ChainedRecord> message(group.begin() + static_cast<std::ptrdiff_t>(start),
                                                     group.begin() + static_cast<std::ptrdiff_t>(end));
            const std::string xml = TRY(records_xml(issuer, system, message));
            const std::string file = file_of(path, exported.files.size());
            TRY(write_file_bytes(file, xml));
            exported.files.push_back(file);
            exported.records += message.size();
        }
    }
    if (!groups.empty()) {
        const std::string file = chain_ends_file(path);
        const Json ends = TRY(chain_ends_json(db, groups));
        TRY(write_file_bytes(file, ends.dump(2) + "\n"));
        exported.files.push_back(file);
    }
    return exported;
}

}  // namespace tallio::services::verifiable
