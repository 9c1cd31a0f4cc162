/*
 * Tests report ids, system info, the dialog model and the report JSON, using Python's uuid and
 * json modules as outside judges through the python helper. The System_Info cases build a fake
 * root with make_tree and compare the rendered text. Dialog_Model drives a Dialog_State bound to a
 * Dialog_Result. The Report_Json cases render sample_report with chosen comments and GPUs, then
 * check the parsed values and the key order.
 */
#include <array>
#include <filesystem>

#include <gtest/gtest.h>

#include "crash_handler/dialog_model.h"
#include "crash_handler/report_id.h"
#include "crash_handler/report_json.h"
#include "crash_handler/system_info.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

namespace crash_handler {
namespace {

namespace fs = std::filesystem;

// Python's own readers judge our texts: a program fed on standard input prints its verdict.
std::string python(const std::string& program, const std::string& input, const testsupport::Temp_Dir& dir) {
    // The script and its input are written into dir and run with stdin redirected. Stderr is
    // merged, so a Python traceback shows in the failure message.
    const std::string input_file = dir.file("input");
    EXPECT_TRUE(testsupport::write_file(input_file, input));
    testsupport::write_file(dir.file("check.py"), program);
    testsupport::Command_Result result =
        testsupport::run_command("/usr/bin/python3 " + dir.file("check.py") + " < " + input_file + " 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
}

TEST(Report_Id, PythonReadsAVersion7UuidCarryingTheClocksMilliseconds) {
    testsupport::Temp_Dir dir;
    // A 48-bit millisecond value. Even with every random byte 0xFF, Python must read version 7 and
    // the RFC 4122 variant, and the top 48 bits (u.int >> 80) must equal ms.
    const uint64_t ms = 0x0192'3456'789A;
    const std::array<uint8_t, 10> random = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::string text = report_id_text(make_report_id(ms, random));
    ASSERT_EQ(text.size(), 36u);
    const std::string verdict = python(
        "import sys, uuid\n"
        "u = uuid.UUID(sys.stdin.read())\n"
        "print(u.version, u.variant == uuid.RFC_4122, u.int >> 80, str(u))\n",
        text, dir);
    EXPECT_EQ(verdict, "7 True " + std::to_string(ms) + " " + text + "\n");
    // Two fresh ids must differ.
    EXPECT_NE(report_id_text(new_report_id()), report_id_text(new_report_id()));
}

struct Fake_Card {
    std::string name;
    std::string driver, vendor, device;
    std::string vram_bytes;  // empty: no VRAM file
};

// A fake root with /etc/os-release, /proc/meminfo and /sys/class/drm/card*/device.
void make_tree(const std::string& root, const std::string& mem_total_kib, const std::vector<Fake_Card>& cards) {
    fs::create_directories(root + "/etc");
    fs::create_directories(root + "/proc/sys/kernel");
    testsupport::write_file(root + "/etc/os-release", "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    testsupport::write_file(root + "/proc/sys/kernel/osrelease", "6.1.0-test\n");
    testsupport::write_file(root + "/proc/meminfo",
                            "MemFree:  1000 kB\nMemTotal:       " + mem_total_kib + " kB\nSwapTotal: 0 kB\n");
    // This connector-style directory has no device inside; is_card rejects its name anyway.
    fs::create_directories(root + "/sys/class/drm/card0-HDMI-A-1");
    for (const Fake_Card& card : cards) {
        const std::string device = root + "/sys/class/drm/" + card.name + "/device";
        fs::create_directories(device);
        fs::create_directories(root + "/sys/bus/pci/drivers/" + card.driver);
        // The driver is a symlink to a directory named after the driver, because gpu_of reads only
        // the link's last component.
        fs::create_directory_symlink(root + "/sys/bus/pci/drivers/" + card.driver, device + "/driver");
        testsupport::write_file(device + "/vendor", card.vendor + "\n");
        testsupport::write_file(device + "/device", card.device + "\n");
        if (!card.vram_bytes.empty()) testsupport::write_file(device + "/mem_info_vram_total", card.vram_bytes + "\n");
    }
}

TEST(System_Info, FromFakeTrees) {
    struct Case {
        const char* name;
        std::string mem_total_kib;
        std::vector<Fake_Card> cards;
        std::string text;
    };
    const std::string head = "- OS: Linux 6.1.0-test (Debian GNU/Linux 12 (bookworm))\r\n";
    // 16252928 KiB rounds to exactly 16 GiB and one less rounds to 15. The cards are listed card1
    // first, so the output order must come from sorting by index. Only card0 has a VRAM file, and
    // 8589934592 bytes gives 8 GiB.
    const Case cases[] = {
        {"half a GiB rounds up", "16252928", {}, head + "- RAM: 16 GiB\r\n"},
        {"just under half rounds down", "16252927", {}, head + "- RAM: 15 GiB\r\n"},
        {"dedicated and integrated cards in card order",
         "8000000",
         {{"card1", "i915", "0x8086", "0x9a49", ""}, {"card0", "amdgpu", "0x1002", "0x73bf", "8589934592"}},
         head + "- RAM: 8 GiB\r\n- GPU #0: amdgpu [1002:73bf] (8 GiB dedicated VRAM)\r\n"
                "- GPU #1: i915 [8086:9a49] (integrated)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Temp_Dir root;
        make_tree(root.path(), c.mem_total_kib, c.cards);
        // The rendered text must match byte for byte, including the CR LF endings.
        EXPECT_EQ(system_info_text(system_info_init(root.path())), c.text);
    }
}

TEST(Dialog_Model, Answers) {
    struct Case {
        const char* name;
        void (*act)(Dialog_State&);
        Dialog_Result expected;
    };
    // An untouched send gives both include flags true, so both boxes must start ticked.
    const Case cases[] = {
        {"send untouched", [](Dialog_State& s) { dialog_send(s); }, {true, true, true, ""}},
        {"box 102 unticked",
         [](Dialog_State& s) {
             s.user_id_box = false;
             dialog_send(s);
         },
         {true, true, false, ""}},
        {"don't send after typing",
         [](Dialog_State& s) {
             s.comment_box = "typed";
             dialog_dont_send(s);
         },
         {false, false, false, "earlier"}},
        {"utf-8 comment",
         [](Dialog_State& s) {
             // The UTF-8 bytes must pass into comments unchanged.
             s.comment_box = "Absturz beim Öffnen \xE2\x84\xA2 \xF0\x9F\x94\xA5";
             dialog_send(s);
         },
         {true, true, true, "Absturz beim Öffnen \xE2\x84\xA2 \xF0\x9F\x94\xA5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result starts with every flag false. Cases that expect no send seed the comments
        // with "earlier", to show that dialog_dont_send leaves the result as it was. Sending must
        // overwrite the comments with the box text.
        Dialog_Result result{false, false, false, c.expected.send ? "" : "earlier"};
        Dialog_State state = dialog_init(&result);
        c.act(state);
        EXPECT_EQ(result.send, c.expected.send);
        EXPECT_EQ(result.include_system_info, c.expected.include_system_info);
        EXPECT_EQ(result.include_user_id, c.expected.include_user_id);
        EXPECT_EQ(result.comments, c.expected.comments);
    }
    // An empty product name gives the title with no leading space.
    EXPECT_EQ(dialog_title(""), "Crash Report");
    EXPECT_EQ(dialog_title("Fumorant"), "Fumorant Crash Report");
}

Report sample_report() {
    Report report;
    // A fixed clock value makes the report id repeatable.
    report.id = make_report_id(1700000000000, std::array<uint8_t, 10>{});
    report.product_id = "fumorant";
    report.version = "1.2.9";
    // This value is expected under the windowsErrorCode key.
    report.error_code = 28;
    return report;
}

// Python parses our text back; it must hold exactly the values we put in.
TEST(Report_Json, PythonParsesEveryCaseBackToItsValues) {
    testsupport::Temp_Dir dir;
    struct Case {
        const char* name;
        std::string comments;
        std::string gpu_name;
        std::string expected;  // python's ascii() of the comment and the GPU's name
    };
    // The expected text is Python's ascii() output. The input is decoded as strict UTF-8, so the
    // invalid 0xFF and the lone 0xC3 must already arrive as U+FFFD. Control bytes must survive as
    // escapes, and the character beyond the basic plane must stay whole.
    const Case cases[] = {
        {"crlf and a quote", "line one\r\nsaid \"no\"\\", "llvmpipe", "'line one\\r\\nsaid \"no\"\\\\' 'llvmpipe'"},
        {"trade mark and e-acute", "caf\xC3\xA9", "Radeon\xE2\x84\xA2", "'caf\\xe9' 'Radeon\\u2122'"},
        {"control byte and an invalid byte", std::string("a\x01" "b\xFF" "c\x07", 6), "\xC3(x",
         "'a\\x01b\\ufffdc\\x07' '\\ufffd(x'"},
        {"beyond the basic plane", "\xF0\x9F\x94\xA5", "g", "'\\U0001f525' 'g'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report report = sample_report();
        report.answer = {true, true, false, c.comments};
        report.system = {"Linux 6.1", 16, {{c.gpu_name, true, 8}, {"i915", false, 0}}};
        // The fixed timestamp must come back as the createdAt string in the expected line.
        const std::string json = report_json(report, 1738367947);
        const std::string verdict = python(
            "import sys, json\n"
            "d = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
            "g = d['systemInfo']['gpus']\n"
            "print(ascii(d['comments']), ascii(g[0]['name']))\n"
            "print(d['createdAt'], d['software'], d['version'], d['windowsErrorCode'], d['systemInfo']['ramGiB'],\n"
            "      g[0]['dedicated'], g[0]['vramGiB'], g[1]['dedicated'], g[1]['vramGiB'], list(d))\n",
            json, dir);
        // list(d) shows the keys in the order they were written. With include_user_id false, no
        // user id key appears.
        EXPECT_EQ(verdict, c.expected + "\n2025-01-31T23:59:07Z fumorant 1.2.9 28 16 True 8 False 0 "
                                        "['reportId', 'createdAt', 'software', 'version', 'systemInfo', "
                                        "'comments', 'windowsErrorCode']\n");
    }
}

// With neither system info nor the user id chosen, the output holds only the five fixed keys with
// no spaces, even though user_id is set. A timestamp of 0 renders as the epoch.
TEST(Report_Json, NothingIncludedGivesExactlyTheFiveKeys) {
    Report report = sample_report();
    report.user_id = "someone";
    report.answer = {true, false, false, ""};
    report.system = {"Linux", 4, {}};
    EXPECT_EQ(report_json(report, 0),
              "{\"reportId\":\"" + report_id_text(report.id) +
                  "\",\"createdAt\":\"1970-01-01T00:00:00Z\",\"software\":\"fumorant\",\"version\":\"1.2.9\","
                  "\"windowsErrorCode\":28}");
}

}  // namespace
}  // namespace crash_handler
