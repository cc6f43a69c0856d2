#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "services/about/system_identity.hpp"
#include "services/verifiable/record.hpp"

// Invoice records written as the tax agency's registration message (SuministroLR.xsd):
// RegFactuSistemaFacturacion with the issuer in its Cabecera and one RegistroFactura per record.
namespace tallio::services::verifiable {

// The agency's schema takes at most this many records in one message.
inline constexpr std::size_t kMaxRecordsPerMessage = 1000;

// A record with the one before it in its chain (none for the first), which its Encadenamiento names.
struct ChainedRecord {
    InvoiceRecord record;
    std::optional<InvoiceRecord> previous;
};

// The issuer of every record of one message.
struct MessageIssuer {
    std::string name;
    std::string tax_id;
};

// The message as UTF-8 XML text; at most kMaxRecordsPerMessage records. Each record's
// SistemaInformatico names `system`.
Result<std::string> records_xml(const MessageIssuer& issuer, const about::SystemIdentity& system,
                                const std::vector<ChainedRecord>& records);

// One record as its own document, the agency's RegistroAlta or RegistroAnulacion declaring its
// namespace: what is signed and kept beside the record when it is made.
Result<std::string> record_document_xml(const MessageIssuer& issuer, const about::SystemIdentity& system,
                                        const ChainedRecord& item);

struct ExportedFiles {
    std::size_t records = 0;
    std::vector<std::string> files;
};

// Writes the records made from day `from` to day `to` ("YYYY-MM-DD", both included) as the agency's
// registration messages: one message per issuer and per 1000 records, the first at `path`, the next
// ones beside it as NAME-2.xml, NAME-3.xml…, and last, outside the agency's messages, NAME-cadena.json:
// for each issuer exported, where its chain ends now ({chains: [{issuer_tax_id, last_record: {records,
// number, hash}}]}), so that records later deleted from the end are seen by whoever holds the export.
// A period without records writes nothing.
Result<ExportedFiles> export_invoice_records(sqlite3* db, std::string_view from, std::string_view to,
                                             std::string_view path, const about::SystemIdentity& system);

}  // namespace tallio::services::verifiable
