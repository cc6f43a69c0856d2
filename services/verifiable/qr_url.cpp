#include "services/verifiable/qr_url.hpp"

#include <initializer_list>
#include <utility>

namespace tallio::services::verifiable {
namespace {

constexpr const char* kSendsRecordsBase = "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR";
constexpr const char* kKeepsRecordsBase =
    "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQRNoVerifactu";

bool stays(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '*';
}

bool printable_ascii(const std::string& value) {
    for (unsigned char c : value) {
        if (c < 32 || c > 126) return false;
    }
    return true;
}

}  // namespace

std::string url_encode(const std::string& value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : value) {
        if (stays(c)) {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kDigits[c >> 4];
            encoded += kDigits[c & 0x0F];
        }
    }
    return encoded;
}

Result<std::string> qr_url(QrService service, const QrValues& values) {
    const std::initializer_list<std::pair<const char*, const std::string*>> parameters = {
        {"nif", &values.issuer_tax_id},
        {"numserie", &values.number},
        {"fecha", &values.issue_date},
        {"importe", &values.grand_total}};
    std::string url = service == QrService::SendsRecords ? kSendsRecordsBase : kKeepsRecordsBase;
    char separator = '?';
    for (const auto& [name, value] : parameters) {
        if (value->empty() || !printable_ascii(*value)) {
            return fail(std::string("El valor \"") + name +
                        "\" del código QR está vacío o tiene caracteres que no son ASCII imprimible.");
        }
        url.append(1, separator).append(name).append("=").append(url_encode(*value));
        separator = '&';
    }
    return url;
}

}  // namespace tallio::services::verifiable
