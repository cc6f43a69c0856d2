#include "host/asset_scheme.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include "host/core/bridge_call.hpp"
#include "host/core/content_type.hpp"
#include "host/custom_scheme.hpp"

namespace tallio::host {

namespace {

std::string content_type_of(const std::filesystem::path& file, const std::string& bytes) {
    if (auto image = sniff_image_type(bytes)) return std::string(*image);
    gboolean uncertain = FALSE;
    gchar* guessed = g_content_type_guess(file.c_str(), reinterpret_cast<const guchar*>(bytes.data()),
                                          bytes.size(), &uncertain);
    gchar* mime = g_content_type_get_mime_type(guessed);
    std::string type = mime != nullptr ? mime : "application/octet-stream";
    g_free(mime);
    g_free(guessed);
    return type;
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto& scope = *static_cast<const AssetScope*>(data);
    const gchar* path = webkit_uri_scheme_request_get_path(request);
    const auto file = scope.admit(asset_file_from_url_path(path != nullptr ? path : ""));
    if (!file) {
        finish_scheme_request(request, {403, "Forbidden", "text/plain", "forbidden", kAppOrigin});
        return;
    }
    std::ifstream in(*file, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(*file, ec)) {
        finish_scheme_request(request, {404, "Not Found", "text/plain", "not found", kAppOrigin});
        return;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string type = content_type_of(*file, bytes);
    finish_scheme_request(request, {200, "OK", type, std::move(bytes), kAppOrigin});
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetScope& scope) {
    register_custom_scheme(context, "asset", serve, const_cast<AssetScope*>(&scope));
}

}  // namespace tallio::host
