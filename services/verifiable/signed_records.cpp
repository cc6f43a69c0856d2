#include "services/verifiable/signed_records.hpp"

#include "services/signing/xades.hpp"
#include "services/verifiable/export_records.hpp"
#include "services/verifiable/record_mode.hpp"
#include "services/verifiable/record_store.hpp"
#include "store/statement.hpp"

namespace tallio::services::verifiable {
namespace {

// The certificate's validity bounds ("YYYY-MM-DDTHH:MM:SSZ") compared with `now` in the same form.
std::string utc_text(const LocalTime& now) {
    return generation_time(now.utc, std::chrono::minutes(0)).substr(0, 19) + "Z";
}

// The certificate when it can sign at `now`, or why it cannot.
Result<certificate::Credential> usable_credential(const RecordSigning& signing, const LocalTime& now) {
    if (!signing.credential) return fail("no hay ningún certificado importado");
    auto credential = signing.credential();
    if (!credential) return credential.failure();
    if (!credential->key || !credential->cert) return fail("el certificado no tiene clave privada");
    const std::string at = utc_text(now);
    if (credential->info.not_after < at)
        return fail("el certificado caducó el " + credential->info.not_after.substr(0, 10));
    if (credential->info.not_before > at) {
        return fail("el certificado es válido desde el " + credential->info.not_before.substr(0, 10));
    }
    return credential;
}

std::optional<std::string> optional_text(store::Statement& row, int column) {
    if (sqlite3_column_type(row.get(), column) == SQLITE_NULL) return std::nullopt;
    return row.column_text(column);
}

Result<std::vector<StoredRecordDocument>> documents_where(sqlite3* db, std::string_view condition,
                                                          std::optional<std::int64_t> record_id) {
    auto rows = TRY(store::Statement::prepare(
        db, "SELECT record_id, xml, signed, signer, signer_tax_id, made_at FROM signed_records " +
                std::string(condition) + " ORDER BY record_id"));
    if (record_id) TRY(rows.bind_integer(1, *record_id));
    std::vector<StoredRecordDocument> documents;
    while (TRY(rows.step())) {
        documents.push_back({sqlite3_column_int64(rows.get(), 0), rows.column_text(1),
                             sqlite3_column_int64(rows.get(), 2) != 0, optional_text(rows, 3),
                             optional_text(rows, 4), rows.column_text(5)});
    }
    return documents;
}

}  // namespace

Result<RecordDocument> sign_if_possible(std::string xml, const RecordSigning& signing, const LocalTime& now,
                                        const std::string& parent_element, std::string_view refused_tail) {
    auto credential = usable_credential(signing, now);
    if (!credential) {
        if (local_day(now) >= kSignatureCompulsoryFrom) {
            return fail(
                "Desde el 6 de octubre de 2028 cada registro que se guarda en este equipo se firma con tu "
                "certificado electrónico, y no se puede usar ninguno (" +
                credential.error() +
                "). Importa tu certificado en Configuración, o elige enviar los registros a la Agencia "
                "Tributaria; " +
                std::string(refused_tail) + ".");
        }
        return RecordDocument{std::move(xml), std::nullopt};
    }
    signing::SignOptions options;
    options.signing_time = now.utc;
    options.parent_element = parent_element;
    auto signed_xml = signing::sign_enveloped(xml, credential.value(), options);
    if (!signed_xml) return fail("No se ha podido firmar el registro: " + signed_xml.error());
    return RecordDocument{std::move(signed_xml.value()), credential->info};
}

Result<std::optional<RecordDocument>> make_record_document(sqlite3* db, const InvoiceRecord& record,
                                                           const RecordSigning& signing,
                                                           const LocalTime& now) {
    if (TRY(read_record_mode(db)).keeping != RecordKeeping::local) return std::optional<RecordDocument>();
    auto previous = TRY(last_record(db, record.chain.issuer_tax_id));
    std::string xml = TRY(record_document_xml(MessageIssuer{{}, record.chain.issuer_tax_id}, signing.system,
                                              ChainedRecord{record, std::move(previous)}));
    return std::optional<RecordDocument>(
        TRY(sign_if_possible(std::move(xml), signing, now, {}, "no se ha emitido nada")));
}

Status store_record_document(sqlite3* db, std::int64_t record_id, const RecordDocument& document,
                             const LocalTime& now) {
    auto insert = TRY(store::Statement::prepare(
        db,
        "INSERT INTO signed_records (record_id, xml, signed, signer, signer_tax_id, made_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    TRY(insert.bind_integer(1, record_id));
    TRY(insert.bind_text(2, document.xml));
    TRY(insert.bind_integer(3, document.signer ? 1 : 0));
    if (document.signer) {
        TRY(insert.bind_text(4, document.signer->holder));
        if (!document.signer->tax_id.empty()) TRY(insert.bind_text(5, document.signer->tax_id));
    }
    TRY(insert.bind_text(6, local_timestamp(now)));
    return insert.run();
}

Result<std::vector<StoredRecordDocument>> all_record_documents(sqlite3* db) {
    return documents_where(db, "", std::nullopt);
}

Result<std::optional<StoredRecordDocument>> find_record_document(sqlite3* db, std::int64_t record_id) {
    auto found = TRY(documents_where(db, "WHERE record_id = ?1", record_id));
    if (found.empty()) return std::optional<StoredRecordDocument>();
    return std::optional<StoredRecordDocument>(std::move(found.front()));
}

}  // namespace tallio::services::verifiable
