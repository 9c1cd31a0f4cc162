/*
 * Runs a small HTTP/1.1 listener on a kernel-chosen loopback port and serves one connection at a
 * time. The constructor binds the socket, reads back the port and starts a thread running serve.
 * For each connection, serve parses the request line, the headers and a body of Content-Length
 * bytes into a Seen_Request, records it under the mutex, hands it to the handler with a Reply, and
 * then closes the socket. The destructor writes one byte to a pipe, which wakes every blocking
 * wait, so the thread leaves accept, a half-read request or a stalled Reply and can be joined.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace http_test {

namespace {

// Waits until fd is readable; false when the stop pipe fired first.
bool wait_readable(int fd, int stop_fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, is retried; there is no timeout.
    while (poll(fds, 2, -1) < 0) {
    }
    // The stop pipe wins: when both are ready, this returns false even if data is waiting on fd.
    return (fds[1].revents & POLLIN) == 0;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool read_request(int fd, int stop_fd, Seen_Request* out) {
    std::string data;
    char buf[65536];
    size_t header_end;
    // Reads until the blank line that ends the headers; bytes already past it belong to the body.
    while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
        if (!wait_readable(fd, stop_fd)) return false;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, size_t(n));
    }
    std::string head = data.substr(0, header_end);
    std::string body = data.substr(header_end + 4);
    size_t line_end = head.find("\r\n");
    std::string request_line = head.substr(0, line_end);
    // The method is the text before the first space and the target is the text between the first
    // and last spaces, so "GET /a b HTTP/1.1" gives the target "/a b".
    size_t sp1 = request_line.find(' '), sp2 = request_line.rfind(' ');
    out->method = request_line.substr(0, sp1);
    out->target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    // Header lines begin after the request line's CRLF; a head that is only a request line has
    // none.
    size_t at = line_end == std::string::npos ? head.size() : line_end + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t v = line.find_first_not_of(' ', colon + 1);
            // Leading spaces of a value are dropped and trailing ones kept; a repeated name keeps
            // its last value.
            out->headers[lower(line.substr(0, colon))] = v == std::string::npos ? "" : line.substr(v);
        }
        at = end + 2;
    }
    // A request without Content-Length has an empty body.
    size_t length = out->headers.count("content-length") ? std::stoul(out->headers["content-length"]) : 0;
    while (body.size() < length) {
        if (!wait_readable(fd, stop_fd)) return false;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        body.append(buf, size_t(n));
    }
    // Bytes beyond the declared length that arrived in the same reads are dropped.
    out->body = body.substr(0, length);
    return true;
}

}  // namespace

bool Reply::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; the
        // loop also resends what a partial send left.
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool Reply::respond(int code, std::string_view body, std::string_view extra_headers) {
    // The reason phrase is the same for every code. extra_headers is inserted just before the
    // blank line, so each of its lines needs its own CRLF, as in "Location: /b\r\n".
    std::string head = "HTTP/1.1 " + std::to_string(code) + " Whatever\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\nConnection: close\r\n" + std::string(extra_headers) + "\r\n";
    return send(head) && send(body);
}

void Reply::stall() {
    // Waits only on the stop pipe, so the client sees an open connection with no reply until the
    // server is destroyed.
    pollfd fd = {stop_fd_, POLLIN, 0};
    while (poll(&fd, 1, -1) < 0) {
    }
}

Loopback_Server::Loopback_Server(Handler handler) : handler_(std::move(handler)) {
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reports.
    addr.sin_port = 0;
    bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_fd_, 16);
    socklen_t len = sizeof addr;
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (pipe2(stop_pipe_, O_CLOEXEC) != 0) stop_pipe_[0] = stop_pipe_[1] = -1;
    thread_ = std::thread([this] { serve(); });
}

Loopback_Server::~Loopback_Server() {
    char b = 0;
    // The byte is never read, so the pipe stays readable and every later wait in serve,
    // read_request or stall returns at once.
    if (write(stop_pipe_[1], &b, 1) != 1) {
    }
    // The thread is joined before the descriptors are closed, so it never polls a closed
    // descriptor.
    thread_.join();
    close(listen_fd_);
    close(stop_pipe_[0]);
    close(stop_pipe_[1]);
}

std::string Loopback_Server::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<Seen_Request> Loopback_Server::requests() const {
    // Returns a copy under the lock because serve appends from its own thread.
    std::lock_guard held(mutex_);
    return seen_;
}

void Loopback_Server::serve() {
    while (wait_readable(listen_fd_, stop_pipe_[0])) {
        int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept goes back to waiting.
        if (fd < 0) continue;
        Seen_Request request;
        // If the request never arrives whole, or the stop pipe fires, nothing is recorded and the
        // handler is not called; the socket is closed either way.
        if (read_request(fd, stop_pipe_[0], &request)) {
            {
                // The request is recorded before the handler runs, so requests() already lists it
                // while the handler stalls.
                std::lock_guard held(mutex_);
                seen_.push_back(request);
            }
            Reply reply(fd, stop_pipe_[0]);
            handler_(request, reply);
        }
        close(fd);
    }
}

}  // namespace http_test
