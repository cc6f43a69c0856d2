#include "services/verifiable/verify_records.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "services/verifiable/invoice_record.hpp"

namespace tallio::services::verifiable {
namespace {

std::string_view reason_name(BreakReason reason) {
    switch (reason) {
        case BreakReason::PreviousHashMismatch:
            return "previous_hash";
        case BreakReason::HashInputMismatch:
            return "hash_input";
        case BreakReason::HashMismatch:
            return "hash";
    }
    return "hash";
}

}  // namespace

Result<nlohmann::ordered_json> verify_invoice_records(sqlite3* db) {
    auto records = all_records(db);
    if (!records) return records.failure();

    // One chain per issuer, in the order the issuers first appear.
    std::vector<std::string> issuers;
    std::vector<std::vector<ChainRecord>> chains;
    for (auto& record : records.value()) {
        const auto found = std::find(issuers.begin(), issuers.end(), record.chain.issuer_tax_id);
        const auto index = static_cast<std::size_t>(found - issuers.begin());
        if (found == issuers.end()) {
            issuers.push_back(record.chain.issuer_tax_id);
            chains.emplace_back();
        }
        chains[index].push_back(std::move(record.chain));
    }

    std::size_t checked = 0;
    for (const auto& chain : chains) {
        auto report = verify_chain(chain);
        if (!report) return report.failure();
        checked += report->records_checked;
        if (const auto& broken = report->first_break) {
            const ChainRecord& record = chain[broken->position];
            return nlohmann::ordered_json{
                {"ok", false},
                {"checked", checked},
                {"broken",
                 {{"id", broken->record_id},
                  {"number", record.number},
                  {"position", broken->position + 1},
                  {"reason", reason_name(broken->reason)}}},
            };
        }
    }
    return nlohmann::ordered_json{{"ok", true}, {"checked", checked}, {"broken", nullptr}};
}

}  // namespace tallio::services::verifiable
