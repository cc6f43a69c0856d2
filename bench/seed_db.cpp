// A reproducible database at the size of a real business, for the benchmarks.
//
//   seed-db CONFIG_DIR DOCUMENTS LINES CLIENTS [EXPENSES SUPPLIERS]
//
// Creates CONFIG_DIR/app_data.db through the program's own SQL service (so it holds every migration
// the program knows), then fills it in one transaction from a fixed seed: CLIENTS clients, DOCUMENTS
// documents spread over ten years (invoices and quotes, every status), LINES lines in all. Two
// documents are always there, as the latest two in list order: the invoice "F-BENCH-300" with 300
// lines and the invoice "F-BENCH-200" with 200 lines. EXPENSES expenses of SUPPLIERS suppliers (none
// when left out) follow over the same ten years, one or two lines each at the usual VAT rates, every
// category, a professional's withholding on one in ten; the latest in list order is the supplier
// invoice "G-BENCH-LAST". Prints what it wrote as one JSON line.
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/connection.hpp"
#include "store/sql_service.hpp"
#include "store/sqlite_handle.hpp"
#include "store/statement.hpp"

namespace {

using tallio::store::Connection;
using tallio::store::Statement;

constexpr int kLongLines = 300;
constexpr int kSaveLines = 200;

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "seed-db: %s\n", what.c_str());
    std::exit(1);
}

void check(sqlite3* db, int rc, int expected = SQLITE_OK) {
    if (rc != expected) die(sqlite3_errmsg(db));
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &raw, nullptr));
    return Statement(raw);
}

void bind_text(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void step_done(sqlite3* db, sqlite3_stmt* stmt) {
    check(db, sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

double round2(double x) { return std::round(x * 100.0) / 100.0; }

// A calendar day as YYYY-MM-DD, `offset` days after 2016-01-01.
std::string day(int offset) {
    const auto date = std::chrono::sys_days{std::chrono::year{2016} / 1 / 1} + std::chrono::days{offset};
    const std::chrono::year_month_day ymd{date};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

constexpr std::array kFirstNames = {"María", "José",   "Ana",   "Luis",   "Carmen", "Javier", "Lucía",
                                    "Pablo", "Sofía",  "Diego", "Elena",  "Jorge",  "Marta",  "Raúl",
                                    "Paula", "Sergio", "Laura", "Andrés", "Irene",  "Óscar"};
constexpr std::array kSurnames = {
    "García",  "Martínez", "López",   "Sánchez", "Pérez", "Gómez", "Fernández", "Ruiz",   "Díaz",   "Moreno",
    "Álvarez", "Romero",   "Navarro", "Torres",  "Gil",   "Ramos", "Serrano",   "Molina", "Ortega", "Castro"};
constexpr std::array kTrades = {"Estudio", "Talleres", "Consultoría", "Reformas",
                                "Diseño",  "Asesoría", "Clínica",     "Comercial"};
constexpr std::array kConcepts = {
    "Horas de desarrollo",    "Diseño de interfaz",       "Mantenimiento mensual",  "Consultoría técnica",
    "Revisión de contrato",   "Traducción de documentos", "Instalación de equipos", "Formación presencial",
    "Auditoría de seguridad", "Licencia anual",           "Desplazamiento",         "Material de oficina"};
constexpr std::array kStatuses = {"draft", "sent", "paid", "cancelled"};

struct Counts {
    long documents;
    long lines;
    long clients;
    long expenses;
    long suppliers;
};

Counts parse(int argc, char** argv) {
    if (argc != 5 && argc != 7) die("usage: seed-db CONFIG_DIR DOCUMENTS LINES CLIENTS [EXPENSES SUPPLIERS]");
    const Counts counts{std::atol(argv[2]), std::atol(argv[3]), std::atol(argv[4]),
                        argc == 7 ? std::atol(argv[5]) : 0, argc == 7 ? std::atol(argv[6]) : 0};
    if (counts.expenses > 0 && counts.suppliers < 1) die("expenses need at least one supplier");
    if (counts.documents < 2 || counts.clients < 1)
        die("at least two documents and one client (the two long invoices are always written)");
    if (counts.lines < kLongLines + kSaveLines + (counts.documents - 2))
        die("too few lines: the two long invoices take 500 and every other document at least one");
    return counts;
}

// Creates the database file with every migration, as the program would on its first start.
void create_database(const std::filesystem::path& folder) {
    auto sql = tallio::store::SqlService::create(
        [folder] { return tallio::Result<std::filesystem::path>(folder); }, tallio::store::app_migrations());
    if (auto loaded = sql->preload("sqlite:app_data.db"); !loaded) die(loaded.error());
    sql->close_all();
}

class Writer {
public:
    explicit Writer(sqlite3* db)
        : db_(db),
          client_(prepare(
              db, "INSERT INTO clients (name, tax_id, email, phone, address) VALUES (?1, ?2, ?3, ?4, ?5)")),
          document_(
              prepare(db,
                      "INSERT INTO documents (type, number, status, client_id, issue_date, due_date, "
                      "currency_symbol, tax_name, tax_rate, irpf_rate, notes, subtotal, tax_amount, "
                      "irpf_amount, total) VALUES (?1, ?2, ?3, ?4, ?5, ?6, '€', 'IVA', 21, ?7, NULL, ?8, ?9, "
                      "?10, ?11)")),
          item_(prepare(
              db,
              "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")) {}

    void client(long index) {
        const std::string name = std::string(kTrades[rng_() % kTrades.size()]) + " " +
                                 kSurnames[rng_() % kSurnames.size()] + " " +
                                 kFirstNames[rng_() % kFirstNames.size()] + " " + std::to_string(index);
        char tax_id[16];
        std::snprintf(tax_id, sizeof tax_id, "B%08ld", 10000000 + index * 7919 % 89999999);
        bind_text(client_.get(), 1, name);
        bind_text(client_.get(), 2, tax_id);
        bind_text(client_.get(), 3, "cliente" + std::to_string(index) + "@example.com");
        bind_text(client_.get(), 4, "+34 600 " + std::to_string(100000 + index));
        bind_text(client_.get(), 5, "Calle Mayor " + std::to_string(index % 200 + 1) + ", Madrid");
        step_done(db_, client_.get());
    }

    // One document with `lines` lines; `number` empty takes the type's next number.
    void document(const std::string& type, const std::string& number, long client_id, int offset,
                  long lines) {
        struct Line {
            std::string text;
            double qty, price, total;
        };
        std::vector<Line> items;
        double subtotal = 0;
        for (long i = 0; i < lines; ++i) {
            const double qty = 1 + static_cast<double>(rng_() % 8) * 0.5;
            const double price = round2(static_cast<double>(rng_() % 40000) / 100.0 + 10);
            const double total = round2(qty * price);
            items.push_back(
                {std::string(kConcepts[rng_() % kConcepts.size()]) + ", partida " + std::to_string(i + 1),
                 qty, price, total});
            subtotal += total;
        }
        subtotal = round2(subtotal);
        const double irpf_rate = rng_() % 3 == 0 ? 15 : 0;
        const double tax = round2(subtotal * 0.21);
        const double irpf = round2(subtotal * irpf_rate / 100);
        const std::string own_number =
            !number.empty() ? number
                            : (type == "invoice" ? "F-" : "P-") + std::to_string(++next_[type == "invoice"]);

        sqlite3_stmt* doc = document_.get();
        bind_text(doc, 1, type);
        bind_text(doc, 2, own_number);
        bind_text(doc, 3, kStatuses[rng_() % kStatuses.size()]);
        sqlite3_bind_int64(doc, 4, client_id);
        bind_text(doc, 5, day(offset));
        bind_text(doc, 6, day(offset + 30));
        sqlite3_bind_double(doc, 7, irpf_rate);
        sqlite3_bind_double(doc, 8, subtotal);
        sqlite3_bind_double(doc, 9, tax);
        sqlite3_bind_double(doc, 10, irpf);
        sqlite3_bind_double(doc, 11, round2(subtotal + tax - irpf));
        step_done(db_, doc);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
        for (std::size_t i = 0; i < items.size(); ++i) {
            sqlite3_bind_int64(item_.get(), 1, id);
            sqlite3_bind_int64(item_.get(), 2, static_cast<sqlite3_int64>(i));
            bind_text(item_.get(), 3, items[i].text);
            sqlite3_bind_double(item_.get(), 4, items[i].qty);
            sqlite3_bind_double(item_.get(), 5, items[i].price);
            sqlite3_bind_double(item_.get(), 6, items[i].total);
            step_done(db_, item_.get());
        }
    }

    void supplier(long index) {
        const std::string name = std::string(kSupplierTrades[rng_() % kSupplierTrades.size()]) + " " +
                                 kSurnames[rng_() % kSurnames.size()] + " " + std::to_string(index);
        char tax_id[16];
        std::snprintf(tax_id, sizeof tax_id, "A%08ld", 20000000 + index * 6997 % 79999999);
        bind_text(supplier_.get(), 1, name);
        bind_text(supplier_.get(), 2, tax_id);
        bind_text(supplier_.get(), 3, "facturas" + std::to_string(index) + "@example.com");
        step_done(db_, supplier_.get());
    }

    // One expense of `supplier_id` issued `offset` days in; `number` empty takes the next "G-" number.
    void expense(long supplier_id, int offset, const std::string& number) {
        const bool professional = rng_() % 10 == 0;
        const auto category =
            professional ? "professional_services" : kCategories[rng_() % kCategories.size()];
        bind_text(expense_.get(), 1, number.empty() ? "G-" + std::to_string(++next_expense_) : number);
        sqlite3_bind_int64(expense_.get(), 2, supplier_id);
        bind_text(expense_.get(), 3, day(offset));
        bind_text(expense_.get(), 4, day(offset + static_cast<int>(rng_() % 5)));
        bind_text(expense_.get(), 5, category);
        bind_text(expense_.get(), 6, std::string(kConcepts[rng_() % kConcepts.size()]));
        sqlite3_bind_double(expense_.get(), 7, professional ? 15 : 0);
        step_done(db_, expense_.get());
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
        const int lines = rng_() % 4 == 0 ? 2 : 1;
        long base_sum = 0;
        for (int i = 0; i < lines; ++i) {
            const long base = static_cast<long>(rng_() % 50000) + 500;
            const int rate = kExpenseRates[rng_() % kExpenseRates.size()];
            base_sum += base;
            sqlite3_bind_int64(expense_line_.get(), 1, id);
            sqlite3_bind_int(expense_line_.get(), 2, i);
            sqlite3_bind_int64(expense_line_.get(), 3, base);
            sqlite3_bind_int(expense_line_.get(), 4, rate);
            sqlite3_bind_int64(expense_line_.get(), 5, std::lround(static_cast<double>(base) * rate / 100.0));
            sqlite3_bind_int(expense_line_.get(), 6, rng_() % 8 == 0 ? 50 : 100);
            step_done(db_, expense_line_.get());
        }
        if (professional) {
            sqlite3_bind_int64(withholding_.get(), 1, std::lround(static_cast<double>(base_sum) * 0.15));
            sqlite3_bind_int64(withholding_.get(), 2, id);
            step_done(db_, withholding_.get());
        }
    }

    std::mt19937_64& rng() { return rng_; }

private:
    static constexpr std::array kSupplierTrades = {"Suministros", "Papelería", "Telefonía", "Gestoría",
                                                   "Transportes", "Seguros",   "Imprenta",  "Informática"};
    static constexpr std::array kCategories = {"purchases",   "rent",   "repairs",  "supplies",  "insurance",
                                               "advertising", "travel", "training", "bank_fees", "other"};
    static constexpr std::array kExpenseRates = {21, 21, 21, 10, 4, 0};

    sqlite3* db_;
    Statement client_, document_, item_;
    Statement supplier_{prepare(db_, "INSERT INTO suppliers (name, tax_id, email) VALUES (?1, ?2, ?3)")};
    Statement expense_{
        prepare(db_,
                "INSERT INTO expenses (invoice_number, supplier_id, issue_date, registered_date, "
                "category, concept, irpf_rate) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")};
    Statement expense_line_{prepare(db_,
                                    "INSERT INTO expense_lines (expense_id, position, base_cents, vat_rate, "
                                    "vat_cents, deductible) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")};
    Statement withholding_{prepare(db_, "UPDATE expenses SET irpf_cents = ?1 WHERE id = ?2")};
    long next_expense_ = 0;
    std::mt19937_64 rng_{14};
    long next_[2] = {0, 0};
};

}  // namespace

int main(int argc, char** argv) {
    const Counts counts = parse(argc, argv);
    const std::filesystem::path folder = argv[1];
    const auto file = folder / "app_data.db";
    std::filesystem::remove(file);
    create_database(folder);

    // A connection of the program's own kind: the search keys' triggers need its fold_text.
    auto opened = tallio::store::open_connection_file(file);
    if (!opened) die("cannot open " + file.string() + ": " + opened.error());
    Connection db = std::move(opened).value();
    check(db.get(), sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr));
    Writer writer(db.get());
    for (long i = 1; i <= counts.clients; ++i) writer.client(i);

    // Ten years of documents in issue order, the ordinary ones sharing what the two long invoices leave:
    // neighbours in pairs, one as much above the average as the other is below it.
    constexpr int kDays = 3650;
    const long ordinary = counts.documents - 2;
    const long shared_lines = counts.lines - kLongLines - kSaveLines;
    const long average = shared_lines / ordinary;
    const long leftover = shared_lines - average * ordinary;
    long delta = 0;
    for (long i = 0; i < ordinary; ++i) {
        if (i % 2 == 0)
            delta = i + 1 < ordinary && average > 1
                        ? static_cast<long>(writer.rng()() % static_cast<unsigned long>(2 * average - 1)) -
                              (average - 1)
                        : 0;
        const long lines = average + (i % 2 == 0 ? delta : -delta) + (i < leftover ? 1 : 0);
        const int offset = static_cast<int>(i * kDays / ordinary);
        const long client =
            static_cast<long>(writer.rng()() % static_cast<unsigned long>(counts.clients)) + 1;
        writer.document(writer.rng()() % 10 < 7 ? "invoice" : "quote", "", client, offset, lines);
    }
    writer.document("invoice", "F-BENCH-200", 1, kDays, kSaveLines);
    writer.document("invoice", "F-BENCH-300", 1, kDays + 1, kLongLines);

    for (long i = 1; i <= counts.suppliers; ++i) writer.supplier(i);
    for (long i = 0; i + 1 < counts.expenses; ++i) {
        const long supplier =
            static_cast<long>(writer.rng()() % static_cast<unsigned long>(counts.suppliers)) + 1;
        writer.expense(supplier, static_cast<int>(i * kDays / counts.expenses), "");
    }
    if (counts.expenses > 0) writer.expense(1, kDays + 1, "G-BENCH-LAST");
    check(db.get(), sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr));

    std::printf(
        "{\"documents\": %ld, \"lines\": %ld, \"clients\": %ld, \"expenses\": %ld, \"suppliers\": %ld}\n",
        counts.documents, counts.lines, counts.clients, counts.expenses, counts.suppliers);
    return 0;
}
