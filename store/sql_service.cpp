#include "store/sql_service.hpp"

#include <sqlite3.h>

#include <future>
#include <mutex>
#include <utility>

#include "store/database_address.hpp"
#include "store/database_open.hpp"
#include "store/database_worker.hpp"
#include "store/sql_arguments.hpp"
#include "store/statement_runner.hpp"

namespace tallio::store {

namespace {

using nlohmann::json;

using Runner = Result<json> (*)(sqlite3*, std::string_view, const json&);

Failure not_loaded(const std::string& db) { return fail("database not loaded: " + db); }

// Databases are held under their address, which is also the identifier "load" answers.
class WorkerSqlService final : public SqlService {
public:
    WorkerSqlService(FolderSource config_dir, MigrationTable migrations)
        : config_dir_(std::move(config_dir)), migrations_(std::move(migrations)) {}

    ~WorkerSqlService() override { close_all(); }

    Status preload(std::string_view address) override {
        auto loaded = handle_and_wait(*this, SqlCommand::load, json{{"db", address}});
        if (!loaded) return loaded.failure();
        return {};
    }

    void handle(SqlCommand command, const json& args, Completion done) override {
        switch (command) {
            case SqlCommand::load:
                return load(args, std::move(done));
            case SqlCommand::execute:
                return run(args, run_execute, std::move(done));
            case SqlCommand::select:
                return run(args, run_select, std::move(done));
            case SqlCommand::close:
                return close(args, std::move(done));
        }
    }

    void close_all() override {
        std::vector<std::unique_ptr<DatabaseWorker>> workers;
        {
            std::lock_guard lock(mutex_);
            for (auto& [address, worker] : open_) workers.push_back(std::move(worker));
            open_.clear();
            for (auto& worker : closing_) workers.push_back(std::move(worker));
            closing_.clear();
        }
        for (auto& worker : workers) worker->finish();
    }

private:
    void load(const json& args, Completion done) {
        auto address = sql_arguments(args).text("db", "text");
        if (!address) return done(address.failure());
        auto name = database_file_name(address.value());
        if (!name) return done(name.failure());

        const auto found = migrations_.find(address.value());
        std::vector<Migration> migrations =
            found == migrations_.end() ? std::vector<Migration>() : found->second;
        std::lock_guard lock(mutex_);
        reap_closed();
        auto& worker = open_[address.value()];
        if (!worker) worker = std::make_unique<DatabaseWorker>();
        worker->post([this, db = address.value(), file = std::string(name.value()),
                      migrations = std::move(migrations), done = std::move(done)](Connection& connection) {
            if (!connection) {
                auto folder = config_dir_();
                if (!folder) return done(folder.failure());
                auto opened = open_database(folder.value() / file, migrations);
                if (!opened) return done(opened.failure());
                connection = std::move(opened.value());
            } else if (!sqlite3_get_autocommit(connection.get())) {
                // Each page life loads once. A write group left open by a page that was reloaded
                // mid-save would hold the write lock and refuse every later BEGIN: drop it.
                sqlite3_exec(connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            }
            done(json_text(json(db)));
        });
    }

    void run(const json& args, Runner runner, Completion done) {
        const ArgumentReader read = sql_arguments(args);
        auto db = read.text("db", "text");
        if (!db) return done(db.failure());
        auto query = read.text("query", "text");
        if (!query) return done(query.failure());
        auto values = read.optional_array("values", "an array");
        if (!values) return done(values.failure());

        std::unique_lock lock(mutex_);
        const auto found = open_.find(db.value());
        if (found == open_.end()) {
            lock.unlock();
            return done(not_loaded(db.value()));
        }
        found->second->post([runner, db = std::move(db.value()), query = std::move(query.value()),
                             values = std::move(values.value()),
                             done = std::move(done)](Connection& connection) {
            if (!connection) return done(not_loaded(db));
            done(reply_of(runner(connection.get(), query, values)));
        });
    }

    // Queued statements of the database still run; later requests find it closed.
    void close(const json& args, Completion done) {
        auto db = sql_arguments(args).text("db", "text");
        if (!db) return done(db.failure());

        std::unique_lock lock(mutex_);
        const auto found = open_.find(db.value());
        if (found == open_.end()) {
            lock.unlock();
            return done(json_text(json(false)));
        }
        std::unique_ptr<DatabaseWorker> worker = std::move(found->second);
        open_.erase(found);
        worker->post([done = std::move(done)](Connection& connection) {
            const bool was_open = static_cast<bool>(connection);
            connection.reset();
            done(json_text(json(was_open)));
        });
        worker->stop();
        closing_.push_back(std::move(worker));
    }

    // Joins workers that have already ended after a "close"; called with the mutex held.
    void reap_closed() {
        std::erase_if(closing_, [](const auto& worker) { return worker->ended(); });
    }

    const FolderSource config_dir_;
    const MigrationTable migrations_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<DatabaseWorker>> open_;
    std::vector<std::unique_ptr<DatabaseWorker>> closing_;
};

}  // namespace

Reply handle_and_wait(SqlService& service, SqlCommand command, const json& args) {
    std::promise<Reply> answered;
    auto answer = answered.get_future();
    service.handle(command, args, [&answered](Reply reply) { answered.set_value(std::move(reply)); });
    return answer.get();
}

std::unique_ptr<SqlService> SqlService::create(FolderSource config_dir, MigrationTable migrations) {
    return std::make_unique<WorkerSqlService>(std::move(config_dir), std::move(migrations));
}

}  // namespace tallio::store
