/*
 * Builds the crash report address from the environment and sends a report as a two-part multipart
 * POST: the JSON as info, and the dump as minidump with its file name. upload_crash_report returns
 * an empty string on success. Otherwise it returns a short message, covering library start
 * failure, transfer errors and any HTTP status of 400 or above.
 */
#include "crash_handler/upload.h"

#include <curl/curl.h>

#include <cstdlib>
#include <ctime>

namespace crash_handler {

std::optional<std::string> crash_report_endpoint() {
    const char* origin = std::getenv("FUMORANT_CRASH_REPORT_URL");
    if (origin == nullptr) return std::nullopt;
    std::string url = origin;
    if (!url.starts_with("https://") || url.size() == 8) return std::nullopt;
    while (url.ends_with("/")) url.pop_back();
    return url + "/api/v1/analytics/crashreports";
}

std::string upload_crash_report(const std::string& endpoint, const Report& report,
                                std::span<const uint8_t> dump, std::string_view dump_file_name) {
    // The report's creation time is taken at upload.
    const std::string json = report_json(report, int64_t(std::time(nullptr)));
    // Global init is paired with curl_global_cleanup on every return after it succeeds.
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) return "the network library could not start";
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        curl_global_cleanup();
        return "the network library could not start";
    }
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* info = curl_mime_addpart(form);
    curl_mime_name(info, "info");
    curl_mime_type(info, "application/json");
    curl_mime_data(info, json.data(), json.size());
    curl_mimepart* minidump = curl_mime_addpart(form);
    curl_mime_name(minidump, "minidump");
    curl_mime_type(minidump, "application/octet-stream");
    // libcurl copies the file name, so the temporary string may end right after the call.
    curl_mime_filename(minidump, std::string(dump_file_name).c_str());
    curl_mime_data(minidump, reinterpret_cast<const char*>(dump.data()), dump.size());

    curl_easy_setopt(curl, CURLOPT_URL, endpoint.c_str());
    // Only https is allowed, both for the first request and for any redirect followed.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // An unset or empty FUMORANT_CRASH_REPORT_CA keeps libcurl's default CA store.
    if (const char* ca = std::getenv("FUMORANT_CRASH_REPORT_CA"); ca != nullptr && ca[0] != '\0')
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca);
    // Stops libcurl from using signals, for example for name-lookup timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    // Limits the whole transfer to 60 seconds.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // status stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    curl_global_cleanup();
    // A transfer error is reported ahead of any HTTP status.
    if (result != CURLE_OK) return curl_easy_strerror(result);
    if (status >= 400) return "the service answered " + std::to_string(status);
    return {};
}

}  // namespace crash_handler
