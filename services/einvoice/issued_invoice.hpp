#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "services/verifiable/document_rows.hpp"

// An issued invoice as an electronic invoice tells it: the document and its lines as stored (an
// issued invoice's row and lines no longer change), its parties as they were when it was issued
// (the registration record's snapshot, when it has one), and what the company's payment details and
// the record add.
namespace tallio::services::einvoice {

struct Party {
    std::string name;
    std::string tax_id;  // as written by the user
    std::string address;
    std::string email;
    std::string phone;
};

// The invoice a rectifying invoice corrects, and how.
struct Rectified {
    std::string number;
    std::string issue_date;  // YYYY-MM-DD
    std::string reason;
};

struct IssuedInvoice {
    verifiable::DocumentRow document;
    std::vector<verifiable::LineRow> lines;
    Party seller;
    std::optional<Party> buyer;
    std::optional<std::string> exemption_cause;  // E1–E6, N1, N2
    std::optional<Rectified> rectified;
    std::string iban;
    std::string payment_terms;
    std::string qr_url;  // the record's checking address; empty without a record
};

// Refused, in Spanish, for a document that does not exist or is not an issued invoice.
Result<IssuedInvoice> read_issued_invoice(sqlite3* db, std::int64_t document_id);

}  // namespace tallio::services::einvoice
