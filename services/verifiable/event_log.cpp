#include "services/verifiable/event_log.hpp"

#include <cstdio>

#include "services/verifiable/agency_xml.hpp"
#include "services/verifiable/document_rows.hpp"
#include "services/verifiable/record_mode.hpp"
#include "services/verifiable/tax_id.hpp"
#include "store/statement.hpp"
#include "store/transaction.hpp"

namespace tallio::services::verifiable {
namespace {

constexpr const char* kEventNamespace =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/"
    "ws/EventosSIF.xsd";
constexpr std::size_t kMaxText = 100;

// At most `limit` characters of UTF-8 text, cut between characters.
std::string at_most(const std::string& text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == limit)
            return text.substr(0, i);
    }
    return text;
}

std::string yes_no(std::size_t count) { return count > 0 ? "S" : "N"; }

void write_record_reference(AgencyXmlWriter& w, const char* name, const RecordReference& record,
                            bool with_hash) {
    w.start("sf", name);
    w.field("IDEmisorFactura", record.issuer_tax_id);
    w.field("NumSerieFactura", record.number);
    w.field("FechaExpedicionFactura", record.issue_date);
    if (with_hash) w.field("Huella", record.hash);
    w.end();
}

// DatosPropiosEvento: what only this type of event says.
void write_own_data(AgencyXmlWriter& w, EventType type, const EventData& data) {
    if (std::holds_alternative<std::monostate>(data)) return;
    w.start("sf", "DatosPropiosEvento");
    if (const auto* scope = std::get_if<CheckScope>(&data)) {
        const bool records = type == EventType::records_check;
        const std::string of = records ? "RegFacturacion" : "RegEvento";
        const std::string counted = records ? "NumeroDeRegistrosFacturacionProcesadosSobre"
                                            : "NumeroDeRegistrosEventoProcesadosSobre";
        w.start("sf", ("LanzamientoProcesoDeteccionAnomalias" + of).c_str());
        const std::pair<const char*, std::size_t> checks[] = {{"IntegridadHuellas", scope->fingerprints},
                                                              {"IntegridadFirmas", scope->signatures},
                                                              {"TrazabilidadCadena", scope->chain},
                                                              {"TrazabilidadFechas", scope->dates}};
        for (const auto& [check, count] : checks) {
            w.field(("RealizadoProcesoSobre" + std::string(check) + of).c_str(), yes_no(count));
            if (count > 0) w.field((counted + check).c_str(), std::to_string(count));
        }
        w.end();
    } else if (const auto* anomaly = std::get_if<Anomaly>(&data)) {
        const bool records = type == EventType::records_anomaly;
        w.start("sf", records ? "DeteccionAnomaliasRegFacturacion" : "DeteccionAnomaliasRegEvento");
        w.field("TipoAnomalia", anomaly->type);
        if (!anomaly->detail.empty()) w.field("OtrosDatosAnomalia", at_most(anomaly->detail, kMaxText));
        if (records && anomaly->record)
            write_record_reference(w, "RegistroFacturacionAnomalo", *anomaly->record, false);
        w.end();
    } else if (const auto* exported = std::get_if<RecordsExport>(&data)) {
        w.start("sf", "ExportacionRegFacturacionPeriodo");
        w.field("FechaHoraHusoInicioPeriodoExport", exported->from);
        w.field("FechaHoraHusoFinPeriodoExport", exported->to);
        write_record_reference(w, "RegistroFacturacionInicialPeriodo", exported->first, true);
        write_record_reference(w, "RegistroFacturacionFinalPeriodo", exported->last, true);
        w.field("NumeroDeRegistrosFacturacionAltaExportados", std::to_string(exported->altas));
        w.field("SumaCuotaTotalAlta", exported->tax_sum);
        w.field("SumaImporteTotalAlta", exported->total_sum);
        w.field("NumeroDeRegistrosFacturacionAnulacionExportados", std::to_string(exported->anulaciones));
        w.field("RegistrosFacturacionExportadosDejanDeConservarse", "N");
        w.end();
    } else if (const auto* summary = std::get_if<EventSummary>(&data)) {
        w.start("sf", "ResumenEventos");
        for (const auto& [event_type, count] : summary->events) {
            w.start("sf", "TipoEvento");
            w.field("TipoEvento", event_type);
            w.field("NumeroDeEventos", std::to_string(count));
            w.end();
        }
        if (summary->first)
            write_record_reference(w, "RegistroFacturacionInicialPeriodo", *summary->first, true);
        if (summary->last) write_record_reference(w, "RegistroFacturacionFinalPeriodo", *summary->last, true);
        w.field("NumeroDeRegistrosFacturacionAltaGenerados", std::to_string(summary->altas));
        w.field("SumaCuotaTotalAlta", summary->tax_sum);
        w.field("SumaImporteTotalAlta", summary->total_sum);
        w.field("NumeroDeRegistrosFacturacionAnulacionGenerados", std::to_string(summary->anulaciones));
        w.end();
    }
    w.end();
}

struct Taxpayer {
    std::string name;
    std::string tax_id;
};

// The company the events are about, when its name and tax id can be written.
Result<std::optional<Taxpayer>> taxpayer(sqlite3* db) {
    const auto issuer = TRY(read_issuer(db));
    if (!issuer) return std::optional<Taxpayer>();
    Taxpayer company{trim_record_value(issuer->company_name), compact_tax_id(issuer->tax_id_value)};
    if (company.name.empty() || !is_valid_spanish_tax_id(company.tax_id)) return std::optional<Taxpayer>();
    company.name = at_most(company.name, 120);
    return std::optional<Taxpayer>(company);
}

std::optional<StoredEvent> event_from(store::Statement& row) {
    StoredEvent event;
    event.id = sqlite3_column_int64(row.get(), 0);
    event.type = row.column_text(1);
    event.issuer_tax_id = row.column_text(2);
    event.generated_at = row.column_text(3);
    event.previous_hash = row.column_text(4);
    event.hash_input = row.column_text(5);
    event.hash = row.column_text(6);
    event.xml = row.column_text(7);
    event.is_signed = sqlite3_column_int64(row.get(), 8) != 0;
    if (sqlite3_column_type(row.get(), 9) != SQLITE_NULL) event.signer = row.column_text(9);
    return event;
}

constexpr const char* kEventColumns =
    "SELECT id, event_type, issuer_tax_id, generated_at, previous_hash, hash_input, hash, xml, signed, "
    "signer "
    "FROM record_events ";

Result<std::optional<StoredEvent>> last_event(sqlite3* db) {
    auto row = TRY(store::Statement::prepare(db, std::string(kEventColumns) + "ORDER BY id DESC LIMIT 1"));
    if (!TRY(row.step())) return std::optional<StoredEvent>();
    return event_from(row);
}

Result<std::string> event_xml(const about::SystemIdentity& system, const Taxpayer& company,
                              const NewEvent& event, const std::string& type, const std::string& generated_at,
                              const std::optional<StoredEvent>& previous, const std::string& hash) {
    AgencyXmlWriter w;
    w.document_start();
    w.start("sf", "RegistroEvento");
    w.namespace_declaration("sf", kEventNamespace);
    w.field("IDVersion", "1.0");
    w.start("sf", "Evento");
    write_system_identity(w, system);
    w.start("sf", "ObligadoEmision");
    w.field("NombreRazon", company.name);
    w.field("NIF", company.tax_id);
    w.end();
    w.field("FechaHoraHusoGenEvento", generated_at);
    w.field("TipoEvento", type);
    write_own_data(w, event.type, event.data);
    if (!event.other.empty()) w.field("OtrosDatosEvento", at_most(event.other, kMaxText));
    w.start("sf", "Encadenamiento");
    if (!previous) {
        w.field("PrimerEvento", "S");
    } else {
        w.start("sf", "EventoAnterior");
        w.field("TipoEvento", previous->type);
        w.field("FechaHoraHusoGenEvento", previous->generated_at);
        w.field("HuellaEvento", previous->hash);
        w.end();
    }
    w.end();
    w.field("TipoHuella", "01");
    w.field("HuellaEvento", hash);
    w.end();
    w.end();
    return w.finish();
}

Result<std::string> cents_text(std::int64_t cents) { return amount_text(cents); }

// The invoice record `id` as an event names it.
Result<RecordReference> reference_of(sqlite3* db, std::int64_t id) {
    auto row = TRY(store::Statement::prepare(
        db, "SELECT issuer_tax_id, number, issue_date, hash FROM invoice_records WHERE id = ?1"));
    TRY(row.bind_integer(1, id));
    if (!TRY(row.step())) return fail("the invoice record " + std::to_string(id) + " is gone");
    return RecordReference{row.column_text(0), row.column_text(1), row.column_text(2), row.column_text(3)};
}

}  // namespace

std::string event_type_code(EventType type) {
    char code[4];
    std::snprintf(code, sizeof code, "%02d", static_cast<int>(type));
    return code;
}

std::string event_hash_input(const about::SystemIdentity& system, const std::string& issuer_tax_id,
                             const std::string& type, const std::string& previous_hash,
                             const std::string& generated_at) {
    return "IDProductor=" + trim_record_value(system.producer_tax_id) +
           "&IdSistemaInformatico=" + trim_record_value(system.system_id) +
           "&Version=" + trim_record_value(system.version) +
           "&NumeroInstalacion=" + trim_record_value(system.installation) +
           "&NIF=" + trim_record_value(issuer_tax_id) + "&TipoEvento=" + type +
           "&HuellaEvento=" + trim_record_value(previous_hash) +
           "&FechaHoraHusoGenEvento=" + trim_record_value(generated_at);
}

Result<std::optional<StoredEvent>> append_event(sqlite3* db, const NewEvent& event,
                                                const RecordSigning& signing, const LocalTime& now) {
    if (TRY(read_record_mode(db)).keeping != RecordKeeping::local) return std::optional<StoredEvent>();
    const auto company = TRY(taxpayer(db));
    if (!company) return std::optional<StoredEvent>();
    const auto previous = TRY(last_event(db));

    StoredEvent stored;
    stored.type = event_type_code(event.type);
    stored.issuer_tax_id = company->tax_id;
    stored.generated_at = local_timestamp(now);
    stored.previous_hash = previous ? previous->hash : std::string();
    stored.hash_input = event_hash_input(signing.system, company->tax_id, stored.type, stored.previous_hash,
                                         stored.generated_at);
    stored.hash = TRY(fingerprint(stored.hash_input));
    std::string xml = TRY(
        event_xml(signing.system, *company, event, stored.type, stored.generated_at, previous, stored.hash));
    const RecordDocument document =
        TRY(sign_if_possible(std::move(xml), signing, now, "Evento", "no se ha hecho nada"));
    stored.xml = document.xml;
    stored.is_signed = document.signer.has_value();
    if (document.signer) stored.signer = document.signer->holder;

    auto insert = TRY(store::Statement::prepare(
        db,
        "INSERT INTO record_events (event_type, issuer_tax_id, generated_at, previous_hash, hash_input, "
        "hash, xml, "
        "signed, signer, signer_tax_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
    TRY(insert.bind_text(1, stored.type));
    TRY(insert.bind_text(2, stored.issuer_tax_id));
    TRY(insert.bind_text(3, stored.generated_at));
    TRY(insert.bind_text(4, stored.previous_hash));
    TRY(insert.bind_text(5, stored.hash_input));
    TRY(insert.bind_text(6, stored.hash));
    TRY(insert.bind_text(7, stored.xml));
    TRY(insert.bind_integer(8, stored.is_signed ? 1 : 0));
    if (document.signer) {
        TRY(insert.bind_text(9, document.signer->holder));
        if (!document.signer->tax_id.empty()) TRY(insert.bind_text(10, document.signer->tax_id));
    }
    TRY(insert.run());
    stored.id = sqlite3_last_insert_rowid(db);
    return std::optional<StoredEvent>(std::move(stored));
}

Result<std::optional<StoredEvent>> record_event(sqlite3* db, const NewEvent& event,
                                                const RecordSigning& signing, const LocalTime& now) {
    auto transaction = TRY(store::WriteTransaction::begin(db));
    auto stored = TRY(append_event(db, event, signing, now));
    TRY(transaction.commit());
    return stored;
}

Result<std::vector<StoredEvent>> all_events(sqlite3* db) {
    auto rows = TRY(store::Statement::prepare(db, std::string(kEventColumns) + "ORDER BY id"));
    std::vector<StoredEvent> events;
    while (TRY(rows.step())) events.push_back(*event_from(rows));
    return events;
}

Result<std::optional<RecordsExport>> records_export_of(sqlite3* db, std::string_view from,
                                                       std::string_view to) {
    auto period = TRY(store::Statement::prepare(
        db,
        "SELECT min(id), max(id), count(*) FILTER (WHERE kind = 'alta'), "
        "coalesce(sum(CAST(round(CAST(tax_total AS REAL) * 100) AS INTEGER)) FILTER (WHERE kind = 'alta'), "
        "0), "
        "coalesce(sum(CAST(round(CAST(grand_total AS REAL) * 100) AS INTEGER)) FILTER (WHERE kind = 'alta'), "
        "0), "
        "count(*) FILTER (WHERE kind = 'anulacion'), "
        "(SELECT generated_at FROM invoice_records WHERE substr(generated_at, 1, 10) BETWEEN ?1 AND ?2 ORDER "
        "BY id "
        " LIMIT 1), "
        "(SELECT generated_at FROM invoice_records WHERE substr(generated_at, 1, 10) BETWEEN ?1 AND ?2 ORDER "
        "BY id "
        " DESC LIMIT 1) "
        "FROM invoice_records WHERE substr(generated_at, 1, 10) BETWEEN ?1 AND ?2"));
    TRY(period.bind_text(1, from));
    TRY(period.bind_text(2, to));
    if (!TRY(period.step()) || sqlite3_column_type(period.get(), 0) == SQLITE_NULL) {
        return std::optional<RecordsExport>();
    }
    RecordsExport exported;
    exported.first = TRY(reference_of(db, sqlite3_column_int64(period.get(), 0)));
    exported.last = TRY(reference_of(db, sqlite3_column_int64(period.get(), 1)));
    exported.altas = static_cast<std::size_t>(sqlite3_column_int64(period.get(), 2));
    exported.tax_sum = TRY(cents_text(sqlite3_column_int64(period.get(), 3)));
    exported.total_sum = TRY(cents_text(sqlite3_column_int64(period.get(), 4)));
    exported.anulaciones = static_cast<std::size_t>(sqlite3_column_int64(period.get(), 5));
    exported.from = period.column_text(6);
    exported.to = period.column_text(7);
    return std::optional<RecordsExport>(std::move(exported));
}

Result<std::optional<StoredEvent>> append_summary(sqlite3* db, const RecordSigning& signing,
                                                  const LocalTime& now) {
    EventSummary summary;
    // Events after the last summary, by type.
    auto types = TRY(store::Statement::prepare(
        db,
        "SELECT event_type, count(*) FROM record_events WHERE id > coalesce((SELECT max(id) FROM "
        "record_events "
        "WHERE event_type = '10'), 0) GROUP BY event_type ORDER BY event_type LIMIT 20"));
    while (TRY(types.step())) {
        summary.events.emplace_back(types.column_text(0),
                                    static_cast<std::size_t>(sqlite3_column_int64(types.get(), 1)));
    }
    // The schema wants at least one type: a summary with nothing since the last names its own type, none.
    if (summary.events.empty()) summary.events.emplace_back(event_type_code(EventType::summary), 0);

    // Invoice records made after the last summary.
    auto records = TRY(store::Statement::prepare(
        db,
        "SELECT min(id), max(id), count(*) FILTER (WHERE kind = 'alta'), "
        "coalesce(sum(CAST(round(CAST(tax_total AS REAL) * 100) AS INTEGER)) FILTER (WHERE kind = 'alta'), "
        "0), "
        "coalesce(sum(CAST(round(CAST(grand_total AS REAL) * 100) AS INTEGER)) FILTER (WHERE kind = 'alta'), "
        "0), "
        "count(*) FILTER (WHERE kind = 'anulacion') FROM invoice_records "
        "WHERE julianday(generated_at) > coalesce((SELECT julianday(generated_at) FROM record_events "
        "WHERE event_type = '10' ORDER BY id DESC LIMIT 1), 0)"));
    if (TRY(records.step()) && sqlite3_column_type(records.get(), 0) != SQLITE_NULL) {
        summary.first = TRY(reference_of(db, sqlite3_column_int64(records.get(), 0)));
        summary.last = TRY(reference_of(db, sqlite3_column_int64(records.get(), 1)));
        summary.altas = static_cast<std::size_t>(sqlite3_column_int64(records.get(), 2));
        summary.tax_sum = TRY(cents_text(sqlite3_column_int64(records.get(), 3)));
        summary.total_sum = TRY(cents_text(sqlite3_column_int64(records.get(), 4)));
        summary.anulaciones = static_cast<std::size_t>(sqlite3_column_int64(records.get(), 5));
    }
    return append_event(db, NewEvent{EventType::summary, std::move(summary), {}}, signing, now);
}

namespace {

// Whether a summary is due at `now`.
Result<bool> summary_due(sqlite3* db, const LocalTime& now) {
    auto due = TRY(store::Statement::prepare(
        db,
        "SELECT CAST(strftime('%s', ?1) AS INTEGER) - CAST(strftime('%s', generated_at) AS INTEGER) >= ?2 "
        "FROM record_events WHERE event_type IN ('01', '10') ORDER BY id DESC LIMIT 1"));
    TRY(due.bind_text(1, local_timestamp(now)));
    TRY(due.bind_integer(2, kSummaryEverySeconds));
    return TRY(due.step()) && sqlite3_column_int64(due.get(), 0) != 0;
}

}  // namespace

Result<std::optional<StoredEvent>> summarize_if_due(sqlite3* db, const RecordSigning& signing,
                                                    const LocalTime& now) {
    // Looked at without the write lock, which is taken only when a summary is due (a turn a minute).
    if (!TRY(summary_due(db, now))) return std::optional<StoredEvent>();
    auto transaction = TRY(store::WriteTransaction::begin(db));
    if (!TRY(summary_due(db, now))) return std::optional<StoredEvent>();
    auto summary = TRY(append_summary(db, signing, now));
    TRY(transaction.commit());
    return summary;
}

Status record_shutdown(sqlite3* db, const RecordSigning& signing, const LocalTime& now) {
    auto transaction = TRY(store::WriteTransaction::begin(db));
    TRY(append_summary(db, signing, now));
    TRY(append_event(db, NewEvent{EventType::operation_ended, {}, {}}, signing, now));
    return transaction.commit();
}

}  // namespace tallio::services::verifiable
