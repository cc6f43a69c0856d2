#include "services/verifiable/agency_client.hpp"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>

#include <memory>
#include <mutex>

namespace tallio::services::verifiable {
namespace {

// PEM text held in memory and wiped when it goes away.
class SecretText {
public:
    SecretText() = default;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() {
        if (!text_.empty()) OPENSSL_cleanse(text_.data(), text_.size());
    }
    std::string& text() { return text_; }

private:
    std::string text_;
};

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

Status take_bio(BIO* bio, std::string& into) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    if (size < 0 || data == nullptr) return fail("the certificate could not be written in memory");
    into.assign(data, static_cast<std::size_t>(size));
    OPENSSL_cleanse(data, static_cast<std::size_t>(size));
    return {};
}

Status certificate_pem(const certificate::Credential& credential, std::string& into) {
    Bio bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), credential.cert.get()) != 1)
        return fail("the certificate could not be written in memory");
    for (const auto& authority : credential.chain) {
        if (PEM_write_bio_X509(bio.get(), authority.get()) != 1)
            return fail("the certificate's authorities could not be written in memory");
    }
    return take_bio(bio.get(), into);
}

Status key_pem(const certificate::Credential& credential, std::string& into) {
    Bio bio(BIO_new(BIO_s_secmem()), BIO_free);
    if (!bio) bio.reset(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), credential.key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return fail("the certificate's key could not be written in memory");
    return take_bio(bio.get(), into);
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlTransport::CurlTransport(AgencyEndpoint endpoint, CredentialSource credential,
                             std::chrono::seconds timeout)
    : endpoint_(std::move(endpoint)), credential_(std::move(credential)), timeout_(timeout) {
    global_init();
}

Result<HttpReply> CurlTransport::post(std::string_view body) {
    const certificate::Credential credential = TRY(credential_());
    if (!credential.key || !credential.cert)
        return fail("No hay certificado electrónico con su clave para enviar.");
    SecretText cert_text;
    SecretText key_text;
    TRY(certificate_pem(credential, cert_text.text()));
    TRY(key_pem(credential, key_text.text()));

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return fail("the HTTP client could not start");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    headers.reset(curl_slist_append(headers.release(), "Content-Type: text/xml; charset=UTF-8"));
    headers.reset(curl_slist_append(headers.release(), "SOAPAction: \"\""));

    curl_blob cert_blob{cert_text.text().data(), cert_text.text().size(), CURL_BLOB_NOCOPY};
    curl_blob key_blob{key_text.text().data(), key_text.text().size(), CURL_BLOB_NOCOPY};
    HttpReply reply;
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, endpoint_.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &cert_blob);
    curl_easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
    curl_easy_setopt(c, CURLOPT_SSLKEY_BLOB, &key_blob);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!endpoint_.trusted_authority.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, endpoint_.trusted_authority.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeout_.count()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode sent = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    // libcurl keeps no copy of the blobs (CURL_BLOB_NOCOPY): the handle goes before the texts are wiped.
    curl.reset();
    if (sent != CURLE_OK) {
        return fail("No se pudo conectar con la Agencia Tributaria: " +
                    std::string(error[0] != '\0' ? error : curl_easy_strerror(sent)));
    }
    return reply;
}

}  // namespace tallio::services::verifiable
