#pragma once

#include <string>

// The exact text whose SHA-256 is a record's fingerprint ("huella"), built as the tax agency's
// technical note on record fingerprints lays it out: name=value pairs joined by "&", in a fixed
// order, each value stripped of leading and trailing spaces and control characters, an absent
// value written as nothing after "=".
namespace tallio::services::verifiable {

// A registration record ("alta"): values already in their literal forms (record_values.hpp).
struct RegistrationValues {
    std::string issuer_tax_id;  // IDEmisorFactura
    std::string number;         // NumSerieFactura
    std::string issue_date;     // FechaExpedicionFactura, DD-MM-YYYY
    std::string invoice_type;   // TipoFactura: F1, F2, R1…
    std::string tax_total;      // CuotaTotal
    std::string grand_total;    // ImporteTotal
    std::string previous_hash;  // Huella of the previous record of the chain; empty for the first
    std::string generated_at;   // FechaHoraHusoGenRegistro
};

// A cancellation record ("anulación") of an issued invoice.
struct CancellationValues {
    std::string issuer_tax_id;  // IDEmisorFacturaAnulada
    std::string number;         // NumSerieFacturaAnulada
    std::string issue_date;     // FechaExpedicionFacturaAnulada, DD-MM-YYYY
    std::string previous_hash;  // Huella
    std::string generated_at;   // FechaHoraHusoGenRegistro
};

std::string registration_hash_input(const RegistrationValues& values);
std::string cancellation_hash_input(const CancellationValues& values);

// Strips what the agency's reference code strips: every byte up to and including the space.
std::string trim_record_value(const std::string& value);

}  // namespace tallio::services::verifiable
