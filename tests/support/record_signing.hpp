#pragma once

#include <chrono>
#include <string>

#include "base/file_io.hpp"
#include "services/verifiable/signed_records.hpp"

// What the tests make records with: this build's identity and either no certificate or the test
// authority's user certificate (tests/support/make-test-pki).
namespace tallio::testing {

inline services::verifiable::RecordSigning no_certificate() {
    return {services::about::system_identity("test-installation"),
            []() -> Result<services::certificate::Credential> {
                return fail("no hay ningún certificado importado");
            }};
}

// A moment while the test certificates are valid (they are made when the build is, valid from then on):
// now, plus `minutes`, at UTC+01:00.
inline services::verifiable::LocalTime while_certified(int minutes = 0) {
    using namespace std::chrono;
    return {floor<seconds>(system_clock::now()) + std::chrono::minutes(minutes), std::chrono::minutes(60)};
}

#ifdef TALLIO_TEST_PKI
inline services::verifiable::RecordSigning test_certificate(const std::string& file = "user.p12") {
    return {services::about::system_identity("test-installation"),
            [file]() -> Result<services::certificate::Credential> {
                const auto bytes = TRY(base::read_whole_file(std::string(TALLIO_TEST_PKI) + "/" + file));
                return services::certificate::load_pkcs12(bytes, "prueba");
            }};
}
#endif

}  // namespace tallio::testing
