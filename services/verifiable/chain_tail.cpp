#include "services/verifiable/chain_tail.hpp"

#include "services/verifiable/fingerprint.hpp"

namespace tallio::services::verifiable {

Result<std::optional<InvoiceRecord>> checked_chain_tail(sqlite3* db, std::string_view issuer_tax_id,
                                                        const LocalTime& now) {
    auto last = last_record(db, issuer_tax_id);
    if (!last) return last.failure();
    if (!last.value()) return last;
    const InvoiceRecord& tail = *last.value();
    auto before = previous_record(db, tail);
    if (!before) return before.failure();
    auto hash = fingerprint(tail.chain.hash_input);
    if (!hash) return hash.failure();
    const std::string expected_previous = before.value() ? before.value()->chain.hash : std::string();
    if (tail.chain.previous_hash != expected_previous ||
        expected_hash_input(tail.chain) != tail.chain.hash_input || hash.value() != tail.chain.hash) {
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
    return last;
}

}  // namespace tallio::services::verifiable
