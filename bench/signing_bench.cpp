// The cost of signing records kept on this machine, run by bench/suite.mjs:
//
//   signing_bench INVOICES RUNS
//
// Each run issues INVOICES invoices into a fresh database twice, side by side: without a certificate
// (each record's document kept unsigned) and with one (each record's document signed, XAdES
// enveloped with a 2048-bit RSA key made for the run). Prints one JSON line: the times in
// milliseconds, run by run.
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/json_list.hpp"
#include "services/verifiable/issuing.hpp"
#include "store/connection.hpp"
#include "store/migrations.hpp"
#include "store/sql_service.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tallio::services;

void require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "signing_bench: %s\n", what.c_str());
        std::exit(1);
    }
}

// A throwaway certificate: a fresh RSA key and a self-signed certificate valid for a day.
certificate::Credential throwaway_credential() {
    certificate::KeyPtr key(EVP_RSA_gen(2048), EVP_PKEY_free);
    certificate::CertPtr cert(X509_new(), X509_free);
    require(key && cert, "make a key");
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("BANCO DE PRUEBAS - 99999910G"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    X509_set_pubkey(cert.get(), key.get());
    require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign the certificate");
    return {key, cert, {}, certificate::describe(cert.get())};
}

// A database with every step, a company and INVOICES drafts of one line each.
tallio::store::Connection fresh_database(const fs::path& file, int invoices) {
    auto db = tallio::store::open_connection(file, tallio::store::kHostLockWait);
    require(db.ok(), "open the database");
    require(
        tallio::store::apply_migrations(db->get(), tallio::store::app_migrations().at("sqlite:app_data.db"))
            .ok(),
        "migrate");
    std::string sql =
        "BEGIN; UPDATE company_settings SET company_name = 'Acme Estudio S.L.', tax_id_value = 'B12345674'; "
        "UPDATE verifiable_settings SET enabled = 1;";
    for (int n = 1; n <= invoices; ++n) {
        sql +=
            "INSERT INTO documents (type, number, status, issue_date, currency_symbol, tax_name, tax_rate, "
            "subtotal, tax_amount, total) VALUES ('invoice', 'F-" +
            std::to_string(n) +
            "', 'draft', '2025-03-10', '€', 'IVA', 21, 100, 21, 121);"
            "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) "
            "VALUES (last_insert_rowid(), 0, 'Servicio', 1, 100, 100);";
    }
    sql += "COMMIT;";
    require(sqlite3_exec(db->get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, "add the drafts");
    return std::move(db.value());
}

double issue_all(const fs::path& file, int invoices, const verifiable::RecordSigning& signing) {
    fs::remove(file);
    auto db = fresh_database(file, invoices);
    const auto started = std::chrono::steady_clock::now();
    for (int id = 1; id <= invoices; ++id) {
        auto issued = verifiable::issue_invoice(db.get(), id, verifiable::local_now(), signing);
        require(issued.ok(), issued.ok() ? "" : issued.error());
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace

int main(int argc, char** argv) {
    require(argc == 3, "usage: signing_bench INVOICES RUNS");
    const int invoices = std::max(1, std::atoi(argv[1]));
    const int runs = std::max(1, std::atoi(argv[2]));
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("tallio-signing-bench-" + std::to_string(random()));
    fs::create_directories(root);
    const auto system = about::system_identity("bench-installation");
    const verifiable::RecordSigning without{
        system, []() -> tallio::Result<certificate::Credential> { return tallio::fail("no certificate"); }};
    const certificate::Credential credential = throwaway_credential();
    const verifiable::RecordSigning with{
        system, [&credential]() -> tallio::Result<certificate::Credential> { return credential; }};
    std::vector<double> unsigned_ms, signed_ms;
    for (int run = 0; run < runs; ++run) {
        unsigned_ms.push_back(issue_all(root / "unsigned.db", invoices, without));
        signed_ms.push_back(issue_all(root / "signed.db", invoices, with));
    }
    fs::remove_all(root);
    std::printf("{\"invoices\": %d, \"unsigned\": %s, \"signed\": %s}\n", invoices,
                json_list(unsigned_ms).c_str(), json_list(signed_ms).c_str());
    return 0;
}
