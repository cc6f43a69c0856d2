#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "services/about/system_identity.hpp"
#include "services/certificate/credential.hpp"
#include "services/verifiable/record.hpp"
#include "services/verifiable/record_values.hpp"

// Each record made while the records are kept on this machine, as the agency's RegistroAlta or
// RegistroAnulacion document signed with the user's certificate (XAdES enveloped, services/signing),
// kept frozen beside the record (table signed_records) in the record's own write group.
namespace tallio::services::verifiable {

// From this day (local calendar) a record kept on this machine must be signed: issuing without a usable
// certificate is refused. Before it, a record made without one is kept unsigned.
inline constexpr std::string_view kSignatureCompulsoryFrom = "2028-10-06";

// The user's certificate, or why there is none.
using CredentialSource = std::function<Result<certificate::Credential>()>;

// What a record's document is made with: how the program names itself, and the certificate.
struct RecordSigning {
    about::SystemIdentity system;
    CredentialSource credential;
};

// A record's document as made, before it is stored.
struct RecordDocument {
    std::string xml;
    std::optional<certificate::CertificateInfo> signer;  // none: kept unsigned
};

// `xml` signed when the certificate is usable at `now` (readable, with its key, within its validity),
// the signature the last child of its `parent_element` (empty: the root); kept unsigned before
// kSignatureCompulsoryFrom otherwise; refused from that day with a message saying what to do, ending
// with `refused_tail` (what was not done).
Result<RecordDocument> sign_if_possible(std::string xml, const RecordSigning& signing, const LocalTime& now,
                                        const std::string& parent_element, std::string_view refused_tail);

// The document of `record` (not stored yet; its fingerprint is set) when the records are kept on this
// machine, nothing when they are sent. Signed when the certificate is usable at `now` (readable, with its
// key, within its validity); unsigned before kSignatureCompulsoryFrom otherwise; refused from that day
// with a message saying what to do.
Result<std::optional<RecordDocument>> make_record_document(sqlite3* db, const InvoiceRecord& record,
                                                           const RecordSigning& signing,
                                                           const LocalTime& now);

// Stores the document beside the stored record `record_id`, inside the record's write group.
Status store_record_document(sqlite3* db, std::int64_t record_id, const RecordDocument& document,
                             const LocalTime& now);

struct StoredRecordDocument {
    std::int64_t record_id = 0;
    std::string xml;
    bool is_signed = false;
    std::optional<std::string> signer;
    std::optional<std::string> signer_tax_id;
    std::string made_at;
};

// Every stored document, in the order the records were made.
Result<std::vector<StoredRecordDocument>> all_record_documents(sqlite3* db);

// The document kept beside the record, if it has one.
Result<std::optional<StoredRecordDocument>> find_record_document(sqlite3* db, std::int64_t record_id);

}  // namespace tallio::services::verifiable
