#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "store/result.hpp"

namespace tallio::store {

enum class MigrationKind { forward, reverse };

struct Migration {
    std::int64_t version;
    std::string description;
    std::string sql;
    MigrationKind kind;
};

// Database address ("sqlite:NAME") → its migrations in order.
using MigrationTable = std::map<std::string, std::vector<Migration>>;

// Where "sqlite:NAME" files live (the configuration folder); resolved on every opening.
using FolderSource = std::function<Result<std::filesystem::path>()>;

// The page's SQL service: "load", "execute", "select" and "close" over JSON arguments.
// Statements run on one worker thread per database, in arrival order.
class SqlService {
public:
    // Called exactly once per request, on a worker thread; the host marshals it to its main thread.
    using Completion = std::function<void(Result<nlohmann::json>)>;

    virtual ~SqlService() = default;

    static std::unique_ptr<SqlService> create(FolderSource config_dir, MigrationTable migrations);

    // Opens the address and applies its pending migrations, blocking; used before any window exists.
    virtual Status preload(std::string_view address) = 0;

    // Serves one command ("load", "execute", "select" or "close") asynchronously.
    virtual void handle(std::string_view command, const nlohmann::json& args, Completion done) = 0;

    // Waits for queued statements, then closes every database.
    virtual void close_all() = 0;
};

// The migration table the application registers: version 1 of "sqlite:app_data.db".
MigrationTable app_migrations();

}  // namespace tallio::store
