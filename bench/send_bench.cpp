// Sending records to the tax agency's stand-in (tests/agency_standin/standin.py), run by bench/suite.mjs:
//
//   send_bench STANDIN PKI SCHEMAS RECORDS RUNS
//
// Each run makes a database of its own holding RECORDS queued records of one issuer (one issued for
// real, the others copies of it under their own numbers), starts the stand-in on a free port
// (answering at once, with no wait) and sends until the queue is empty, with the test authority's
// user certificate. Prints one JSON line: per run, records per second and the milliseconds to the
// first accepted record.
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/json_list.hpp"
#include "services/about/system_identity.hpp"
#include "services/certificate/credential.hpp"
#include "services/verifiable/issuing.hpp"
#include "services/verifiable/record_sender.hpp"
#include "store/connection.hpp"
#include "store/migrations.hpp"
#include "store/sql_service.hpp"

namespace {

namespace fs = std::filesystem;
namespace v = tallio::services::verifiable;

void require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "send_bench: %s\n", what.c_str());
        std::exit(1);
    }
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    require(code == SQLITE_OK, sql + ": " + (message ? message : ""));
}

// A database whose queue holds `records` records of issuer B12345674.
tallio::store::Connection queued_database(const fs::path& file, int records) {
    auto db = tallio::store::open_connection(file, std::chrono::seconds(30));
    require(db.ok(), "open the database");
    require(
        tallio::store::apply_migrations(db->get(), tallio::store::app_migrations().at("sqlite:app_data.db"))
            .ok(),
        "migrate");
    exec(db->get(),
         "UPDATE company_settings SET company_name = 'Acme Estudio S.L.', tax_id_value = 'B12345674';"
         "UPDATE verifiable_settings SET enabled = 1; UPDATE record_mode SET mode = 'send';"
         "INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate, subtotal, "
         "tax_amount, total) VALUES ('invoice', 'F-1', '2025-03-10', '€', 'IVA', 21, 100, 21, 121);"
         "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) "
         "VALUES (1, 0, 'Servicio', 1, 100, 100);");
    const tallio::services::verifiable::LocalTime noon{
        std::chrono::sys_days{std::chrono::year{2025} / 3 / 10} + std::chrono::hours{11},
        std::chrono::minutes{60}};
    require(v::issue_invoice(db->get(), 1, noon).ok(), "issue the first invoice");
    // The copies chain to the record before them; their fingerprints are not recomputed (the stand-in
    // checks the schema, not the chain).
    // Each copy has a draft of its own (a record names one invoice).
    exec(db->get(),
         "BEGIN; WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(records) +
             ") INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate, "
             "subtotal, tax_amount, total) SELECT 'invoice', 'F-' || i, '2025-03-10', '€', 'IVA', 21, 100, "
             "21, "
             "121 FROM n;"
             "INSERT INTO invoice_records (document_id, kind, issuer_tax_id, number, issue_date, "
             "invoice_type, "
             "tax_total, grand_total, previous_hash, hash_input, hash, generated_at, snapshot) SELECT d.id, "
             "r.kind, r.issuer_tax_id, d.number, r.issue_date, r.invoice_type, r.tax_total, r.grand_total, "
             "printf('%064X', d.id - 1), r.hash_input, printf('%064X', d.id), r.generated_at, r.snapshot "
             "FROM documents d JOIN invoice_records r ON r.id = 1 WHERE d.id > r.document_id ORDER BY d.id;"
             "INSERT INTO send_queue (record_id) SELECT id FROM invoice_records WHERE id > 1; COMMIT;");
    return std::move(db.value());
}

struct StandIn {
    pid_t pid = -1;
    int port = 0;
};

StandIn start_standin(const std::string& script, const std::string& pki, const std::string& schemas,
                      const fs::path& folder) {
    std::ofstream(folder / "script.json") << R"({"answers": [{"mode": "correct", "wait": 0}]})";
    int out[2];
    require(::pipe(out) == 0, "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"/usr/bin/python3",
                                     script,
                                     "--pki",
                                     pki,
                                     "--schemas",
                                     schemas,
                                     "--script",
                                     (folder / "script.json").string(),
                                     "--log",
                                     (folder / "log").string(),
                                     "--port",
                                     "0"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    StandIn standin;
    require(posix_spawn(&standin.pid, argv[0], &actions, nullptr, argv.data(), environ) == 0,
            "start the stand-in");
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    FILE* reader = ::fdopen(out[0], "r");
    char line[64] = {};
    require(reader != nullptr && std::fgets(line, sizeof line, reader) != nullptr &&
                std::sscanf(line, "PORT %d", &standin.port) == 1,
            "the stand-in did not start");
    std::fclose(reader);
    return standin;
}

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    require(argc == 6, "usage: send_bench STANDIN PKI SCHEMAS RECORDS RUNS");
    const std::string standin_script = argv[1], pki = argv[2], schemas = argv[3];
    const int records = std::max(2, std::atoi(argv[4]));
    const int runs = std::max(1, std::atoi(argv[5]));
    const std::string p12 = read_file(fs::path(pki) / "user.p12");
    const auto system = tallio::services::about::system_identity("1");

    std::vector<double> per_second, first_accepted;
    for (int run = 0; run < runs; ++run) {
        std::random_device random;
        const fs::path root = fs::temp_directory_path() / ("tallio-send-bench-" + std::to_string(random()));
        fs::create_directories(root);
        auto db = queued_database(root / "app_data.db", records);
        const StandIn standin = start_standin(standin_script, pki, schemas, root);
        v::CurlTransport transport(
            {"https://127.0.0.1:" + std::to_string(standin.port) +
                 "/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP",
             pki + "/ca.pem"},
            [&p12] { return tallio::services::certificate::load_pkcs12(p12, "prueba"); });
        std::chrono::seconds wait = v::kFirstWait;
        const auto started = std::chrono::steady_clock::now();
        double first = -1;
        std::int64_t accepted = 0;
        for (;;) {
            auto turn = v::send_turn(db.get(), transport, system, std::chrono::system_clock::now(), wait);
            require(turn.ok(), turn.ok() ? "" : turn.error());
            require(turn->kind != v::SendTurn::Kind::failed, "a send failed: " + turn->error);
            if (turn->kind == v::SendTurn::Kind::idle) break;
            accepted += turn->accepted;
            if (first < 0 && turn->accepted > 0)
                first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                            .count();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ::kill(standin.pid, SIGTERM);
        ::waitpid(standin.pid, nullptr, 0);
        require(accepted == records, "not every record was accepted");
        per_second.push_back(static_cast<double>(records) / seconds);
        first_accepted.push_back(first);
        db.reset();
        fs::remove_all(root);
    }
    std::printf("{\"records\": %d, \"per_second\": %s, \"first_accepted\": %s}\n", records,
                json_list(per_second).c_str(), json_list(first_accepted).c_str());
    return 0;
}
