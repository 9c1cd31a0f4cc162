/*
 * Tests upload_crash_report against a local TLS server run by a Python script, which writes what
 * it received into a folder. The fixture points FUMORANT_CRASH_REPORT_CA at the loopback
 * certificate. endpoint then sets FUMORANT_CRASH_REPORT_URL to the server's port and asks
 * crash_report_endpoint for the full address, so each upload goes through the program's own
 * address rules.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "crash_handler/upload.h"
#include "testsupport/command.h"
#include "testsupport/peer_server.h"
#include "testsupport/temp_dir.h"

namespace crash_handler {
namespace {

// The directory holds the server script, certificate and key, and its path is supplied as a macro
// at build time.
const std::string cert_dir = LOOPBACK_CERT_DIR;

testsupport::Peer_Server upload_server(const std::string& cert, const std::string& key, const std::string& folder) {
    // The script is given the certificate, the key and the folder where it writes what it
    // received.
    return testsupport::Peer_Server("/usr/bin/python3",
                                    {cert_dir + "/tls_server.py", cert, key, folder});
}

struct Upload : ::testing::Test {
    void SetUp() override { setenv("FUMORANT_CRASH_REPORT_CA", (cert_dir + "/loopback-cert.pem").c_str(), 1); }
    void TearDown() override {
        unsetenv("FUMORANT_CRASH_REPORT_CA");
        unsetenv("FUMORANT_CRASH_REPORT_URL");
    }
    std::string endpoint(int port) {
        setenv("FUMORANT_CRASH_REPORT_URL", ("https://127.0.0.1:" + std::to_string(port)).c_str(), 1);
        return crash_report_endpoint().value_or("");
    }
    Report report() {
        Report r;
        r.product_id = "fumorant";
        r.version = "1.2.9";
        r.answer.send = true;
        return r;
    }
    // The dump bytes include NUL, 255 and CR LF, so any text handling of the body would show up as
    // a mismatch.
    const std::vector<uint8_t> dump = {'M', 'D', 'M', 'P', 0, 1, 2, 255, '\r', '\n'};
};

TEST_F(Upload, InfoAndMinidumpArriveWhole) {
    testsupport::Temp_Dir received;
    testsupport::Peer_Server server =
        upload_server(cert_dir + "/loopback-cert.pem", cert_dir + "/loopback-key.pem", received.path());
    ASSERT_NE(server.port(), 0);
    const std::string url = endpoint(server.port());
    EXPECT_EQ(upload_crash_report(url, report(), dump, "fumorant_1.2.9_x.dmp"), "");
    EXPECT_EQ(testsupport::read_file(received.file("path")), "/api/v1/analytics/crashreports");
    // Each meta file holds the part's content type and file name as the script saw them. The JSON
    // part has no file name, hence None.
    EXPECT_EQ(testsupport::read_file(received.file("info.meta")), "application/json None");
    const std::string info = testsupport::read_file(received.file("info"));
    EXPECT_TRUE(info.starts_with("{\"reportId\":")) << info;
    EXPECT_NE(info.find("\"software\":\"fumorant\",\"version\":\"1.2.9\""), std::string::npos) << info;
    EXPECT_EQ(testsupport::read_file(received.file("minidump.meta")), "application/octet-stream fumorant_1.2.9_x.dmp");
    EXPECT_EQ(testsupport::read_file(received.file("minidump")), std::string(dump.begin(), dump.end()));
}

TEST_F(Upload, AServerTheCaDidNotSignReceivesNothing) {
    testsupport::Temp_Dir dir;
    const std::string cert = dir.file("other-cert.pem"), key = dir.file("other-key.pem");
    ASSERT_EQ(testsupport::run_command("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                                       "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert +
                                       " 2>&1").status, 0);
    testsupport::Temp_Dir received;
    testsupport::Peer_Server server = upload_server(cert, key, received.path());
    ASSERT_NE(server.port(), 0);
    EXPECT_NE(upload_crash_report(endpoint(server.port()), report(), dump, "f.dmp"), "");
    // An empty path file means no request reached the server.
    EXPECT_EQ(testsupport::read_file(received.file("path")), "");
}

TEST_F(Upload, OnlyAnHttpsAddressCounts) {
    struct Case {
        const char* value;
        std::optional<std::string> endpoint;
    };
    const Case cases[] = {
        {"https://reports.example/", "https://reports.example/api/v1/analytics/crashreports"},
        {"http://reports.example", std::nullopt},
        {"https://", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value) {
            setenv("FUMORANT_CRASH_REPORT_URL", c.value, 1);
        } else {
            unsetenv("FUMORANT_CRASH_REPORT_URL");
        }
        EXPECT_EQ(crash_report_endpoint(), c.endpoint);
    }
}

}  // namespace
}  // namespace crash_handler
