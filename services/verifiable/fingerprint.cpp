#include "services/verifiable/fingerprint.hpp"

#include "store/sha256.hpp"

namespace tallio::services::verifiable {

Result<std::string> fingerprint(std::string_view hash_input) {
    return store::sha256_hex(hash_input, store::HexLetters::Upper);
}

}  // namespace tallio::services::verifiable
