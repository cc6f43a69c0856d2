#include "services/verifiable/commit_record.hpp"

#include <string>

#include "store/statement.hpp"

namespace tallio::services::verifiable {

Result<InvoiceRecord> commit_record(sqlite3* db, store::WriteTransaction& transaction, InvoiceRecord record,
                                    std::string_view set_status, std::string_view command) {
    const auto failure = [command](const std::string& reason) {
        return fail(std::string(command) + ": " + reason);
    };
    if (auto inserted = insert_record(db, record); !inserted) return failure(inserted.error());
    auto status = store::Statement::prepare(db, set_status);
    if (!status) return failure(status.error());
    if (auto bound = status->bind_integer(1, record.document_id); !bound) return bound.failure();
    if (auto ran = status->run(); !ran) return failure(ran.error());
    if (auto committed = transaction.commit(); !committed) return failure(committed.error());
    return record;
}

}  // namespace tallio::services::verifiable
