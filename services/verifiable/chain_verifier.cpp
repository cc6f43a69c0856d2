#include "services/verifiable/chain_verifier.hpp"

#include "services/verifiable/fingerprint.hpp"
#include "services/verifiable/hash_input.hpp"

namespace tallio::services::verifiable {

std::string expected_hash_input(const ChainRecord& r) {
    if (r.kind == RecordKind::Cancellation) {
        return cancellation_hash_input(
            {r.issuer_tax_id, r.number, r.issue_date, r.previous_hash, r.generated_at});
    }
    return registration_hash_input({r.issuer_tax_id, r.number, r.issue_date, r.invoice_type, r.tax_total,
                                    r.grand_total, r.previous_hash, r.generated_at});
}

Result<ChainReport> verify_chain(const std::vector<ChainRecord>& chain) {
    ChainReport report;
    const std::string* previous_hash = nullptr;
    for (std::size_t position = 0; position < chain.size(); ++position) {
        const ChainRecord& record = chain[position];
        const auto broken = [&](BreakReason reason) {
            report.first_break = ChainBreak{record.id, position, reason};
            return report;
        };
        ++report.records_checked;
        if (record.previous_hash != (previous_hash ? *previous_hash : std::string())) {
            return broken(BreakReason::PreviousHashMismatch);
        }
        if (record.hash_input != expected_hash_input(record)) return broken(BreakReason::HashInputMismatch);
        auto hash = fingerprint(record.hash_input);
        if (!hash) return hash.failure();
        if (hash.value() != record.hash) return broken(BreakReason::HashMismatch);
        previous_hash = &record.hash;
    }
    return report;
}

}  // namespace tallio::services::verifiable
