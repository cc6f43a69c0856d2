#include "writer.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "page_writes.hpp"
#include "store/sql_service.hpp"

namespace tallio::crash {
namespace {

using nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
constexpr const char* kDb = "sqlite:app_data.db";

class Writer {
public:
    Writer(const std::filesystem::path& folder, std::uint64_t seed, Progress& progress)
        : sql_(store::SqlService::create([folder]() -> Result<std::filesystem::path> { return folder; },
                                         store::app_migrations())),
          statements_(json::parse(kPageWrites)),
          recurring_(json::parse(kRecurringWrites)),
          random_(seed),
          progress_(progress) {
        if (!store::handle_and_wait(*sql_, store::SqlCommand::load, {{"db", kDb}})) std::abort();
    }

    [[noreturn]] void run() {
        progress_.ready = 1;
        for (;;) {
            const int action = pick(0, 9);
            if (action < 5) {
                save_new(pick(0, 1) == 0 ? "invoice" : "quote");
            } else if (action < 7) {
                save_again();
            } else if (action < 8) {
                make_occurrence();
            } else {
                remove();
            }
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    Result<OrderedJson> execute(const char* role, json values) {
        auto reply = store::handle_and_wait(
            *sql_, store::SqlCommand::execute,
            {{"db", kDb}, {"query", statements_.at(role)}, {"values", std::move(values)}});
        if (!reply) return reply.failure();
        return OrderedJson::parse(reply.value().text);
    }

    OrderedJson select(const std::string& query) {
        auto rows = store::handle_and_wait(*sql_, store::SqlCommand::select, {{"db", kDb}, {"query", query}});
        if (!rows) std::abort();
        return OrderedJson::parse(rows.value().text);
    }

    // One statement of a save, by its role.
    json statement(const char* role, json values, bool rows = false) const {
        return {{"query", statements_.at(role)}, {"values", std::move(values)}, {"select", rows}};
    }

    // A save as the page sends it: one batch, its writes and then the reads of the document as stored.
    Result<OrderedJson> save(json writes, const json& id) {
        for (const char* read : {"readDocument", "readLines", "readLife"}) {
            writes.push_back(statement(read, {id}, true));
        }
        progress_.writing = 1;
        auto reply = store::handle_and_wait(*sql_, store::SqlCommand::batch,
                                            {{"db", kDb}, {"statements", std::move(writes)}});
        progress_.writing = 0;
        if (!reply) return reply.failure();
        return OrderedJson::parse(reply.value().text);
    }

    // The 15 document values in the page's column order.
    json document_values(const std::string& type, const std::string& number) {
        const double subtotal = pick(1, 100000) / 100.0;
        return json::array({type, number, "draft", nullptr, "2026-01-01", nullptr, "€", "IVA", 21, 0,
                            pick(0, 1) ? json("notes") : json(nullptr), subtotal, subtotal * 0.21, 0,
                            subtotal * 1.21});
    }

    void add_lines(json& writes, const json& id) {
        const int lines = pick(1, 4);
        for (int position = 0; position < lines; ++position) {
            writes.push_back(
                statement("insertItem", {id, position, "line " + std::to_string(position), 1, 2.5, 2.5}));
        }
    }

    void save_new(const std::string& type) {
        const bool invoice = type == "invoice";
        const OrderedJson settings =
            select(invoice ? "SELECT invoice_prefix AS p, next_invoice_no AS n FROM company_settings"
                           : "SELECT quote_prefix AS p, next_quote_no AS n FROM company_settings");
        // Mostly the suggested number; now and then one typed by hand, which moves no counter.
        const std::string number = pick(0, 4) > 0 ? settings[0]["p"].get<std::string>() +
                                                        std::to_string(settings[0]["n"].get<std::int64_t>())
                                                  : "X-" + std::to_string(pick(1, 1000000));
        const json id = statements_.at("newDocumentId");
        json writes =
            json::array({statement("insertDocument", document_values(type, number)),
                         statement(invoice ? "advanceInvoiceCounter" : "advanceQuoteCounter", {number})});
        add_lines(writes, id);
        writes.push_back(statement("writeLife", {id, nullptr, nullptr}));
        if (auto saved = save(std::move(writes), id)) {
            progress_.last_committed_id = saved.value()[0][1].get<std::int64_t>();
            ++progress_.groups_committed;
        }
    }

    void save_again() {
        const OrderedJson rows = select("SELECT id, type, number FROM documents ORDER BY random() LIMIT 1");
        if (rows.empty()) return;
        const std::int64_t id = rows[0]["id"].get<std::int64_t>();
        json values =
            document_values(rows[0]["type"].get<std::string>(), rows[0]["number"].get<std::string>());
        values.push_back(id);
        json writes = json::array({statement("updateDocument", values), statement("deleteItems", {id})});
        add_lines(writes, id);
        writes.push_back(statement("writeLifeStored", {id, nullptr}));
        if (save(std::move(writes), id)) ++progress_.groups_committed;
    }

    // The series every occurrence is made in, started on a stored invoice when there is none (or its
    // invoice was deleted, which ends it); null when there is no invoice yet.
    std::optional<std::pair<std::int64_t, std::int64_t>> series() {
        OrderedJson rows = select("SELECT id, template_id FROM recurring_series ORDER BY id LIMIT 1");
        if (rows.empty()) {
            const OrderedJson invoices =
                select("SELECT id FROM documents WHERE type = 'invoice' ORDER BY random() LIMIT 1");
            if (invoices.empty()) return std::nullopt;
            const auto started = store::handle_and_wait(
                *sql_, store::SqlCommand::execute,
                {{"db", kDb},
                 {"query",
                  "INSERT INTO recurring_series (template_id, frequency, starts_on) VALUES ($1, 'month', "
                  "'2026-01-31')"},
                 {"values", {invoices[0]["id"]}}});
            if (!started) return std::nullopt;
            rows = select("SELECT id, template_id FROM recurring_series ORDER BY id LIMIT 1");
            if (rows.empty()) return std::nullopt;
        }
        return std::pair{rows[0]["id"].get<std::int64_t>(), rows[0]["template_id"].get<std::int64_t>()};
    }

    // The next occurrence of the series as the page makes it: one batch, its draft, the draft's lines,
    // the counter and the occurrence's key.
    void make_occurrence() {
        const auto made = series();
        if (!made) return;
        const auto [id, template_id] = *made;
        const OrderedJson count =
            select("SELECT count(*) AS n FROM recurring_occurrences WHERE series_id = " + std::to_string(id));
        const std::int64_t next = count[0]["n"].get<std::int64_t>();
        const json draft = recurring_.at("draftId");
        const std::string day = "2026-01-31";
        const auto step = [&](const char* role, json values) {
            return json{{"query", recurring_.at(role)}, {"values", std::move(values)}, {"select", false}};
        };
        json writes =
            json::array({step("freeInvoiceNumber", json::array()), step("insertDraft", {template_id, day}),
                         step("copyLines", {draft, template_id}), step("advanceCounter", json::array()),
                         step("insertOccurrence", {id, next, day, draft})});
        progress_.writing = 1;
        auto reply = store::handle_and_wait(*sql_, store::SqlCommand::batch,
                                            {{"db", kDb}, {"statements", std::move(writes)}});
        progress_.writing = 0;
        if (reply) ++progress_.groups_committed;
    }

    void remove() {
        const OrderedJson rows = select("SELECT id FROM documents ORDER BY random() LIMIT 1");
        if (rows.empty()) return;
        progress_.writing = 1;
        if (execute("deleteDocument", {rows[0]["id"]})) ++progress_.groups_committed;
        progress_.writing = 0;
    }

    std::unique_ptr<store::SqlService> sql_;
    json statements_;
    json recurring_;
    std::mt19937_64 random_;
    Progress& progress_;
};

}  // namespace

void write_until_killed(const std::filesystem::path& folder, std::uint64_t seed, Progress& progress) {
    Writer(folder, seed, progress).run();
}

}  // namespace tallio::crash
