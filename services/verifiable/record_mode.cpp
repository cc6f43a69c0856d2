#include "services/verifiable/record_mode.hpp"

#include "services/certificate/certificate_store.hpp"
#include "services/command_arguments/arguments.hpp"
#include "store/statement.hpp"
#include "store/transaction.hpp"

namespace tallio::services::verifiable {
namespace {

std::string_view keeping_name(RecordKeeping keeping) {
    return keeping == RecordKeeping::send ? "send" : "local";
}

std::string_view environment_name(AgencyEnvironment environment) {
    return environment == AgencyEnvironment::test ? "test" : "production";
}

// "YYYY-MM-DD" as "DD-MM-YYYY".
std::string spanish_day(std::string_view day) {
    return std::string(day.substr(8, 2)) + "-" + std::string(day.substr(5, 2)) + "-" +
           std::string(day.substr(0, 4));
}

nlohmann::ordered_json mode_json(const RecordMode& mode, std::string_view today) {
    const auto until = locked_until(mode, today);
    return {{"mode", keeping_name(mode.keeping)},
            {"environment", environment_name(mode.environment)},
            {"first_sent_on", mode.first_sent_on ? nlohmann::ordered_json(*mode.first_sent_on) : nullptr},
            {"locked_until", until ? nlohmann::ordered_json(*until) : nullptr}};
}

Result<RecordKeeping> keeping_of(std::string_view text) {
    if (text == "send") return RecordKeeping::send;
    if (text == "local") return RecordKeeping::local;
    return base::invalid_args("set_record_mode", "mode", "expected \"local\" or \"send\"");
}

Result<AgencyEnvironment> environment_of(std::string_view text) {
    if (text == "production") return AgencyEnvironment::production;
    if (text == "test") return AgencyEnvironment::test;
    return base::invalid_args("set_record_mode", "environment", "expected \"production\" or \"test\"");
}

}  // namespace

Result<RecordMode> read_record_mode(sqlite3* db) {
    auto statement = TRY(store::Statement::prepare(
        db, "SELECT mode, environment, first_sent_on FROM record_mode WHERE id = 1"));
    if (!TRY(statement.step())) return fail("the record mode's row is missing");
    RecordMode mode{
        .keeping = statement.column_text(0) == "send" ? RecordKeeping::send : RecordKeeping::local,
        .environment =
            statement.column_text(1) == "test" ? AgencyEnvironment::test : AgencyEnvironment::production,
        .first_sent_on = {}};
    if (sqlite3_column_type(statement.get(), 2) != SQLITE_NULL) mode.first_sent_on = statement.column_text(2);
    return mode;
}

std::optional<std::string> locked_until(const RecordMode& mode, std::string_view today) {
    if (mode.keeping != RecordKeeping::send || !mode.first_sent_on) return std::nullopt;
    const std::string year = mode.first_sent_on->substr(0, 4);
    if (today.substr(0, 4) > year) return std::nullopt;
    return year + "-12-31";
}

Status check_mode_change(const RecordMode& current, RecordKeeping next, std::string_view today) {
    if (next != RecordKeeping::local) return {};
    const auto until = locked_until(current, today);
    if (!until) return {};
    const int year = std::stoi(until->substr(0, 4));
    return fail(
        "Los registros se envían a la Agencia Tributaria desde el " + spanish_day(*current.first_sent_on) +
        ": el modo VERI*FACTU se mantiene hasta el 31 de diciembre de " + std::to_string(year) +
        " (Orden HAC/1177/2024, art. 17.2). Podrás volver a conservarlos en este equipo a partir del 1 "
        "de enero de " +
        std::to_string(year + 1) + ".");
}

std::optional<nlohmann::ordered_json> snapshot_keeping(const RecordMode& mode) {
    if (mode.keeping != RecordKeeping::send) return std::nullopt;
    return nlohmann::ordered_json{{"mode", "send"}, {"environment", environment_name(mode.environment)}};
}

QrService qr_service_of(std::string_view snapshot) {
    const auto parsed = nlohmann::json::parse(snapshot, nullptr, false);
    if (!parsed.is_object()) return QrService::KeepsRecords;
    const auto keeping = parsed.find("keeping");
    if (keeping == parsed.end() || !keeping->is_object() || keeping->value("mode", "") != "send")
        return QrService::KeepsRecords;
    return keeping->value("environment", "") == "test" ? QrService::SendsRecordsTest
                                                       : QrService::SendsRecords;
}

Reply get_record_mode_command(HostDatabase& database, const nlohmann::json&, const Clock& clock) {
    sqlite3* db = TRY(database.connection());
    const RecordMode mode = TRY(read_record_mode(db));
    return json_text(mode_json(mode, local_day(clock())));
}

Reply set_record_mode_command(HostDatabase& database, const nlohmann::json& args, const Clock& clock) {
    const auto read = command_arguments("set_record_mode", args);
    const RecordKeeping keeping = TRY(keeping_of(TRY(read.text("mode", base::kTextArgument))));
    const AgencyEnvironment environment =
        TRY(environment_of(TRY(read.text("environment", base::kTextArgument))));
    if (keeping == RecordKeeping::send && !TRY(certificate::stored_certificate(database.folders()))) {
        return fail(
            "Para enviar los registros a la Agencia Tributaria hace falta un certificado electrónico: "
            "impórtalo antes en «Certificado electrónico». No se ha cambiado nada.");
    }
    const std::string today = local_day(clock());
    sqlite3* db = TRY(database.connection());
    auto transaction = TRY(store::WriteTransaction::begin(db));
    const RecordMode current = TRY(read_record_mode(db));
    TRY(check_mode_change(current, keeping, today));
    // Back to keeping them here (after the lock's year): a later return to sending starts a new lock.
    auto update = TRY(store::Statement::prepare(
        db,
        "UPDATE record_mode SET mode = ?1, environment = ?2, updated_at = datetime('now'), "
        "first_sent_on = CASE WHEN ?1 = 'local' THEN NULL ELSE first_sent_on END WHERE id = 1"));
    TRY(update.bind_text(1, keeping_name(keeping)));
    TRY(update.bind_text(2, environment_name(environment)));
    TRY(update.run());
    TRY(transaction.commit());
    return json_text(mode_json(TRY(read_record_mode(db)), today));
}

}  // namespace tallio::services::verifiable
