#include "services/verifiable/verifiable_settings.hpp"

#include "store/statement.hpp"

namespace tallio::services::verifiable {

Result<VerifiableSettings> read_verifiable_settings(sqlite3* db) {
    auto query = store::Statement::prepare(db,
                                           "SELECT enabled, changed_at, rectifying_prefix, rectifying_next "
                                           "FROM verifiable_settings WHERE id = 1");
    if (!query) return fail("verifiable_settings: " + query.error());
    auto row = query->step();
    if (!row) return fail("verifiable_settings: " + row.error());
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
    if (!upsert) return fail("verifiable_settings: " + upsert.error());
    Status bound = upsert->bind_integer(1, enabled ? 1 : 0);
    if (bound) bound = upsert->bind_text(2, now);
    if (!bound) return fail("verifiable_settings: " + bound.error());
    if (auto ran = upsert->run(); !ran) return fail("verifiable_settings: " + ran.error());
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
