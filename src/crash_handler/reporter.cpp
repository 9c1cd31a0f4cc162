// The reporter process: waits on its standard input; after a crash it writes the dump,
// asks the user and sends the report, then releases the crashed program.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <span>

#include "crash_handler/crash_folder.h"
#include "crash_handler/crash_handler.h"
#include "crash_handler/dialog_box.h"
#include "crash_handler/minidump.h"
#include "crash_handler/process_capture.h"
#include "crash_handler/protocol.h"
#include "crash_handler/upload.h"

namespace crash_handler {

namespace {

// errno after the write: 0 when every byte arrived.
int write_dump(const std::string& path, std::span<const uint8_t> bytes) {
    // The file is readable by its owner only and replaces any earlier one. A failed open without
    // errno, or a write that makes no progress, reports EIO. A close error is kept only when
    // nothing failed before.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno ? errno : EIO;
    size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += size_t(n);
    }
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Captures the program and writes the dump before anything else. System details, the dialog and
// the upload come only once the dump is on disk, and each failure ends the report with a message
// on standard error.
void report_crash(const Client_Info& client, const Requests& requests) {
    Report report;
    report.id = new_report_id();
    report.product_id = field_text(client.product_id, sizeof client.product_id);
    report.version = field_text(client.version, sizeof client.version);
    report.user_id = requests.user_id;
    const std::string product_name = field_text(client.product_name, sizeof client.product_name);

    const std::optional<Process_Snapshot> snapshot = capture_process(client.pid, *requests.capture);
    if (!snapshot) {
        std::fprintf(stderr, "The crashed program could not be read for its crash report\n");
        return;
    }
    const std::optional<std::string> folder = crash_folder();
    if (!folder) {
        std::fprintf(stderr, "Failed to create crashes directory\n");
        return;
    }
    const std::vector<uint8_t> dump = minidump_bytes(*snapshot);
    const std::string file_name = dump_file_name(report.product_id, report.version, report_id_text(report.id));
    const std::string path = *folder + "/" + file_name;
    report.error_code = uint32_t(write_dump(path, dump));
    if (report.error_code != 0) {
        std::fprintf(stderr, "The crash dump %s could not be written\n", path.c_str());
        return;
    }

    report.system = system_info_init();
    const std::optional<std::string> endpoint = crash_report_endpoint();
    // The dialog is told whether an endpoint exists; nothing is sent unless the user chose to send
    // and one does.
    report.answer = dialog_box({product_name, &report.system, *folder, file_name, endpoint.has_value()});
    if (!report.answer.send || !endpoint) return;
    if (std::string failure = upload_crash_report(*endpoint, report, dump, file_name); !failure.empty())
        std::fprintf(stderr, "The crash report could not be sent: %s\n", failure.c_str());
}

}  // namespace

void crash_handler_entry() {
    // The program may be gone when the event is signalled.
    std::signal(SIGPIPE, SIG_IGN);
    Client_Info client{};
    // The first 208 bytes are the client record; without all of them nothing is done and no event
    // is written.
    if (!read_exact(STDIN_FILENO, &client, sizeof client)) return;
    const Requests requests = read_requests(STDIN_FILENO);
    if (requests.capture) report_crash(client, requests);
    // The one-byte event write releases the program whether or not a report was made; an event of
    // 0 means none was given.
    if (client.event != 0) {
        const int event = int(client.event);
        [[maybe_unused]] ssize_t written = write(event, "", 1);
        close(event);
    }
}

}  // namespace crash_handler
