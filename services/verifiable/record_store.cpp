#include "services/verifiable/record_store.hpp"

#include "services/verifiable/chain_anchor.hpp"
#include "services/verifiable/record_mode.hpp"
#include "services/verifiable/verify_records.hpp"
#include "store/statement.hpp"

namespace tallio::services::verifiable {
namespace {

constexpr std::string_view kColumns =
    "SELECT id, document_id, kind, issuer_tax_id, number, issue_date, invoice_type, tax_total, grand_total, "
    "previous_hash, hash_input, hash, generated_at, ";

enum class Snapshot { Read, Skip };

InvoiceRecord read_row(const store::Statement& row) {
    InvoiceRecord record;
    ChainRecord& chain = record.chain;
    chain.id = sqlite3_column_int64(row.get(), 0);
    record.document_id = sqlite3_column_int64(row.get(), 1);
    chain.kind =
        row.column_text(2) == kind_name(RecordKind::Anulacion) ? RecordKind::Anulacion : RecordKind::Alta;
    chain.issuer_tax_id = row.column_text(3);
    chain.number = row.column_text(4);
    chain.issue_date = row.column_text(5);
    chain.invoice_type = row.column_text(6);
    chain.tax_total = row.column_text(7);
    chain.grand_total = row.column_text(8);
    chain.previous_hash = row.column_text(9);
    chain.hash_input = row.column_text(10);
    chain.hash = row.column_text(11);
    chain.generated_at = row.column_text(12);
    record.snapshot = row.column_text(13);
    return record;
}

Failure table_failure(std::string_view table, const std::string& reason) {
    return fail(std::string(table) + ": " + reason);
}

// Runs a query over the records with its parameters bound by `bind`, and reads every row.
template <typename Bind>
Result<std::vector<InvoiceRecord>> query(sqlite3* db, std::string_view where, Bind bind,
                                         Snapshot snapshot = Snapshot::Read) {
    const std::string sql = std::string(kColumns) + (snapshot == Snapshot::Read ? "snapshot" : "''") +
                            " FROM invoice_records " + std::string(where);
    auto statement = store::Statement::prepare(db, sql);
    if (!statement) return table_failure("invoice_records", statement.error());
    if (Status bound = bind(statement.value()); !bound)
        return table_failure("invoice_records", bound.error());
    std::vector<InvoiceRecord> records;
    for (;;) {
        auto row = statement->step();
        if (!row) return table_failure("invoice_records", row.error());
        if (!row.value()) return records;
        records.push_back(read_row(statement.value()));
    }
}

Result<std::optional<InvoiceRecord>> first(Result<std::vector<InvoiceRecord>> records) {
    auto rows = TRY(std::move(records));
    if (rows.empty()) return std::optional<InvoiceRecord>();
    return std::optional<InvoiceRecord>(std::move(rows.front()));
}

// Refuses while any issuer's chain is broken, the newest of them or another: no record is added until
// every chain verifies again (a new issuer's first record included).
Status check_every_chain(sqlite3* db) {
    const auto report = TRY(verify_invoice_records(db));
    if (report.at("ok").get<bool>()) return {};
    const auto& broken = report.at("broken");
    const std::string reason = broken.at("reason").get<std::string>();
    const char* why = reason == "previous_hash" ? "no enlaza con la huella del registro anterior"
                      : reason == "hash_input"  ? "sus datos ya no coinciden con el texto de su huella"
                      : reason == "hash"        ? "su huella no corresponde a sus datos"
                      : reason == "time_order"
                          ? "su hora de generación es anterior a la del registro anterior"
                          : "la cadena no termina en el registro que guarda su ancla";
    return fail("La cadena de registros de facturación está rota en el registro " +
                std::to_string(broken.at("position").get<std::int64_t>()) + " (" +
                broken.at("number").get<std::string>() + "): " + why +
                ". Mientras no se repare no se registran facturas; usa «Verificar registros» en "
                "Configuración. No se ha emitido nada.");
}

}  // namespace

Result<std::optional<InvoiceRecord>> find_record(sqlite3* db, std::int64_t document_id, RecordKind kind) {
    return first(query(db, "WHERE document_id = ?1 AND kind = ?2", [&](store::Statement& s) -> Status {
        TRY(s.bind_integer(1, document_id));
        return s.bind_text(2, kind_name(kind));
    }));
}

Result<std::optional<InvoiceRecord>> last_record(sqlite3* db, std::string_view issuer_tax_id) {
    return first(query(db, "WHERE issuer_tax_id = ?1 ORDER BY id DESC LIMIT 1",
                       [&](store::Statement& s) { return s.bind_text(1, issuer_tax_id); }));
}

Result<std::vector<InvoiceRecord>> all_records(sqlite3* db) {
    return query(
        db, "ORDER BY id", [](store::Statement&) { return Status(); }, Snapshot::Skip);
}

Result<std::vector<InvoiceRecord>> records_of_period(sqlite3* db, std::string_view from,
                                                     std::string_view to) {
    return query(db, "WHERE substr(generated_at, 1, 10) BETWEEN ?1 AND ?2 ORDER BY id",
                 [&](store::Statement& s) -> Status {
                     TRY(s.bind_text(1, from));
                     return s.bind_text(2, to);
                 });
}

Result<std::optional<InvoiceRecord>> previous_record(sqlite3* db, const InvoiceRecord& record) {
    return first(query(db, "WHERE issuer_tax_id = ?1 AND id < ?2 ORDER BY id DESC LIMIT 1",
                       [&](store::Statement& s) -> Status {
                           TRY(s.bind_text(1, record.chain.issuer_tax_id));
                           return s.bind_integer(2, record.chain.id);
                       }));
}

Status insert_record(sqlite3* db, InvoiceRecord& record) {
    auto insert = store::Statement::prepare(
        db,
        "INSERT INTO invoice_records (document_id, kind, issuer_tax_id, number, issue_date, invoice_type, "
        "tax_total, grand_total, previous_hash, hash_input, hash, generated_at, snapshot) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    if (!insert) return table_failure("invoice_records", insert.error());
    const ChainRecord& c = record.chain;
    int index = 1;
    Status bound = insert->bind_integer(index++, record.document_id);
    for (std::string_view text :
         {kind_name(c.kind), std::string_view(c.issuer_tax_id), std::string_view(c.number),
          std::string_view(c.issue_date), std::string_view(c.invoice_type), std::string_view(c.tax_total),
          std::string_view(c.grand_total), std::string_view(c.previous_hash), std::string_view(c.hash_input),
          std::string_view(c.hash), std::string_view(c.generated_at), std::string_view(record.snapshot)}) {
        if (bound) bound = insert->bind_text(index++, text);
    }
    if (!bound) return table_failure("invoice_records", bound.error());
    if (auto ran = insert->run(); !ran) return table_failure("invoice_records", ran.error());
    record.chain.id = sqlite3_last_insert_rowid(db);
    return {};
}

nlohmann::ordered_json record_to_json(const InvoiceRecord& record) {
    const ChainRecord& c = record.chain;
    std::string qr;
    if (c.kind == RecordKind::Alta) {
        auto address =
            qr_url(qr_service_of(record.snapshot), {c.issuer_tax_id, c.number, c.issue_date, c.grand_total});
        if (address) qr = address.value();
    }
    return {
        {"id", c.id},
        {"document_id", record.document_id},
        {"kind", kind_name(c.kind)},
        {"issuer_tax_id", c.issuer_tax_id},
        {"number", c.number},
        {"issue_date", c.issue_date},
        {"invoice_type", c.invoice_type},
        {"tax_total", c.tax_total},
        {"grand_total", c.grand_total},
        {"previous_hash", c.previous_hash},
        {"hash", c.hash},
        {"generated_at", c.generated_at},
        {"qr_url", qr},
    };
}

Result<std::optional<InvoiceRecord>> checked_chain_tail(sqlite3* db, std::string_view issuer_tax_id,
                                                        const LocalTime& now) {
    auto last = TRY(last_record(db, issuer_tax_id));
    const auto anchor = TRY(find_anchor(db, issuer_tax_id));
    if (!ends_at(anchor, last ? &last->chain : nullptr)) {
        return fail("La cadena de registros de facturación no termina en su último registro" +
                    (anchor ? " (" + anchor->number + ")" : std::string()) +
                    ": se han borrado o cambiado registros. Usa «Verificar registros» en Configuración; "
                    "no se ha emitido nada.");
    }
    if (!last) {
        TRY(check_every_chain(db));
        return last;
    }
    const InvoiceRecord& tail = *last;
    const auto before = TRY(previous_record(db, tail));
    const auto hash = TRY(fingerprint(tail.chain.hash_input));
    const std::string expected_previous = before ? before->chain.hash : std::string();
    if (tail.chain.previous_hash != expected_previous ||
        expected_hash_input(tail.chain) != tail.chain.hash_input || hash != tail.chain.hash) {
        return fail("El último registro de facturación (" + tail.chain.number +
                    ") no supera la comprobación de su huella: la cadena de registros está dañada. "
                    "Usa «Verificar registros» en Configuración; no se ha emitido nada.");
    }
    const auto made = parse_timestamp(tail.chain.generated_at);
    if (!made || *made > now.utc + std::chrono::minutes(1)) {
        return fail("El último registro de facturación se generó el " + tail.chain.generated_at +
                    ", más de un minuto después de la hora actual del equipo (" + local_timestamp(now) +
                    "). Revisa la fecha y la hora del sistema; no se ha emitido nada.");
    }
    TRY(check_every_chain(db));
    return last;
}

Result<InvoiceRecord> commit_record(sqlite3* db, store::WriteTransaction& transaction, InvoiceRecord record,
                                    std::string_view set_status, std::string_view command) {
    if (auto inserted = insert_record(db, record); !inserted) return table_failure(command, inserted.error());
    if (auto anchored = advance_anchor(db, record.chain); !anchored)
        return table_failure(command, anchored.error());
    auto status = store::Statement::prepare(db, set_status);
    if (!status) return table_failure(command, status.error());
    TRY(status->bind_integer(1, record.document_id));
    if (auto ran = status->run(); !ran) return table_failure(command, ran.error());
    if (auto committed = transaction.commit(); !committed) return table_failure(command, committed.error());
    return record;
}

Result<VerifiableSettings> read_verifiable_settings(sqlite3* db) {
    auto query = store::Statement::prepare(db,
                                           "SELECT enabled, changed_at, rectifying_prefix, rectifying_next "
                                           "FROM verifiable_settings WHERE id = 1");
    if (!query) return table_failure("verifiable_settings", query.error());
    auto row = query->step();
    if (!row) return table_failure("verifiable_settings", row.error());
    VerifiableSettings settings;
    if (!row.value()) return settings;
    settings.enabled = sqlite3_column_int64(query->get(), 0) != 0;
    if (sqlite3_column_type(query->get(), 1) != SQLITE_NULL) settings.changed_at = query->column_text(1);
    settings.rectifying_prefix = query->column_text(2);
    settings.rectifying_next = sqlite3_column_int64(query->get(), 3);
    return settings;
}

Result<VerifiableSettings> write_verifiable_enabled(sqlite3* db, bool enabled, std::string_view now) {
    auto upsert = store::Statement::prepare(
        db,
        "INSERT INTO verifiable_settings (id, enabled, changed_at) VALUES (1, ?1, ?2) "
        "ON CONFLICT(id) DO UPDATE SET enabled = excluded.enabled, changed_at = excluded.changed_at "
        "WHERE enabled IS NOT excluded.enabled");
    if (!upsert) return table_failure("verifiable_settings", upsert.error());
    Status bound = upsert->bind_integer(1, enabled ? 1 : 0);
    if (bound) bound = upsert->bind_text(2, now);
    if (!bound) return table_failure("verifiable_settings", bound.error());
    if (auto ran = upsert->run(); !ran) return table_failure("verifiable_settings", ran.error());
    return read_verifiable_settings(db);
}

nlohmann::ordered_json settings_to_json(const VerifiableSettings& settings) {
    return {
        {"enabled", settings.enabled},
        {"changed_at", settings.changed_at ? nlohmann::ordered_json(*settings.changed_at) : nullptr},
        {"rectifying_prefix", settings.rectifying_prefix},
        {"rectifying_next", settings.rectifying_next},
    };
}

}  // namespace tallio::services::verifiable
