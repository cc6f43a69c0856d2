#include "services/verifiable/row_json.hpp"

#include "store/statement.hpp"

namespace tallio::services::verifiable {

Result<nlohmann::ordered_json> rows_json(sqlite3* db, std::string_view sql, std::int64_t parameter) {
    auto query = store::Statement::prepare(db, sql);
    if (!query) return query.failure();
    if (auto bound = query->bind_integer(1, parameter); !bound) return bound.failure();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (;;) {
        auto row = query->step();
        if (!row) return row.failure();
        if (!row.value()) return rows;
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (int column = 0; column < sqlite3_column_count(query->get()); ++column) {
            const char* name = sqlite3_column_name(query->get(), column);
            switch (sqlite3_column_type(query->get(), column)) {
                case SQLITE_INTEGER:
                    object[name] = sqlite3_column_int64(query->get(), column);
                    break;
                case SQLITE_FLOAT:
                    object[name] = sqlite3_column_double(query->get(), column);
                    break;
                case SQLITE_NULL:
                    object[name] = nullptr;
                    break;
                default:
                    object[name] = query->column_text(column);
            }
        }
        rows.push_back(std::move(object));
    }
}

Result<std::optional<nlohmann::ordered_json>> row_json(sqlite3* db, std::string_view sql,
                                                       std::int64_t parameter) {
    auto rows = rows_json(db, sql, parameter);
    if (!rows) return rows.failure();
    if (rows->empty()) return std::optional<nlohmann::ordered_json>();
    return std::optional<nlohmann::ordered_json>(std::move(rows->front()));
}

}  // namespace tallio::services::verifiable
