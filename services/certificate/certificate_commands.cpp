#include "services/certificate/certificate_commands.hpp"

#include "services/certificate/certificate_store.hpp"
#include "services/command_arguments/arguments.hpp"
#include "services/verifiable/document_rows.hpp"

namespace tallio::services::certificate {
namespace {

using Json = nlohmann::ordered_json;

Json info_json(const CertificateInfo& info) {
    return {{"holder", info.holder},
            {"tax_id", info.tax_id},
            {"issuer", info.issuer},
            {"not_before", info.not_before},
            {"not_after", info.not_after}};
}

Result<Json> stored_json(PasswordKeeper& keeper, const StoredCertificate& stored) {
    Json reply = info_json(stored.info);
    reply["representative"] = stored.representative;
    reply["password_available"] = TRY(password_available(keeper, stored));
    return reply;
}

// The issuer's tax id as the company settings hold it; empty while none is entered.
Result<std::string> issuer_tax_id(HostDatabase& database) {
    sqlite3* db = TRY(database.connection());
    const auto issuer = TRY(verifiable::read_issuer(db));
    return issuer ? issuer->tax_id_value : std::string();
}

struct Offered {
    std::string bytes;
    std::string password;
};

Result<Offered> offered_file(std::string_view command, const nlohmann::json& args) {
    const auto read = command_arguments(command, args);
    const std::string path = TRY(read.text("path", base::kTextArgument));
    std::string password = TRY(read.text("password", base::kTextArgument));
    return Offered{TRY(read_offered_file(path)), std::move(password)};
}

}  // namespace

Reply inspect_certificate_command(HostDatabase& database, PasswordKeeper&, const nlohmann::json& args) {
    const Offered offered = TRY(offered_file("inspect_certificate", args));
    const auto checked = TRY(open_offered(offered.bytes, offered.password, TRY(issuer_tax_id(database))));
    Json reply = info_json(checked.credential.info);
    reply["needs_representative"] = checked.needs_representative;
    return json_text(reply);
}

Reply import_certificate_command(HostDatabase& database, PasswordKeeper& keeper, const nlohmann::json& args) {
    const bool representative =
        TRY(command_arguments("import_certificate", args).flag("representative", "a boolean"));
    const Offered offered = TRY(offered_file("import_certificate", args));
    const auto stored = TRY(import_certificate(database.folders(), keeper, offered.bytes, offered.password,
                                               TRY(issuer_tax_id(database)), representative));
    return reply_of(stored_json(keeper, stored));
}

Reply describe_certificate_command(HostDatabase& database, PasswordKeeper& keeper, const nlohmann::json&) {
    const auto stored = TRY(stored_certificate(database.folders()));
    if (!stored) return JsonText{"null"};
    return reply_of(stored_json(keeper, *stored));
}

Reply unlock_certificate_command(HostDatabase& database, PasswordKeeper& keeper, const nlohmann::json& args) {
    const std::string password =
        TRY(command_arguments("unlock_certificate", args).text("password", base::kTextArgument));
    const auto stored = TRY(supply_password(database.folders(), keeper, password));
    return reply_of(stored_json(keeper, stored));
}

Reply remove_certificate_command(HostDatabase& database, PasswordKeeper& keeper, const nlohmann::json&) {
    return reply_of(remove_certificate(database.folders(), keeper));
}

}  // namespace tallio::services::certificate
